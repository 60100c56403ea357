// The history logs window opened from the board: the person list, the filters, emptying and repair.

#include "LogsFixture.h"
#include "lobbyboard/LobbyTexts.h"
#include "lobbyboard/WelcomePanel.h"
#include "shared/DateTexts.h"
#include "support/Worker.h"
#include "widgets/WindowFinder.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>

namespace tarnbeck::test {
namespace {

using namespace board;

// Every time falls in one month, so only the day and the time of day vary between rows.
QDateTime at(int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second));
}

class HistoryLogsTest : public LogsFixture
{
protected:
    // The log as the grid lists it, one "name | signed out" text a row, read by a handle of its own.
    QStringList logByPerson()
    {
        Database database(office.folder());
        Table log(database, EventLogTable);
        // LogonIndex orders rows by name, the same order as the logs grid, so this list can be
        // compared with what the grid shows.
        log.setIndexName(LogonIndex);
        log.open();
        QStringList rows;
        for (const Record& row : log.readAll()) {
            // The date is rendered with DateTexts::dateTime, as the grid's SIGNED OUT column shows
            // it.
            rows << row.text(field::Logon) + " | " + DateTexts::dateTime(row.value(field::Time_Out).toDateTime());
        }
        return rows;
    }

    // Every row the grid shows as the receptionist pages down from the top, one "name | signed out"
    // text a row.
    static QStringList pagedThrough(QTableView& grid)
    {
        QAbstractItemModel& model = *grid.model();
        QMap<int, QString> seen;
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
        // At most rowCount + 1 pages, so the loop ends even if PageDown stops moving.
        for (int page = 0; page <= model.rowCount(); ++page) {
            QApplication::processEvents();
            const int top = grid.rowAt(0);
            const int below = grid.rowAt(grid.viewport()->height() - 1);
            // rowAt gives -1 below the last row, so a half-empty last page falls back to the
            // model's last row.
            const int bottom = below >= 0 ? below : model.rowCount() - 1;
            for (int row = std::max(top, 0); row <= bottom; ++row) {
                // A QMap keyed by row merges rows seen on two pages and returns them in row order.
                seen[row] = model.index(row, 0).data().toString() + " | " + model.index(row, 2).data().toString();
            }
            if (bottom >= model.rowCount() - 1) {
                break;
            }
            QTest::keyClick(&grid, Qt::Key_PageDown);
        }
        return seen.values();
    }

    // "Pat O" is a prefix of "Pat O'Brien", which holds a quote, to test exact name matching; "bob
    // Stone" has a lower-case name and no history. Absences near midnight mark the edges of a
    // one-day range.
    void SetUp() override
    {
        addPerson(QStringLiteral("Pat O'Brien"));
        addPerson(QStringLiteral("Ann Lee"));
        addPerson(QStringLiteral("Pat O"));
        addPerson(QStringLiteral("bob Stone")); // no history
        office.addAbsence(QStringLiteral("Pat O'Brien"), QStringLiteral("Lunch"), at(7, 12), at(7, 13));
        office.addAbsence(QStringLiteral("Ann Lee"), QStringLiteral("Lunch"), at(8, 23, 59), at(9, 8));
        office.addAbsence(QStringLiteral("Ann Lee"), QStringLiteral("Vacation"), at(9, 0), at(9, 1));
        // No end time, so this absence is still open.
        office.addAbsence(QStringLiteral("Pat O"), QStringLiteral("In Meeting"), at(10, 0, 0, 1));
        office.addAbsence(QStringLiteral("Pat O'Brien"), QStringLiteral("Other"), at(8, 9), at(8, 10));
        office.addAbsence(QStringLiteral("Ann Lee"), QStringLiteral("Lunch"), at(7, 23, 59, 59), at(8, 1));
    }
};

// Opening the logs pauses the board's refresh and shows every row by person; closing restarts the
// refresh, closes the event log table and leaves the board visible.
TEST_F(HistoryLogsTest, OpensOnEveryRowByPersonWithTheRosterInTheList)
{
    TfrmSummary& window = openBoard();
    withLogsWindow([&](TfrmLogForm& logs) {
        EXPECT_EQ(logs.windowTitle(), QStringLiteral("Event Log"));
        EXPECT_FALSE(window.parts().timers.Timer1.isActive()) << "the board does not refresh under the logs";
        EXPECT_EQ(shownColumn(logs),
                  (QStringList{"Ann Lee", "Ann Lee", "Ann Lee", "Pat O", "Pat O'Brien", "Pat O'Brien"}));
        EXPECT_EQ(logs.theGrid()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("SIGNED  OUT"));
        // Row 3 is Pat O's open absence, whose time-in cell stays empty.
        EXPECT_EQ(shownColumn(logs, 3).at(3), QString()) << "an absence not ended shows no time in";
        EXPECT_EQ(logs.cbxEmp()->currentText(), lobby::logs::SortList);
        QStringList names;
        for (int i = 0; i < logs.cbxEmp()->count(); ++i) {
            names << logs.cbxEmp()->itemText(i);
        }
        // The person list holds the whole roster, bob Stone included, sorted whatever the letter
        // case.
        EXPECT_EQ(names, (QStringList{"Ann Lee", "bob Stone", "Pat O", "Pat O'Brien"}));
        EXPECT_FALSE(logs.lblFilter()->isVisible());
        // While open, the logs window can be found by its class and caption, as another copy of
        // the board would look for it.
        EXPECT_TRUE(LocalWindowFinder().isShown(lobby::LogsWindowClass, lobby::LogsWindowCaption))
            << "another copy of the board finds the logs open";
    });
    EXPECT_FALSE(LocalWindowFinder().isShown(lobby::LogsWindowClass, lobby::LogsWindowCaption));
    EXPECT_TRUE(window.parts().timers.Timer1.isActive()) << "the board refreshes again";
    EXPECT_FALSE(board.dm->eventlogTblEventLog1.isOpen());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(HistoryLogsTest, EveryColumnFitsInsideTheWindowAndNamesStatusesAndDatesShowWhole)
{
    // The longest name and a long title: COMMENTS gives up room before NAME and STATUS do.
    office.addAbsence(QStringLiteral("Abbott-Fitzgerald, Chris"), QStringLiteral("Gone For The Day"), at(11, 17));
    office.addAbsence(QStringLiteral("Ann Lee"), QStringLiteral("With Customer"), at(11, 9), at(11, 10));
    openBoard();
    withLogsWindow([&](TfrmLogForm& logs) {
        QApplication::processEvents();
        QTableView& grid = *logs.theGrid();
        const QHeaderView& header = *grid.horizontalHeader();
        const int comments = 4;
        ASSERT_EQ(header.model()->headerData(comments, Qt::Horizontal).toString(), QStringLiteral("COMMENTS"));
        // The right edge of COMMENTS, the last column, lies within the viewport.
        EXPECT_LE(header.sectionViewportPosition(comments) + header.sectionSize(comments), grid.viewport()->width())
            << "window " << logs.width();
        // COMMENTS gives its room to a long name first, down to ten characters.
        EXPECT_GE(header.sectionSize(comments), 10 * grid.fontMetrics().averageCharWidth());
        EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 0) << "nothing to scroll to";
        for (int column = 0; column < comments; ++column) {
            for (int row = 0; row < grid.model()->rowCount(); ++row) {
                const QString text = grid.model()->index(row, column).data().toString();
                EXPECT_LE(grid.fontMetrics().horizontalAdvance(text) + 6, header.sectionSize(column))
                    << text.toStdString();
            }
        }
    });
}

TEST_F(HistoryLogsTest, TheWelcomePanelsLinkOpensTheLogs)
{
    TfrmSummary& window = openBoard();
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* logs = qobject_cast<TfrmLogForm*>(QApplication::activeModalWidget());
        opened = logs != nullptr;
        if (logs != nullptr) {
            // The logs window is modal, so a queued call checks for it and closes it through its
            // Close command.
            logs->menuCommand(QStringLiteral("Close"))->trigger();
        }
    });
    window.Usingtheprogram1Click();
    QLabel* link = nullptr;
    for (QLabel* label : window.welcomePanel()->findChildren<QLabel*>()) {
        if (label->text().contains(QStringLiteral("href='logs'"))) {
            link = label;
        }
    }
    ASSERT_NE(link, nullptr);
    emit link->linkActivated(QStringLiteral("logs")); // the click on [Logs]
    EXPECT_TRUE(opened);
}

TEST_F(HistoryLogsTest, FiltersByPersonAndByDateRange)
{
    // Each case opens the logs window afresh, acts, and compares the SIGNED OUT column and whether
    // the filter label shows.
    struct Case
    {
        const char* what;
        std::function<void(TfrmLogForm&)> act;
        QStringList timesOut; // the SIGNED OUT column, as shown
        bool filterShown;
    };
    // Expected times are rendered with the same DateTexts::dateTime the grid uses.
    auto shown = [](const QDateTime& moment) { return DateTexts::dateTime(moment); };
    const std::vector<Case> cases = {
        {"a name with a quote selects exactly that person",
         [this](TfrmLogForm& logs) { choosePerson(logs, QStringLiteral("Pat O'Brien")); },
         {shown(at(7, 12)), shown(at(8, 9))},
         true},
        {"a name typed into the list",
         [](TfrmLogForm& logs) {
             logs.cbxEmp()->lineEdit()->selectAll();
             QTest::keyClicks(logs.cbxEmp()->lineEdit(), QStringLiteral("Pat O"));
         },
         {shown(at(10, 0, 0, 1))},
         true},
        {"a person without history",
         [this](TfrmLogForm& logs) { choosePerson(logs, QStringLiteral("bob Stone")); },
         {},
         true},
        {"one day: from its midnight up to and including the midnight after",
         [this](TfrmLogForm& logs) { chooseRange(logs, QDate(2026, 12, 8), QDate(2026, 12, 8)); },
         {shown(at(8, 23, 59)), shown(at(9, 0)), shown(at(8, 9))},
         true},
        {"a start after the end is refused",
         [this](TfrmLogForm& logs) { chooseRange(logs, QDate(2026, 12, 9), QDate(2026, 12, 8)); },
         {shown(at(8, 23, 59)), shown(at(9, 0)), shown(at(7, 23, 59, 59)), shown(at(10, 0, 0, 1)), shown(at(7, 12)),
          shown(at(8, 9))},
         false},
        {"a calendar closed without a pick still ends its step",
         [this](TfrmLogForm& logs) { chooseRange(logs, QDate(), QDate()); },
         {shown(at(9, 0))},
         true},
    };
    openBoard();
    // In every case the date range button stays and both date pickers are hidden once the step
    // ends.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        withLogsWindow([&](TfrmLogForm& logs) {
            c.act(logs);
            QStringList timesOut = shownColumn(logs, 2);
            EXPECT_EQ(timesOut, c.timesOut);
            EXPECT_EQ(logs.lblFilter()->isVisible(), c.filterShown);
            EXPECT_TRUE(logs.btnDateRange()->isVisible());
            EXPECT_FALSE(logs.dpDatePicker()->isVisible() || logs.dpDatePicker2()->isVisible());
        });
    }
}

TEST_F(HistoryLogsTest, ClearFilterAndClosingShowEveryRowAgain)
{
    // Clearing the filter shows all six rows but keeps Ann Lee in the list; a filter left when the
    // window closes is gone at the next opening.
    openBoard();
    withLogsWindow([&](TfrmLogForm& logs) {
        choosePerson(logs, QStringLiteral("Ann Lee"));
        // Ann Lee has rows 0 to 2, and the last of them is made current.
        EXPECT_EQ(logs.theGrid()->currentIndex().row(), 2) << "the person's last row is current";
        logs.menuCommand(QStringLiteral("    Clear Filter"))->trigger();
        EXPECT_EQ(shownColumn(logs).size(), 6);
        EXPECT_FALSE(logs.lblFilter()->isVisible());
        EXPECT_EQ(logs.cbxEmp()->currentText(), QStringLiteral("Ann Lee")) << "the list keeps its text";
        choosePerson(logs, QStringLiteral("Pat O"));
    });
    withLogsWindow([&](TfrmLogForm& logs) { EXPECT_EQ(shownColumn(logs).size(), 6); });
}

TEST_F(HistoryLogsTest, WarnsOfALongLogAboveEightThousandRows)
{
    // SetUp gives six rows, so 7994 more make exactly 8000, which opens with no warning; one more
    // gives 8001 and the TooManyEntries box.
    addManyAbsences(QStringLiteral("Ann Lee"), 8000 - 6);
    openBoard();
    withLogsWindow([&](TfrmLogForm& logs) { EXPECT_EQ(logs.model()->rowCount(), 8000); });
    addManyAbsences(QStringLiteral("Ann Lee"), 1);
    prompter.expect(Kind::Information, lobby::logs::TooManyEntries);
    withLogsWindow([&](TfrmLogForm& logs) {
        EXPECT_EQ(logs.model()->rowCount(), 8001);
        // The paged model keeps at most PagesKept pages in memory, even after scrolling to the
        // end.
        EXPECT_LE(logs.model()->pagesInMemory(), PagedTableModel::PagesKept);
        logs.theGrid()->scrollToBottom();
        QApplication::processEvents();
        EXPECT_EQ(shownColumn(logs).last(), QStringLiteral("Pat O'Brien"));
        EXPECT_LE(logs.model()->pagesInMemory(), PagedTableModel::PagesKept) << "pages read stay bounded";
    });
}

TEST_F(HistoryLogsTest, RowsAnotherProgramAddsWhileTheWindowIsOpenPushNoRowOut)
{
    // Several pages of history; someone whose name sorts between the others comes and goes meanwhile.
    addManyAbsences(QStringLiteral("Ann Lee"), 2 * PagedTableModel::PageSize);
    addManyAbsences(QStringLiteral("Pat O"), PagedTableModel::PageSize);
    addPerson(QStringLiteral("Mo Khan"));
    const QStringList opening = logByPerson();
    openBoard();
    withLogsWindow([&](TfrmLogForm& logs) {
        ASSERT_EQ(logs.model()->rowCount(), opening.size());
        // A separate worker, given the office folder, Mo Khan and 20, changes Mo Khan's status and
        // adds history while the window is open; the check after it confirms at least 20 rows were
        // added.
        Worker other({QStringLiteral("changes"), office.folder(), QStringLiteral("Mo Khan"), QStringLiteral("20")});
        ASSERT_EQ(other.finish(), 0) << other.errors().toStdString();
        ASSERT_GE(office.logRows().size(), std::size_t(opening.size()) + 20) << "the other program added rows";

        // The open window still pages through exactly the rows it had when it opened, none pushed
        // out by Mo Khan's.
        EXPECT_EQ(pagedThrough(*logs.theGrid()), opening) << "exactly the rows of the opening";
        logs.theGrid()->scrollToBottom();
        QApplication::processEvents();
        EXPECT_EQ(shownColumn(logs).last(), QStringLiteral("Pat O'Brien"));
    });
    withLogsWindow([&](TfrmLogForm& logs) {
        // Opened again, the window reads the log anew and matches the handle's full list.
        EXPECT_EQ(pagedThrough(*logs.theGrid()), logByPerson()) << "opened again, it shows the rows added";
    });
}

TEST_F(HistoryLogsTest, EmptyingAsksTwiceAndDeletesEveryRow)
{
    office.addAbsence(QStringLiteral("bob Stone"), QStringLiteral("Lunch"), at(9, 9)); // out now: an open absence
    openBoard();
    // Two refusals keep every row: No to the first question, then Yes to it and No to the second.
    for (const std::vector<bool>& answers : {std::vector<bool>{false}, std::vector<bool>{true, false}}) {
        for (bool answer : answers) {
            prompter.expect(Kind::YesNo, answer);
        }
        withLogsWindow([&](TfrmLogForm& logs) { logs.menuCommand(QStringLiteral("   Empty Logs"))->trigger(); });
        // Six rows from SetUp plus bob Stone's open absence make seven.
        EXPECT_EQ(office.logRows().size(), 7u);
    }
    // The full path: Yes to EmptyQuestion, Yes to EmptyConfirm, then the Emptied box.
    prompter.expect(Kind::YesNo, lobby::logs::EmptyQuestion)
        .expect(Kind::YesNo, lobby::logs::EmptyConfirm)
        .expect(Kind::Information, lobby::logs::Emptied);
    withLogsWindow([&](TfrmLogForm& logs) {
        logs.menuCommand(QStringLiteral("   Empty Logs"))->trigger();
        EXPECT_EQ(logs.model()->rowCount(), 0);
        // Everything else still answers, on an empty log.
        choosePerson(logs, QStringLiteral("Ann Lee"));
        prompter.expect(Kind::Information, lobby::logs::NoReportData);
        logs.menuCommand(QStringLiteral("   Print Report"))->trigger();
    });
    EXPECT_TRUE(office.logRows().empty()) << "the open absence of a person who is out is gone too";
    EXPECT_EQ(office.person(QStringLiteral("bob Stone")).text(field::Situation), QStringLiteral("In"))
        << "the roster is not touched";
}

// Only the row with an empty name is removed, seven down to six, with the RepairIntro box before
// the repair and RepairDone after it.
TEST_F(HistoryLogsTest, RepairRemovesTheNamelessRows)
{
    office.addAbsence(QString(), QStringLiteral("Lunch"), at(9, 9), at(9, 10));
    openBoard();
    prompter.expect(Kind::Information, lobby::logs::RepairIntro).expect(Kind::Information, lobby::logs::RepairDone);
    withLogsWindow([&](TfrmLogForm& logs) {
        EXPECT_EQ(logs.model()->rowCount(), 7);
        logs.menuCommand(QStringLiteral("Repair History Logs"))->trigger();
        EXPECT_EQ(logs.model()->rowCount(), 6);
    });
    EXPECT_EQ(office.logRows().size(), 6u);
}

} // namespace
} // namespace tarnbeck::test
