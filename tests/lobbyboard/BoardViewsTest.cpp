/*
 * Drives the board window's views through its BoardViews object and checks what the grid then
 * lists, how it paints cells and what reaches the office data. The fixture seeds six people whose
 * statuses and departments differ only in letter case, by a quote or by a longer word, so the
 * filters' matching rules show in the names shownNames() returns. Each test calls start() to get
 * the TfrmSummary window, then acts through view handlers, grid keys and mouse events. Timer1Timer
 * and Timer2Timer are called directly, in place of waiting for the refresh and posting timers.
 * Stored values are read back through the office helper, apart from the window's model.
 */
#include "lobbyboard/BoardViews.h"

#include "engine/Query.h"
#include "lobbyboard/LobbyTexts.h"
#include "lobbyboard/TfrmSearch.h"
#include "support/LobbyFixture.h"
#include "widgets/BoardColors.h"
#include "widgets/GridDelegate.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyleOptionComboBox>
#include <QTest>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;
using Kind = ScriptedPrompter::Kind;

namespace {

// Seeds the roster only; the window is not started here, so a test can still change stored data or
// settings before it calls start().
class BoardViewsTest : public LobbyFixture
{
protected:
    void SetUp() override
    {
        // Anna, Ben and Cleo share one department written in three letter cases, and Finn's "Sales
        // Team" merely starts with it, so the department filter can be shown to match the whole
        // word whatever the case.
        addPerson("Anna", "In", "Sales");
        // "IN" beside "In" shows the in view matching statuses whatever their case.
        addPerson("Ben", "IN", "SALES");
        addPerson("Cleo", "Lunch", "sales");
        addPerson("Dev", "Present", "Service");
        // Eve's department holds an apostrophe, which the department filter must match like any
        // other text.
        addPerson("Eve", "Vacation", "O'Brien's");
        addPerson("Finn", "In", "Sales Team");
    }

    // The name's position in shownNames() is used as the model row, so the name must be among the
    // rows the current view shows.
    CellStyle styleOf(const QString& name, int column)
    {
        TableModel& model = *board.window->parts().model;
        return board.window->views().theGridCalcCellColors(model.record(int(shownNames().indexOf(name))), column);
    }

    // Writes the first row of the choices table through a database handle of its own; the board
    // paints a row as in when its status equals this first title, as the tests below show.
    void setFirstTitle(const QString& title)
    {
        Database database(office.folder());
        Table choices(database, ChoicesTable);
        choices.open();
        choices.edit();
        choices.setValue(field::EventName, title);
        choices.post();
    }
};

// The views compare statuses with fixed in texts, not with the configurable first title: once the
// title is "Present", the in view still lists only In and IN, and Dev still counts as out.
TEST_F(BoardViewsTest, ViewsFilterTheBoardByTheLiteralInTexts)
{
    setFirstTitle("Present");
    TfrmSummary& window = start();
    BoardViews& views = window.views();
    EXPECT_EQ(shownNames(), (QStringList{"Anna", "Ben", "Cleo", "Dev", "Eve", "Finn"}));

    // The out view keeps everyone whose status is not an in text: Lunch, Present and Vacation,
    // giving Cleo, Dev and Eve.
    views.WhosNotIn1Click();
    EXPECT_EQ(shownNames(), (QStringList{"Cleo", "Dev", "Eve"}));
    EXPECT_TRUE(window.parts().OutViewActive);
    EXPECT_EQ(styleOf("Dev", 0).background, QColor(0, 128, 128)) << "the out view paints every cell teal";
    EXPECT_EQ(styleOf("Dev", 0).text, QColor(255, 255, 0));

    // Leaving the out view clears OutViewActive, which is what turns the teal painting off.
    views.ShowOnlyWhosIn1Click();
    EXPECT_EQ(shownNames(), (QStringList{"Anna", "Ben", "Finn"})) << "\"Present\" is not one of the literal texts";
    EXPECT_FALSE(window.parts().OutViewActive);

    // Back to everyone restarts the refresh timer Timer1; from here only the colours depend on the
    // first title.
    views.ShowEveryone1Click();
    EXPECT_EQ(shownNames().size(), 6);
    EXPECT_TRUE(window.parts().timers.Timer1.isActive());
    // With the first title "Present", only Dev is painted as in.
    EXPECT_EQ(styleOf("Dev", 0).background, QColor(192, 192, 192));
    // Anna's "In" no longer matches the first title, so she gets the out background, the cyan Cleo
    // has in the next test.
    EXPECT_EQ(styleOf("Anna", 0).background, QColor(0, 255, 255));
}

// Colours are read from a BoardColors written to the settings file; GetColors rereads them, so a
// change written there shows only after that call.
TEST_F(BoardViewsTest, ColoursComeFromTheComputersSettingsOrTheDefaults)
{
    start();
    // Cleo is out, so her column 1 has the highlight background, here the default because no
    // settings have been written yet.
    EXPECT_EQ(styleOf("Cleo", 1).background, QColor(0, 255, 255));
    EXPECT_EQ(styleOf("Anna", 1).background, QColor(192, 192, 192)) << "\"In\" is the first title";
    EXPECT_EQ(styleOf("Anna", 1).text, QColor(0, 0, 0));
    // Column 4 is the notes column, drawn at 8 points.
    EXPECT_EQ(styleOf("Anna", 4).pointSize, 8) << "notes are smaller";

    BoardColors chosen;
    chosen.HighlightBrushColor = QColor(255, 0, 0);
    chosen.HighlightFontColor = QColor(0, 0, 128);
    // Writes only the two highlight colours; the in background is left at its default.
    chosen.write(settingsPath);
    board.window->views().GetColors();
    EXPECT_EQ(styleOf("Cleo", 1).background, QColor(255, 0, 0));
    // The in row's grey background is untouched by the highlight settings, while its text takes
    // the chosen highlight font colour.
    EXPECT_EQ(styleOf("Anna", 1).background, QColor(192, 192, 192));
    EXPECT_EQ(styleOf("Anna", 1).text, QColor(0, 0, 128));
    EXPECT_EQ(styleOf("Anna", 4).text, QColor(0, 0, 0)) << "notes are black whatever the text colour";
    EXPECT_TRUE(styleOf("Anna", 4).bold);
    // Pins the integer toStored gives for the default highlight colour, so the stored form of a
    // colour cannot drift unnoticed.
    EXPECT_EQ(BoardColors::toStored(QColor(0, 255, 255)), 16776960);
}

// A double click in DEPT toggles: from the everyone view it filters to the clicked department, and
// from any filtered view it goes back to everyone; it also starts Timer2 and leaves the out view.
TEST_F(BoardViewsTest, DoubleClickingADepartmentShowsItAndAgainShowsEveryone)
{
    TfrmSummary& window = start();
    selectPerson("Anna", BoardColumn::Dept);
    window.views().theGridDblClick();
    EXPECT_EQ(shownNames(), (QStringList{"Anna", "Ben", "Cleo"})) << "Sales, SALES and sales; not Sales Team";
    EXPECT_TRUE(window.parts().timers.Timer2.isActive());
    EXPECT_FALSE(window.parts().OutViewActive);

    // The board is filtered already, so this double click shows everyone again whichever
    // department it lands on.
    selectPerson("Ben", BoardColumn::Dept);
    window.views().theGridDblClick();
    EXPECT_EQ(shownNames().size(), 6);

    selectPerson("Eve", BoardColumn::Dept);
    window.views().theGridDblClick();
    EXPECT_EQ(shownNames(), QStringList{"Eve"}) << "a department with a quote filters like any other";

    // The in view counts as filtered, so the first double click in DEPT afterwards returns to
    // everyone instead of filtering to Sales.
    window.views().ShowOnlyWhosIn1Click();
    selectPerson("Anna", BoardColumn::Dept);
    window.views().theGridDblClick();
    EXPECT_EQ(shownNames().size(), 6) << "from any view, a double click in DEPT shows everyone";

    selectPerson("Anna", BoardColumn::Phone);
    window.views().theGridDblClick();
    EXPECT_EQ(shownNames().size(), 6) << "other columns change no view";
}

// Status cells take no typing: a key other than a bare modifier brings up the NoEntriesInStatus
// box, scripted here on the prompter, while Ctrl alone brings none.
TEST_F(BoardViewsTest, KeysInStatusAreRefusedAndNotesArePostedFiveSecondsAfterTheLastKey)
{
    TfrmSummary& window = start();
    BoardTimers& timers = window.parts().timers;
    selectPerson("Anna", BoardColumn::Status);
    prompter.expect(Kind::Information, lobby::NoEntriesInStatus);
    window.views().theGridKeyDown(Qt::Key_Down, Qt::NoModifier);
    window.views().theGridKeyDown(Qt::Key_Control, Qt::ControlModifier); // no box for Ctrl
    // A refused key leaves the refresh timer running.
    EXPECT_TRUE(timers.Timer1.isActive());

    selectPerson("Anna", BoardColumn::Notes);
    // A key in Notes stops the refresh and starts the posting timer, so no refresh runs while the
    // note is being typed.
    window.views().theGridKeyDown(Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(timers.Timer1.isActive());
    EXPECT_TRUE(timers.Timer2.isActive());
    TableModel& model = *window.parts().model;
    // The edit lands in the model at once but reaches the stored row only when the posting timer
    // fires.
    ASSERT_TRUE(model.setData(model.index(model.currentRow(), BoardColumn::Notes), "At the bank", Qt::EditRole));
    EXPECT_EQ(office.person("Anna").text(field::Job_Site), "") << "not posted before the posting timer";

    // Firing the posting timer by hand writes the note, stops Timer2 and starts Timer1 again.
    window.Timer2Timer();
    EXPECT_EQ(office.person("Anna").text(field::Job_Site), "At the bank");
    EXPECT_FALSE(timers.Timer2.isActive());
    EXPECT_TRUE(timers.Timer1.isActive());
}

// A write through a separate Database handle plays the part of another copy of the program;
// Timer1Timer rereads the table and applies the current view's filter again.
TEST_F(BoardViewsTest, TheRefreshShowsOtherProgramsChanges)
{
    TfrmSummary& window = start();
    window.views().WhosNotIn1Click();
    EXPECT_EQ(shownNames(), (QStringList{"Cleo", "Dev", "Eve"}));
    {
        // The block ends the other handle's life, and its posted change with it, before the
        // refresh runs.
        Database otherProgram(office.folder());
        Table other(otherProgram, InOutTable);
        other.open();
        ASSERT_TRUE(other.locate(field::EmpName, QStringLiteral("Anna")));
        other.edit();
        other.setValue(field::Situation, QStringLiteral("Lunch"));
        other.post();
    }
    window.Timer1Timer();
    // Anna is now at Lunch, so she joins the out view in name order ahead of Cleo.
    EXPECT_EQ(shownNames(), (QStringList{"Anna", "Cleo", "Dev", "Eve"})) << "the view keeps its filter";
}

// TfrmSearch moves the current record to the first name starting with the typed text, whatever its
// case ("c" finds Cleo), and selects the rest of that name in its box, so further typing replaces
// only that rest.
TEST_F(BoardViewsTest, SearchMovesToTheFirstNameStartingWithTheTypedText)
{
    TfrmSummary& window = start();
    TfrmSearch search(*window.parts().model, *window.theGrid(), &window);
    search.searchFor(QStringLiteral("c"));
    EXPECT_EQ(roster().text(field::EmpName), "Cleo");
    EXPECT_EQ(search.searchBox()->selectedText(), "leo");
    search.searchFor(QStringLiteral("Fi"));
    EXPECT_EQ(roster().text(field::EmpName), "Finn");
    // With no name starting with "Zed" the current record stays on the previous match.
    search.searchFor(QStringLiteral("Zed"));
    EXPECT_EQ(roster().text(field::EmpName), "Finn") << "no match: the board stays";
}

TEST_F(BoardViewsTest, TheRightButtonMakesTheRowCurrentAndOpensTheStatusMenuBesideThePointer)
{
    // statusMenuPosition moves the pointer 55 right and 20 down: (300, 200) gives (355, 220).
    EXPECT_EQ(BoardViews::statusMenuPosition(QPoint(300, 200)), QPoint(355, 220));
    TfrmSummary& window = start();
    // The window must be shown for visualRect and the mouse click to work on real geometry.
    window.show();
    DataGrid& grid = *window.theGrid();
    // Row 2 in name order is Cleo, the row the right click is expected to make current.
    const QRect cell = grid.visualRect(window.parts().model->index(2, BoardColumn::Name));
    QTest::mouseClick(grid.viewport(), Qt::RightButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(roster().text(field::EmpName), "Cleo");
    QMenu* menu = window.commands().PopupMenu1();
    EXPECT_TRUE(menu->isVisible());
    // The live menu sits at the same offset from the clicked point, in global coordinates.
    EXPECT_EQ(menu->pos(), grid.viewport()->mapToGlobal(cell.center()) + QPoint(55, 20));
    // Hides the popup so it stays open into no later test.
    menu->hide();
}

} // namespace

namespace {

// Typing into the live editor of the current cell behaves like theGridKeyDown: the refresh stops
// and the posting timer holds the text until it fires.
TEST_F(BoardViewsTest, TypingIntoTheNotesCellIsPostedByThePostingTimer)
{
    TfrmSummary& window = start();
    window.show();
    selectPerson("Anna", BoardColumn::Notes);
    // The delegate keeps an editor open on the current cell, so keys go to that editor rather than
    // to the grid.
    QWidget* editor = window.parts().delegate->liveEditor();
    ASSERT_NE(editor, nullptr) << "the editor is always shown on the current cell";
    QTest::keyClicks(editor, QStringLiteral("Back at 3"));
    EXPECT_FALSE(window.parts().timers.Timer1.isActive());
    EXPECT_TRUE(window.parts().timers.Timer2.isActive());
    EXPECT_EQ(office.person("Anna").text(field::Job_Site), "");

    window.Timer2Timer();
    EXPECT_EQ(office.person("Anna").text(field::Job_Site), "Back at 3");
    EXPECT_TRUE(window.parts().timers.Timer1.isActive());

    // After the refused key in Status the Down arrow still moves the current record, here from
    // Anna to Ben.
    selectPerson("Anna", BoardColumn::Status);
    prompter.expect(Kind::Information, lobby::NoEntriesInStatus);
    QTest::keyClick(window.theGrid(), Qt::Key_Down);
    EXPECT_EQ(roster().text(field::EmpName), "Ben") << "after the box the arrow still moves on";
}

} // namespace

namespace {

// Each key goes into the row at once, so Escape must take back only the cell it is pressed in.
TEST_F(BoardViewsTest, EscapeTakesBackOnlyTheCellItIsPressedIn)
{
    TfrmSummary& window = start();
    window.show();
    // AM_PM is the field behind the DEPT column, read before any typing to compare after Escape.
    const QString department = office.person("Anna").text(field::AM_PM);
    selectPerson("Anna", BoardColumn::Notes);
    // The note is typed first and left pending in the row.
    QTest::keyClicks(window.parts().delegate->liveEditor(), QStringLiteral("Back at 3"));
    selectPerson("Anna", BoardColumn::Dept);
    QWidget* editor = window.parts().delegate->liveEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Zed"));
    // Escape restores only the DEPT cell; the posting timer then writes the row with the note kept
    // and the department unchanged.
    QTest::keyClick(editor, Qt::Key_Escape);
    window.Timer2Timer();
    EXPECT_EQ(office.person("Anna").text(field::Job_Site), "Back at 3");
    EXPECT_EQ(office.person("Anna").text(field::AM_PM), department);
}

} // namespace

namespace {

// The Dept editor covers the cell, so the double click lands on the editor; it still filters to
// Sales as a double click on the cell does.
TEST_F(BoardViewsTest, ADoubleClickInsideTheDepartmentEditorFiltersToo)
{
    TfrmSummary& window = start();
    window.show();
    selectPerson("Anna", BoardColumn::Dept);
    QWidget* editor = window.parts().delegate->liveEditor();
    ASSERT_NE(editor, nullptr);
    QTest::mouseDClick(editor, Qt::LeftButton);
    EXPECT_EQ(shownNames(), (QStringList{"Anna", "Ben", "Cleo"}));
}

} // namespace

namespace {

// Moving the current cell through every column, an empty date among them, stores nothing; only a
// real change to the date is written.
TEST_F(BoardViewsTest, PassingThroughCellsWritesNothing)
{
    TfrmSummary& window = start();
    window.show();
    for (const int column : {BoardColumn::ReturnTime, BoardColumn::ReturnDate, BoardColumn::Notes, BoardColumn::Dept,
                             BoardColumn::Phone, BoardColumn::Name}) {
        selectPerson("Anna", column);
    }
    selectPerson("Ben", BoardColumn::ReturnDate);
    selectPerson("Cleo", BoardColumn::Name);
    // Timer1Timer also posts a pending edit, as the date change below shows, so any stray write
    // from passing through would appear here.
    window.Timer1Timer();
    EXPECT_TRUE(office.person("Anna").value(field::Return_Date).isNull());
    EXPECT_TRUE(office.person("Ben").value(field::Return_Date).isNull());
    EXPECT_EQ(office.person("Anna").text(field::Back_At), "");

    selectPerson("Ben", BoardColumn::ReturnDate);
    auto* dateEditor = qobject_cast<QDateEdit*>(window.parts().delegate->liveEditor());
    // Ben's return date is empty, yet the delegate still offers a QDateEdit for it.
    ASSERT_NE(dateEditor, nullptr) << "an empty date is edited as a date";
    const QDate chosen = QDate::currentDate().addDays(5); // not today, where an empty date's editor stands
    dateEditor->setDate(chosen);
    window.Timer1Timer();
    EXPECT_EQ(office.person("Ben").value(field::Return_Date).toDate(), chosen);
}

} // namespace

namespace {

// An empty return date shows blank text in its QDateEdit, and its calendar popup opens on today;
// looking at the calendar and closing it with Escape leaves the field null after a refresh.
TEST_F(BoardViewsTest, AnEmptyDateOpensItsCalendarOnTodayAndDeleteEmptiesADate)
{
    TfrmSummary& window = start();
    window.show();
    // The window must be active for the popup calendar and the key clicks to reach their widgets.
    QApplication::setActiveWindow(&window);
    selectPerson("Ben", BoardColumn::ReturnDate);
    auto* editor = qobject_cast<QDateEdit*>(window.parts().delegate->liveEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().trimmed(), "") << "an empty date shows empty";
    ASSERT_TRUE(editor->calendarPopup());
    // Builds a combo-box style option from the editor so the style reports where the drop-down
    // arrow sits, and the click can land on it.
    QStyleOptionComboBox option;
    option.initFrom(editor);
    option.editable = true;
    option.frame = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow = editor->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, editor);
    QTest::mouseClick(editor, Qt::LeftButton, {}, arrow.center());
    ASSERT_NE(editor->calendarWidget(), nullptr);
    EXPECT_TRUE(editor->calendarWidget()->isVisible());
    EXPECT_EQ(editor->calendarWidget()->selectedDate(), QDate::currentDate());
    QTest::keyClick(editor->calendarWidget(), Qt::Key_Escape);
    window.Timer1Timer();
    EXPECT_TRUE(office.person("Ben").value(field::Return_Date).isNull()) << "only looking writes nothing";

    // Cleo is out until a date: Delete empties it.
    selectPerson("Cleo", BoardColumn::ReturnDate);
    editor = qobject_cast<QDateEdit*>(window.parts().delegate->liveEditor());
    ASSERT_NE(editor, nullptr);
    const QDate chosen = QDate::currentDate().addDays(5); // not today, where an empty date's editor stands
    editor->setDate(chosen);
    window.Timer1Timer();
    ASSERT_EQ(office.person("Cleo").value(field::Return_Date).toDate(), chosen);
    // Delete clears both the editor's text and its date; the next refresh stores a null date.
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->text().trimmed(), "");
    window.Timer1Timer();
    EXPECT_TRUE(office.person("Cleo").value(field::Return_Date).isNull());
}

// Cleo's return date is stored before start, so her cell's editor opens on a full date; the editor
// must be no narrower than its size hint and end inside the grid's viewport.
TEST_F(BoardViewsTest, TheReturnDateEditorShowsTheWholeDate)
{
    {
        Database database(office.folder());
        Table roster(database, InOutTable);
        roster.open();
        ASSERT_TRUE(roster.locate(field::EmpName, "Cleo"));
        roster.edit();
        roster.setValue(field::Return_Date, QDate(2026, 12, 13));
        roster.post();
    }
    TfrmSummary& window = start();
    // A fixed window size gives the grid a known width to check the editor against.
    window.resize(1000, 600);
    window.show();
    QApplication::setActiveWindow(&window);
    // clickPerson clicks the cell, unlike selectPerson, so the editor's geometry follows a real
    // click.
    clickPerson("Cleo", BoardColumn::ReturnDate);
    auto* editor = qobject_cast<QDateEdit*>(window.parts().delegate->liveEditor());
    ASSERT_NE(editor, nullptr);
    ASSERT_FALSE(editor->text().trimmed().isEmpty());
    EXPECT_GE(editor->width(), editor->sizeHint().width()) << "cut: " << editor->text().toStdString();
    EXPECT_LE(editor->geometry().right(), window.theGrid()->viewport()->width()) << "and inside the grid";
}

} // namespace
