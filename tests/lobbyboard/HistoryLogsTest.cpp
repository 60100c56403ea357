// The history logs window opened from the board: the person list, the filters, emptying and repair.

#include "LogsFixture.h"
#include "lobbyboard/LobbyTexts.h"
#include "lobbyboard/WelcomePanel.h"
#include "shared/DateTexts.h"
#include "widgets/WindowFinder.h"

#include <QLineEdit>

namespace tarnbeck::test {
namespace {

using namespace board;

QDateTime at(int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second));
}

class HistoryLogsTest : public LogsFixture
{
protected:
    void SetUp() override
    {
        addPerson(QStringLiteral("Pat O'Brien"));
        addPerson(QStringLiteral("Ann Lee"));
        addPerson(QStringLiteral("Pat O"));
        addPerson(QStringLiteral("bob Stone")); // no history
        office.addAbsence(QStringLiteral("Pat O'Brien"), QStringLiteral("Lunch"), at(7, 12), at(7, 13));
        office.addAbsence(QStringLiteral("Ann Lee"), QStringLiteral("Lunch"), at(8, 23, 59), at(9, 8));
        office.addAbsence(QStringLiteral("Ann Lee"), QStringLiteral("Vacation"), at(9, 0), at(9, 1));
        office.addAbsence(QStringLiteral("Pat O"), QStringLiteral("In Meeting"), at(10, 0, 0, 1));
        office.addAbsence(QStringLiteral("Pat O'Brien"), QStringLiteral("Other"), at(8, 9), at(8, 10));
        office.addAbsence(QStringLiteral("Ann Lee"), QStringLiteral("Lunch"), at(7, 23, 59, 59), at(8, 1));
    }
};

TEST_F(HistoryLogsTest, OpensOnEveryRowByPersonWithTheRosterInTheList)
{
    TfrmSummary& window = openBoard();
    withLogsWindow([&](TfrmLogForm& logs) {
        EXPECT_EQ(logs.windowTitle(), QStringLiteral("Event Log"));
        EXPECT_FALSE(window.parts().timers.Timer1.isActive()) << "the board does not refresh under the logs";
        EXPECT_EQ(shownColumn(logs),
                  (QStringList{"Ann Lee", "Ann Lee", "Ann Lee", "Pat O", "Pat O'Brien", "Pat O'Brien"}));
        EXPECT_EQ(logs.theGrid()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("SIGNED  OUT"));
        EXPECT_EQ(shownColumn(logs, 3).at(3), QString()) << "an absence not ended shows no time in";
        EXPECT_EQ(logs.cbxEmp()->currentText(), lobby::logs::SortList);
        QStringList names;
        for (int i = 0; i < logs.cbxEmp()->count(); ++i) {
            names << logs.cbxEmp()->itemText(i);
        }
        EXPECT_EQ(names, (QStringList{"Ann Lee", "bob Stone", "Pat O", "Pat O'Brien"}));
        EXPECT_FALSE(logs.lblFilter()->isVisible());
        EXPECT_TRUE(LocalWindowFinder().isShown(lobby::LogsWindowClass, lobby::LogsWindowCaption))
            << "another copy of the board finds the logs open";
    });
    EXPECT_FALSE(LocalWindowFinder().isShown(lobby::LogsWindowClass, lobby::LogsWindowCaption));
    EXPECT_TRUE(window.parts().timers.Timer1.isActive()) << "the board refreshes again";
    EXPECT_FALSE(board.dm->eventlogTblEventLog1.isOpen());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(HistoryLogsTest, TheWelcomePanelsLinkOpensTheLogs)
{
    TfrmSummary& window = openBoard();
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* logs = qobject_cast<TfrmLogForm*>(QApplication::activeModalWidget());
        opened = logs != nullptr;
        if (logs != nullptr) {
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
    struct Case
    {
        const char* what;
        std::function<void(TfrmLogForm&)> act;
        QStringList timesOut; // the SIGNED OUT column, as shown
        bool filterShown;
    };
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
    openBoard();
    withLogsWindow([&](TfrmLogForm& logs) {
        choosePerson(logs, QStringLiteral("Ann Lee"));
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
    addManyAbsences(QStringLiteral("Ann Lee"), 8000 - 6);
    openBoard();
    withLogsWindow([&](TfrmLogForm& logs) { EXPECT_EQ(logs.model()->rowCount(), 8000); });
    addManyAbsences(QStringLiteral("Ann Lee"), 1);
    prompter.expect(Kind::Information, lobby::logs::TooManyEntries);
    withLogsWindow([&](TfrmLogForm& logs) {
        EXPECT_EQ(logs.model()->rowCount(), 8001);
        EXPECT_LE(logs.model()->pagesInMemory(), PagedTableModel::PagesKept);
        logs.theGrid()->scrollToBottom();
        QApplication::processEvents();
        EXPECT_EQ(shownColumn(logs).last(), QStringLiteral("Pat O'Brien"));
        EXPECT_LE(logs.model()->pagesInMemory(), PagedTableModel::PagesKept) << "pages read stay bounded";
    });
}

TEST_F(HistoryLogsTest, EmptyingAsksTwiceAndDeletesEveryRow)
{
    office.addAbsence(QStringLiteral("bob Stone"), QStringLiteral("Lunch"), at(9, 9)); // out now: an open absence
    openBoard();
    for (const std::vector<bool>& answers : {std::vector<bool>{false}, std::vector<bool>{true, false}}) {
        for (bool answer : answers) {
            prompter.expect(Kind::YesNo, answer);
        }
        withLogsWindow([&](TfrmLogForm& logs) { logs.menuCommand(QStringLiteral("   Empty Logs"))->trigger(); });
        EXPECT_EQ(office.logRows().size(), 7u);
    }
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
