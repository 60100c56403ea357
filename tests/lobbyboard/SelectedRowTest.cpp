// Every command acts on the person whose row the receptionist sees selected, even when another
// program changed or removed that row since the board last read it.

#include "lobbyboard/LobbyTexts.h"
#include "shared/BoardTexts.h"
#include "support/LobbyFixture.h"
#include "support/Worker.h"
#include "widgets/PersonMenu.h"

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;

namespace {

// Three people with the statuses "In", "Lunch" and GoneForTheDay, so the not-In view filters and a
// change to one of them is easy to tell from the others.
class SelectedRowTest : public LobbyFixture
{
protected:
    void SetUp() override
    {
        addPerson("Anna", "In");
        addPerson("Cleo", "Lunch");
        addPerson("Dev", GoneForTheDay);
    }

    // Another program on the folder, run to its end.
    void otherProgram(const QStringList& arguments)
    {
        Worker worker(arguments);
        ASSERT_EQ(worker.finish(), 0) << worker.errors().toStdString();
    }

    // Counts the event log rows whose Logon field equals the name; each status written is expected
    // to add one.
    int logRowsOf(const QString& name)
    {
        int count = 0;
        for (const Record& row : office.logRows()) {
            count += row.text(field::Logon) == name ? 1 : 0;
        }
        return count;
    }
};

TEST_F(SelectedRowTest, AStatusChosenForAPersonWhoLeftTheViewIsWrittenOntoThatPerson)
{
    TfrmSummary& window = start();
    window.show();
    // The not-In view shows Cleo and Dev only; Dev is selected first so the later right-click has
    // to move the selection.
    window.views().WhosNotIn1Click();
    ASSERT_EQ(shownNames(), (QStringList{"Cleo", "Dev"}));
    selectPerson("Dev");

    // Cleo becomes "In" behind the board's back, so a reread would drop her from this view; the
    // board still shows her row.
    otherProgram({"post", office.folder(), "Cleo", field::Situation, "In"});
    rightClickPerson("Cleo");
    EXPECT_EQ(window.theGrid()->currentIndex().row(), rowOf("Cleo"));
    // Lunch is written onto Cleo with Back_At "?" and one log row, and the model's current row
    // must still be Cleo afterwards.
    chooseFromStatusMenu(1); // Lunch

    EXPECT_EQ(office.person("Cleo").text(field::Situation), "Lunch");
    EXPECT_EQ(office.person("Cleo").text(field::Back_At), "?");
    EXPECT_EQ(logRowsOf("Cleo"), 1);
    EXPECT_EQ(office.person("Dev").text(field::Situation), GoneForTheDay) << "nobody else is touched";
    EXPECT_EQ(office.person("Dev").text(field::Back_At), "");
    EXPECT_EQ(logRowsOf("Dev"), 0);
    EXPECT_EQ(window.parts().model->record(window.theGrid()->currentIndex().row()).text(field::EmpName), "Cleo");
}

TEST_F(SelectedRowTest, APersonRemovedMeanwhileIsNotChangedAndNobodyElseIs)
{
    TfrmSummary& window = start();
    window.show();
    selectPerson("Anna");
    // Cleo is deleted while the board still shows her row; the status chosen for that row must
    // write nothing, recreate no row and leave the others unchanged, after which the board rereads
    // and Timer1 is still running.
    otherProgram({"delete", office.folder(), "Cleo"});
    rightClickPerson("Cleo");
    chooseFromStatusMenu(2); // In Meeting

    EXPECT_EQ(office.people().size(), 2u) << "no row comes back";
    EXPECT_EQ(office.person("Anna").text(field::Situation), "In");
    EXPECT_EQ(office.person("Dev").text(field::Situation), GoneForTheDay);
    EXPECT_TRUE(office.logRows().empty());
    EXPECT_EQ(shownNames(), (QStringList{"Anna", "Dev"})) << "the board reads the rows again";
    EXPECT_TRUE(window.parts().timers.Timer1.isActive());
}

TEST_F(SelectedRowTest, ARightClickBelowTheLastRowOpensNoMenu)
{
    TfrmSummary& window = start();
    // The window is tall enough to leave space inside the viewport below the third and last row
    // (index 2); the right-click 30 pixels under it hits no row.
    window.resize(900, 600);
    window.show();
    DataGrid& grid = *window.theGrid();
    const QRect last = grid.visualRect(grid.model()->index(2, 0));
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, QPoint(last.center().x(), last.bottom() + 30));
    EXPECT_FALSE(window.commands().PopupMenu1()->isVisible());
}

} // namespace

namespace {

// The status menus name the person they act on, and act on nobody else: a click on the board while
// one is open only closes it.
class StatusMenuPersonTest : public SelectedRowTest
{
protected:
    // Starts the board at a fixed size and waits until it is exposed, so cell rectangles and menu
    // positions are real screen positions.
    TfrmSummary& startShown()
    {
        TfrmSummary& window = start();
        window.resize(900, 600);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return window;
    }

    // The centre of the person's name cell, in viewport coordinates.
    QPoint nameCellOf(const QString& name)
    {
        DataGrid& grid = *board.window->theGrid();
        return grid.visualRect(grid.model()->index(rowOf(name), BoardColumn::Name)).center();
    }

    // The setup's statuses unchanged and no log row: what each test in this group expects after a
    // click that must do nothing.
    void expectNothingWritten()
    {
        EXPECT_TRUE(office.logRows().empty());
        EXPECT_EQ(office.person("Anna").text(field::Situation), "In");
        EXPECT_EQ(office.person("Cleo").text(field::Situation), "Lunch");
        EXPECT_EQ(office.person("Dev").text(field::Situation), GoneForTheDay);
    }
};

TEST_F(StatusMenuPersonTest, AClickOnAnotherRowWhileTheStatusMenuIsOpenOnlyClosesIt)
{
    TfrmSummary& window = startShown();
    DataGrid& grid = *window.theGrid();
    PersonMenu& menu = *window.commands().PopupMenu1();
    // Both buttons in turn; each pass reopens the menu on Anna, since the previous pass closed it.
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::LeftButton}) {
        SCOPED_TRACE(button == Qt::RightButton ? "right" : "left");
        rightClickPerson("Anna");
        ASSERT_TRUE(menu.isVisible());
        EXPECT_TRUE(menu.personLine()->isVisible());
        EXPECT_EQ(menu.personLine()->text(), "Anna") << "the menu names the person it acts on";
        const QPoint dev = nameCellOf("Dev");
        // The menu's geometry is in global coordinates, so Dev's cell is mapped to global first;
        // the click must land on the board, not on the menu.
        ASSERT_FALSE(menu.geometry().contains(grid.viewport()->mapToGlobal(dev))) << "a row beside the menu";

        clickThroughWindow(*grid.viewport(), dev, button);
        EXPECT_FALSE(menu.isVisible()) << "the click closes the menu, and opens none";
        EXPECT_EQ(selectedPerson(), "Anna") << "and goes no further";
        expectNothingWritten();
    }
}

TEST_F(StatusMenuPersonTest, ARightClickOnTheOpenChangeStatusMenuOverTheBoardChangesNobody)
{
    TfrmSummary& window = startShown();
    selectPerson("Cleo");
    QMenuBar& bar = *window.menuBar();
    // Entry 1 is "    C&hange Status"; clicking it shows the scripted hint and drops down a
    // PersonMenu named for the selected person.
    QAction* top = window.mainMenuItems().at(1);
    auto* dropDown = qobject_cast<PersonMenu*>(top->menu());
    ASSERT_NE(dropDown, nullptr);
    prompter.expect(ScriptedPrompter::Kind::Information, lobby::ChangeStatusHint);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(top).center());
    ASSERT_TRUE(QTest::qWaitFor([dropDown] { return dropDown->isVisible(); }));
    EXPECT_EQ(dropDown->personLine()->text(), "Cleo") << "the menu names the person it acts on";

    // The receptionist right-clicks a name that the dropped-down menu covers: its "In Meeting".
    QAction* meeting = dropDown->findChild<QAction*>(QStringLiteral("InMeeting1"));
    ASSERT_NE(meeting, nullptr);
    // The right-click lands on the dropped-down menu's In Meeting item; it closes the menu and
    // must neither change anyone nor move the selection.
    clickThroughWindow(*dropDown, dropDown->actionGeometry(meeting).center(), Qt::RightButton);
    EXPECT_FALSE(dropDown->isVisible());
    expectNothingWritten();
    EXPECT_EQ(selectedPerson(), "Cleo");
    EXPECT_TRUE(prompter.scriptDone());
}

TEST_F(StatusMenuPersonTest, AnItemActsOnThePersonNamedWhenTheMenuOpenedWhateverTheBoardReadMeanwhile)
{
    TfrmSummary& window = startShown();
    rightClickPerson("Cleo");
    ASSERT_EQ(window.commands().PopupMenu1()->personLine()->text(), "Cleo");
    // While the menu is open another program adds a person above Cleo and renames Anna to sort
    // below her; the refresh reads the rows in their new order.
    otherProgram({"add", office.folder(), "Aaron", "AARON", "In"});
    otherProgram({"post", office.folder(), "Anna", field::EmpName, "Zoe"});
    // Timer1Timer is called directly to refresh now; the rows are reread in the new order Aaron,
    // Cleo, Dev, Zoe, so Cleo's row number changes.
    window.Timer1Timer();
    ASSERT_EQ(shownNames(), (QStringList{"Aaron", "Cleo", "Dev", "Zoe"}));
    selectPerson("Dev"); // and the selection moves, as a key press would move it

    // In Meeting goes to Cleo, named when the menu opened, not to Dev, who is now selected;
    // exactly one log row is written.
    chooseFromStatusMenu(2); // In Meeting
    EXPECT_EQ(office.person("Cleo").text(field::Situation), "In Meeting");
    EXPECT_EQ(logRowsOf("Cleo"), 1);
    EXPECT_EQ(office.person("Dev").text(field::Situation), GoneForTheDay);
    EXPECT_EQ(office.person("Aaron").text(field::Situation), "In");
    EXPECT_EQ(office.person("Zoe").text(field::Situation), "In");
    EXPECT_EQ(office.logRows().size(), 1u);
}

TEST_F(StatusMenuPersonTest, AnItemForAPersonRemovedWhileTheMenuWasOpenChangesNobody)
{
    TfrmSummary& window = startShown();
    rightClickPerson("Cleo");
    // Cleo is deleted and the refresh drops her row while the menu named for her is still open;
    // Lunch then writes nothing.
    otherProgram({"delete", office.folder(), "Cleo"});
    window.Timer1Timer();
    chooseFromStatusMenu(1); // Lunch
    EXPECT_TRUE(office.logRows().empty());
    EXPECT_EQ(office.person("Anna").text(field::Situation), "In");
    EXPECT_EQ(office.person("Dev").text(field::Situation), GoneForTheDay);
}

} // namespace
