/*
 * Drives the lobby board's roster and event-title editors through their real windows, then checks
 * what reaches the office tables and what the board shows. LobbyFixture supplies the office, the
 * board under test and a scripted prompter. Every prompt that a step causes must be queued on the
 * prompter before that step runs. Commands that open a modal editor block until it closes, so
 * whenOpen queues the editor's work on a zero timer that fires inside the modal's own event loop.
 * Most tests also check that the board's refresh timer is stopped while an editor is open and runs
 * again afterwards.
 */
#include "lobbyboard/LobbyTexts.h"
#include "lobbyboard/TfrmChoices.h"
#include "lobbyboard/TfrmEditNames.h"
#include "support/LobbyFixture.h"
#include "support/Worker.h"
#include "widgets/GridDelegate.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;
using Kind = ScriptedPrompter::Kind;

namespace {

class RosterEditingTest : public LobbyFixture
{
protected:
    // Ben starts with the status "In Meeting" and one absence, so the history log holds exactly
    // one row, which the removal test counts on.
    void SetUp() override
    {
        office.addPerson("Anna", "ANNA");
        office.addPerson("Ben", "BEN", "In Meeting");
        office.addAbsence("Ben", "In Meeting", QDateTime(QDate(2026, 12, 1), QTime(9, 0)),
                          QDateTime(QDate(2026, 12, 1), QTime(10, 0)));
    }

    TfrmSummary& shownBoard()
    {
        // Shown and made active so that key and mouse events sent later reach the board's widgets.
        TfrmSummary& window = start();
        window.show();
        QApplication::setActiveWindow(&window);
        return window;
    }

    // Runs `work` on the modal window a command opens, as soon as it is up.
    template <typename Window> void whenOpen(std::function<void(Window&)> work)
    {
        // The zero timer only fires once control returns to an event loop, which here is the loop
        // of the modal window the following command opens.
        QTimer::singleShot(0, [work] {
            auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
            // A missing window is a non-fatal failure, and the work is skipped. The command then
            // stays blocked until its window is closed some other way.
            if (window == nullptr) {
                ADD_FAILURE() << "the window is not open";
                return;
            }
            // Made active so that the keys sent by press and type go to the editor and not to the
            // board behind it.
            QApplication::setActiveWindow(window);
            work(*window);
        });
    }

    // Types over the current cell of a grid in its open editor.
    static void typeOver(DataGrid& grid, const QString& text)
    {
        // The open cell editor is taken from the grid's GridDelegate; the assertion fails the test
        // if no cell is being edited.
        auto* editor = qobject_cast<QLineEdit*>(qobject_cast<GridDelegate*>(grid.itemDelegate())->liveEditor());
        ASSERT_NE(editor, nullptr) << "no cell editor open";
        editor->setFocus();
        // Selecting everything first makes the typed text replace the cell's content instead of
        // being added to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }

    // The board counts as refreshing while its Timer1 is active.
    bool refreshing() { return board.window->parts().timers.Timer1.isActive(); }

    // Chooses a command of the main menu, found by its caption.
    void choose(const QString& caption)
    {
        // findChildren searches recursively, so this also reaches commands inside submenus. A
        // caption must match exactly, leading spaces and the & mnemonic included, as in "  -
        // &Remove Name", and the first match is triggered.
        for (QAction* action : board.window->menuBar()->findChildren<QAction*>()) {
            if (action->text() == caption) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no menu command " << caption.toStdString();
    }
};

TEST_F(RosterEditingTest, RemoveNameAsksWithTheNameAndKeepsTheHistory)
{
    TfrmSummary& window = shownBoard();
    selectPerson("Ben", BoardColumn::Notes);
    // Answering No must leave both people on the board, with the refresh timer still running.
    prompter.expect(Kind::YesNo, lobby::removeNameQuestion("Ben"), false);
    choose("  - &Remove Name");
    EXPECT_EQ(shownNames(), (QStringList{"Anna", "Ben"}));
    // Even though Notes was the selected column, a refused removal puts the board back on its
    // first column.
    EXPECT_EQ(window.theGrid()->currentColumn(), window.theGrid()->firstColumn());
    EXPECT_TRUE(refreshing());

    prompter.expect(Kind::YesNo, lobby::removeNameQuestion("Ben"), true);
    window.editors().Delete1Click();
    EXPECT_EQ(shownNames(), QStringList{"Anna"});
    // Removal takes Ben off the roster but leaves his one log row, which the next line checks.
    EXPECT_EQ(office.people().size(), 1u);
    EXPECT_EQ(office.logRows().size(), 1u) << "the history stays";
    EXPECT_TRUE(refreshing());

    selectPerson("Anna");
    prompter.expect(Kind::YesNo, lobby::removeNameQuestion("Anna"), true);
    window.editors().Delete1Click();
    // With the roster empty, the command still asks, this time with an empty name. After a Yes, it
    // shows DeleteBusy instead of removing anything.
    prompter.expect(Kind::YesNo, lobby::removeNameQuestion(""), true);
    prompter.expect(Kind::Information, lobby::DeleteBusy);
    window.editors().Delete1Click();
    EXPECT_TRUE(refreshing());
}

TEST_F(RosterEditingTest, EditNamesStoresANameStillBeingTypedAndNeverTheLogin)
{
    TfrmSummary& window = shownBoard();
    QString closeTitle;
    whenOpen<TfrmEditNames>([&](TfrmEditNames& names) {
        DataGrid& grid = *names.wwDBGrid1();
        EXPECT_EQ(grid.model()->rowCount(), 2);
        // The login column (column 1) is read-only and shown gray and not bold, which tells it
        // apart from the editable name column.
        EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 1)).testFlag(Qt::ItemIsEditable));
        EXPECT_EQ(grid.model()->index(0, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(128, 128, 128));
        EXPECT_FALSE(grid.model()->index(0, 1).data(Qt::FontRole).value<QFont>().bold());
        EXPECT_FALSE(refreshing());
        grid.setFocus();
        // Row 1 is Ben because the roster is sorted by name.
        grid.setCurrentCell(1, 0);
        typeOver(grid, "Benjamin");
        closeTitle = names.BitBtn1()->text();
        QTest::mouseClick(names.BitBtn1(), Qt::LeftButton);
    });
    choose("  - &Edit Names");
    EXPECT_EQ(closeTitle, "  Close");
    // Only the display name changes: the renamed person keeps Ben's login.
    EXPECT_EQ(office.person("Benjamin").text(field::Logon), "BEN");
    EXPECT_EQ(shownNames(), (QStringList{"Anna", "Benjamin"}));
    // The test expects the log's Logon field to still read "Ben" after the rename.
    EXPECT_EQ(office.logRows().at(0).text(field::Logon), "Ben") << "earlier history keeps the old name";
    EXPECT_TRUE(refreshing());

    // Closed by the title bar while the name is still being typed.
    whenOpen<TfrmEditNames>([&](TfrmEditNames& names) {
        DataGrid& grid = *names.wwDBGrid1();
        grid.setFocus();
        grid.setCurrentCell(1, 0);
        // Row 1 is visited before row 0, so Anna's row is reached by moving onto it before the
        // typing starts.
        grid.setCurrentCell(0, 0);
        typeOver(grid, "Annabel");
        // This closes the editor the way the title bar does, while the cell editor is still open;
        // the name still being typed must be stored anyway.
        names.close();
    });
    window.editors().EditNames1Click();
    EXPECT_EQ(office.person("Annabel").text(field::Logon), "ANNA");
}

TEST_F(RosterEditingTest, EditNamesOpensOnTheSelectedPersonAndTheBoardComesBackToThem)
{
    office.addPerson("Halloran, Mei", "MHALLORAN");
    office.addPerson("Varga, Tom", "TVARGA");
    struct Case
    {
        // The cases run in order and depend on each other. For example, the third one selects
        // "Halloran-Ward, Mei", the name the first case gave.
        const char* selected;  // clicked on the board
        const char* clickedIn; // the row clicked in the editor before typing; none: typed where it opens
        const char* typed;
        bool byCloseButton; // else by the title bar
        const char* renamed;
    };
    const Case cases[] = {
        {"Halloran, Mei", nullptr, "Halloran-Ward, Mei", true, "Halloran, Mei"},
        {"Ben", nullptr, "Benjamin", false, "Ben"},
        {"Halloran-Ward, Mei", "Varga, Tom", "Varga, Thomas", true, "Varga, Tom"},
    };
    // Each person's login, by display name.
    const auto logins = [this] {
        QMap<QString, QString> logins;
        for (const Record& row : office.people()) {
            logins.insert(row.text(field::EmpName), row.text(field::Logon));
        }
        return logins;
    };
    TfrmSummary& window = shownBoard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QMap<QString, QString> expected = logins();
        // take removes the old name's entry and returns its login, which is stored again under the
        // typed name. For example, MHALLORAN moves from "Halloran, Mei" to "Halloran-Ward, Mei".
        expected.insert(c.typed, expected.take(c.renamed));
        clickPerson(c.selected, BoardColumn::Status);
        ASSERT_EQ(selectedPerson(), QString(c.selected));
        whenOpen<TfrmEditNames>([&](TfrmEditNames& names) {
            DataGrid& grid = *names.wwDBGrid1();
            // Pending events are handled first, so the editor has moved to the board's person
            // before its current row is read.
            QApplication::processEvents();
            EXPECT_EQ(grid.model()->index(grid.currentIndex().row(), 0).data().toString(), QString(c.selected))
                << "the editor opens on the board's person";
            if (c.clickedIn != nullptr) {
                for (int row = 0; row < grid.model()->rowCount(); ++row) {
                    if (grid.model()->index(row, 0).data().toString() == c.clickedIn) {
                        // This clicks the centre of the matching row's name cell, the way a user
                        // picks another row before typing.
                        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                                          grid.visualRect(grid.model()->index(row, 0)).center());
                    }
                }
            }
            press(Qt::Key_A, Qt::ControlModifier);
            type(c.typed);
            if (c.byCloseButton) {
                QTest::mouseClick(names.BitBtn1(), Qt::LeftButton);
            } else {
                names.close();
            }
        });
        clickMenu("    Add / Remove Names", "  - &Edit Names");
        EXPECT_EQ(logins(), expected) << "the right person renamed, nobody else";
        // When nobody clicks another row, the board follows the renamed person under the new name.
        // Otherwise it comes back to the person it had selected, who was not renamed.
        const QString selected = c.clickedIn == nullptr ? QString(c.typed) : QString(c.selected);
        EXPECT_EQ(selectedPerson(), selected) << "the board comes back to the person selected";
        EXPECT_EQ(markedPerson(), selected);
        EXPECT_EQ(roster().text(field::EmpName), selected) << "and commands act on them";
        EXPECT_TRUE(refreshing());
    }
    EXPECT_EQ(shownNames(), (QStringList{"Anna", "Benjamin", "Halloran-Ward, Mei", "Varga, Thomas"}));
    EXPECT_EQ(window.theGrid()->currentIndex().column(), BoardColumn::Status);
}

TEST_F(RosterEditingTest, ANameTypedForAPersonRemovedElsewhereIsToldAndTheListReadAgain)
{
    shownBoard();
    struct Case
    {
        const char* name;
        bool selectedBeforeRemoval; // the editor already stood on the person when another program removed them
    };
    // The first case is chosen before the removal and typed after it. The second is already being
    // typed when Cleo is removed, and is finished afterwards.
    for (const Case c : {Case{"gone before the row is chosen", false}, Case{"gone while being typed over", true}}) {
        SCOPED_TRACE(c.name);
        office.addPerson("Cleo", "CLEO");
        // Reloaded so that Cleo, added straight to the office, is on the board before Edit Names
        // opens.
        board.window->views().reloadBoard();
        bool toldWhileOpen = false;
        whenOpen<TfrmEditNames>([&](TfrmEditNames& names) {
            DataGrid& grid = *names.wwDBGrid1();
            grid.setFocus();
            const auto cleoRow = [&grid] {
                for (int row = 0; row < grid.model()->rowCount(); ++row) {
                    if (grid.model()->index(row, 0).data().toString() == "Cleo") {
                        return row;
                    }
                }
                return -1;
            };
            if (c.selectedBeforeRemoval) {
                grid.setCurrentCell(cleoRow(), 0);
                typeOver(grid, "Cle");
            }
            // A separate Worker process deletes Cleo from the roster while the editor still lists
            // her; it must exit with 0.
            ASSERT_EQ(Worker({"delete", office.folder(), "Cleo"}).finish(), 0);
            if (!c.selectedBeforeRemoval) {
                grid.setCurrentCell(cleoRow(), 0);
                typeOver(grid, "Cleopatra");
                prompter.expect(Kind::Information, lobby::removedElsewhere("Cleo"));
                // Leaving the row makes the grid store the typed name. Because Cleo is gone, the
                // prompt comes at this moment, and the list is read again without her.
                grid.setCurrentCell(0, 0); // on to the next name: the grid stores the one typed
                QApplication::processEvents();
                toldWhileOpen = prompter.scriptDone();
                EXPECT_EQ(cleoRow(), -1) << "the list shows the names as they are stored";
                names.close();
                return;
            }
            // The keys are added to the text already being edited, so "Cle" becomes "Cleopatra";
            // closing the window then stores it and brings the prompt.
            QTest::keyClicks(qobject_cast<GridDelegate*>(grid.itemDelegate())->liveEditor(), "opatra");
            prompter.expect(Kind::Information, lobby::removedElsewhere("Cleo"));
            names.close();
        });
        board.window->editors().EditNames1Click();
        EXPECT_TRUE(prompter.scriptDone());
        // Only the first case can see the prompt while the editor is still open.
        EXPECT_TRUE(toldWhileOpen || c.selectedBeforeRemoval);
        QStringList stored;
        for (const Record& row : office.people()) {
            stored << row.text(field::EmpName);
        }
        EXPECT_EQ(stored, (QStringList{"Anna", "Ben"})) << "nobody else is renamed, nobody comes back";
        EXPECT_EQ(shownNames(), (QStringList{"Anna", "Ben"}));
        EXPECT_TRUE(refreshing());
    }
}

TEST_F(RosterEditingTest, EscapeInAnEditorsGridAbandonsWhatWasTypedIntoTheCell)
{
    TfrmSummary& window = shownBoard();
    selectPerson("Ben");
    whenOpen<TfrmEditNames>([&](TfrmEditNames& names) {
        DataGrid& grid = *names.wwDBGrid1();
        QApplication::processEvents();
        press(Qt::Key_A, Qt::ControlModifier);
        type("Zed");
        press(Qt::Key_Escape);
        EXPECT_TRUE(names.isVisible()) << "the first Escape leaves the cell";
        // The first Escape puts the stored text back in the cell. Row 1 is Ben, the person
        // selected on the board.
        EXPECT_EQ(grid.model()->index(1, 0).data().toString(), "Ben") << "the stored name shows again";
        press(Qt::Key_Escape);
        EXPECT_FALSE(names.isVisible()) << "the next Escape closes the window";
    });
    window.editors().EditNames1Click();
    EXPECT_EQ(shownNames(), (QStringList{"Anna", "Ben"}));
    EXPECT_EQ(office.people().size(), 2u);

    // Opening Event Titles shows this information box first.
    prompter.expect(Kind::Information, lobby::EventTitlesInfo);
    whenOpen<TfrmChoices>([&](TfrmChoices& titles) {
        DataGrid& grid = *titles.theGrid();
        grid.setCurrentCell(2, 1);
        typeOver(grid, "Training");
        press(Qt::Key_Escape);
        // In the titles grid too, Escape gives back the stored title, so moving on with Down
        // stores nothing.
        EXPECT_EQ(grid.model()->index(2, 1).data().toString(), "In Meeting");
        press(Qt::Key_Down);
        titles.close();
    });
    choose("Event Titles");
    EXPECT_EQ(window.commands().title(2), "In Meeting");
}

TEST_F(RosterEditingTest, EditNamesStartsNoNewRow)
{
    TfrmSummary& window = shownBoard();
    selectPerson("Ben"); // the last row
    whenOpen<TfrmEditNames>([&](TfrmEditNames& names) {
        DataGrid& grid = *names.wwDBGrid1();
        QApplication::processEvents();
        // Neither Insert nor Down on the last row may add a row; the row count stays 2 and Ben's
        // row stays current.
        for (const Qt::Key key : {Qt::Key_Insert, Qt::Key_Down}) {
            press(key);
            EXPECT_EQ(grid.model()->rowCount(), 2) << "key " << key;
            EXPECT_EQ(grid.currentIndex().row(), 1);
        }
        type("Nobody");
        // Escape abandons "Nobody", so the close button has nothing to store.
        press(Qt::Key_Escape);
        QTest::mouseClick(names.BitBtn1(), Qt::LeftButton);
    });
    window.editors().EditNames1Click();
    EXPECT_EQ(office.people().size(), 2u) << "nobody without a login is stored";
    EXPECT_EQ(shownNames(), (QStringList{"Anna", "Ben"}));
}

TEST_F(RosterEditingTest, TheTitlesEditorKeepsNineTitlesAndTheBoardUsesTheNewOnes)
{
    TfrmSummary& window = shownBoard();
    prompter.expect(Kind::Information, lobby::EventTitlesInfo);
    whenOpen<TfrmChoices>([&](TfrmChoices& titles) {
        DataGrid& grid = *titles.theGrid();
        EXPECT_EQ(grid.currentColumn(), 1) << "the title column is current";
        // The first title is shown in blue.
        EXPECT_EQ(grid.model()->index(0, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
        EXPECT_FALSE(refreshing());
        grid.setCurrentCell(2, 1);
        typeOver(grid, "Training");
        grid.setCurrentCell(8, 1);
        prompter.expect(Kind::Information, lobby::OnlyNineEvents);
        // Down on the ninth row would start a tenth one. Instead the OnlyNineEvents box appears
        // and the grid keeps nine rows.
        QTest::keyClick(&grid, Qt::Key_Down);
        EXPECT_EQ(grid.model()->rowCount(), 9);
        typeOver(grid, "A catch-all event title"); // 23 characters
        QAction* exit = titles.menuBar()->actions().at(0);
        EXPECT_EQ(exit->text(), "E&xit");
        exit->trigger();
    });
    choose("Event Titles");
    EXPECT_TRUE(prompter.scriptDone());

    QStringList stored;
    {
        Database database(office.folder());
        Table choices(database, ChoicesTable);
        choices.open();
        for (const Record& row : choices.readAll()) {
            stored << row.text(field::EventName);
        }
    }
    ASSERT_EQ(stored.size(), 9);
    EXPECT_EQ(stored.at(2), "Training");
    // Only 16 of the 23 characters are kept, "A catch-all even".
    EXPECT_EQ(stored.at(8), "A catch-all even") << "16 characters kept";
    EXPECT_EQ(window.commands().title(2), "Training");
    EXPECT_EQ(window.commands().title(8), "A catch-all even");
    // The editor's choices table is closed again once the editor has ended.
    EXPECT_FALSE(board.dm->choicesTblChoices1.isOpen());
    EXPECT_TRUE(refreshing());

    selectPerson("Anna");
    // Menu item 2 used to say "In Meeting" and now sets the new title, while a status already
    // stored keeps its old text.
    window.commands().mainMenuItemClick(2); // the main menu's "In Meeting"
    EXPECT_EQ(office.person("Anna").text(field::Situation), "Training");
    EXPECT_EQ(office.person("Ben").text(field::Situation), "In Meeting") << "stored statuses keep their text";
}

TEST_F(RosterEditingTest, TheHistoryLogsCommandFirstRebuildsAMissingLogIndex)
{
    shownBoard();
    // The log index is removed and the choices table made read-only, so that History Logs has both
    // to put right.
    ASSERT_TRUE(QFile::remove(office.path(InIndex)));
    ASSERT_TRUE(QFile::setPermissions(office.path(ChoicesTable), QFile::ReadOwner | QFile::ReadGroup));
    bool rebuiltBeforeTheWindow = false;
    QTimer::singleShot(0, [&] {
        // Checked while the History Logs window is open, which shows that the index was rebuilt
        // before the window appeared.
        rebuiltBeforeTheWindow = QFile::exists(office.path(InIndex));
        // If no modal window is open, nothing is closed here.
        if (QWidget* logs = QApplication::activeModalWidget()) {
            logs->close();
        }
    });
    choose("History Logs");
    EXPECT_TRUE(rebuiltBeforeTheWindow);
    EXPECT_TRUE(QFile::exists(office.path(InIndex)));
    // The command must give the owner write permission on the choices table again, remove its busy
    // cursor and restart the refresh.
    EXPECT_TRUE(QFileInfo(office.path(ChoicesTable)).permission(QFile::WriteOwner));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(refreshing());
}

} // namespace
