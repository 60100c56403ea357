/*
 * Tests the read-only board's columns, its view filters, the department double click, its cell
 * colours and its timed refresh. The seven people in SetUp spell statuses and departments in mixed
 * case, with apostrophes, and one department only starts with "Sales", so each filter is seen to
 * match exact spellings. Worker changes the office from another process, as a second program
 * would, before a refresh is forced by calling Timer1Timer directly.
 */
#include "myboard/ReadOnlyBoardFixture.h"
#include "myboard/SummaryViews.h"
#include "shared/BoardViewConditions.h"
#include "support/Worker.h"
#include "widgets/BoardGrid.h"

#include <QHeaderView>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;

namespace {

class ReadOnlyBoardViewsTest : public ReadOnlyBoardFixture
{
protected:
    void SetUp() override
    {
        // Anna's "Sales" matches the spellings of Ben and Cleo too. Dev's "sAles" matches only
        // through its own condition, and Finn's "Sales Team" matches neither.
        addPerson("Anna", "In", "Sales");
        addPerson("Ben", "IN", "SALES");
        addPerson("Cleo", "Lunch", "sales");
        addPerson("Dev", "in", "sAles");
        addPerson("Eve", "Vacation", "O'Brien's");
        addPerson("Finn", "In", "Sales Team");
        addPerson("Gus", "Meeting", "o'brien's");
    }

    // Gives the style the views compute for the person's record, without painting anything.
    CellStyle styleOf(const QString& name, int column)
    {
        return board->window().views().theGridCalcCellColors(model().record(rowOf(name)), column);
    }
};

// Both programs show the board's seven columns from one list: same fields in the same order,
// the same titles where the two boards agree, and only the receptionist's board edits in place.
TEST(BoardColumnsTest, BothBoardsShowTheSameSevenColumns)
{
    struct Column
    {
        QString field, receptionistTitle, readOnlyTitle;
    };
    const QList<Column> expected{
        {field::EmpName, "NAME", "NAME"},
        {field::Situation, "STATUS", "STATUS"},
        {field::Back_At, " RETURN  TIME ", "RETURN TIME"},
        {field::Return_Date, "RETURN  DATE", "RETURN  DATE"},
        {field::Job_Site, "NOTES   (double click to open)", "NOTES   (double click to open)"},
        {field::AM_PM, "DEPT", "DEPT"},
        {field::Cell_Phone, "PHONE", "Contact"},
    };
    const QList<GridColumn> receptionist = BoardGrid::columns(BoardGrid::Kind::Receptionist);
    const QList<GridColumn> readOnly = BoardGrid::columns(BoardGrid::Kind::ReadOnly);
    ASSERT_EQ(receptionist.size(), expected.size());
    ASSERT_EQ(readOnly.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].field.toStdString());
        EXPECT_EQ(receptionist[i].field, expected[i].field);
        EXPECT_EQ(readOnly[i].field, expected[i].field);
        EXPECT_EQ(receptionist[i].title, expected[i].receptionistTitle);
        EXPECT_EQ(readOnly[i].title, expected[i].readOnlyTitle);
        EXPECT_FALSE(readOnly[i].editable);
        // On the receptionist board, only the columns from ReturnTime on are editable; the
        // read-only board edits none.
        EXPECT_EQ(receptionist[i].editable, i >= BoardColumn::ReturnTime);
    }
}

TEST(BoardColumnsTest, DepartmentConditionQuotesEachSpelling)
{
    struct Case
    {
        QString department, condition;
    };
    // The department is ORed as given, in upper case, in lower case and with only the first letter
    // capitalised. Each apostrophe is doubled inside the SQL quotes.
    for (const Case& c : {
             Case{"sAles", "AM_PM = 'sAles' OR AM_PM = 'SALES' OR AM_PM = 'sales' OR AM_PM = 'Sales'"},
             Case{"O'Brien's",
                  "AM_PM = 'O''Brien''s' OR AM_PM = 'O''BRIEN''S' OR AM_PM = 'o''brien''s' OR AM_PM = 'O''brien''s'"},
         }) {
        EXPECT_EQ(BoardViewConditions::department(c.department), c.condition);
    }
}

TEST(BoardColumnsTest, TheBoardIsAsHighAsTheRosterNeeds)
{
    // Pins the results for 22 and 23 rows with the same second argument, so any change to the rule
    // shows here.
    EXPECT_EQ(BoardGrid::windowHeight(22, 1080), 596);
    EXPECT_EQ(BoardGrid::windowHeight(23, 1080), 1045);
}

TEST_F(ReadOnlyBoardViewsTest, TheGridShowsTheReadOnlyColumns)
{
    start();
    const QList<GridColumn> columns = BoardGrid::columns(BoardGrid::Kind::ReadOnly);
    for (int i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(model().headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(), columns[i].title);
    }
    // With no view chosen, all seven people are shown in the order they were added.
    EXPECT_EQ(shownNames(), (QStringList{"Anna", "Ben", "Cleo", "Dev", "Eve", "Finn", "Gus"}));
}

TEST_F(ReadOnlyBoardViewsTest, ViewsShowTheirPeople)
{
    struct Case
    {
        const char* view;
        std::function<void(my::SummaryViews&)> choose;
        QString filter; // empty: any
        QStringList names;
        bool outOnly;
    };
    const QList<Case> cases{
        {"in only",
         [](my::SummaryViews& v) { v.WhosINonly1Click(); },
         BoardViewConditions::InOnly,
         {"Anna", "Ben", "Finn"},
         false},
        {"out only",
         [](my::SummaryViews& v) { v.WhosOUT1Click(); },
         BoardViewConditions::OutOnly,
         {"Cleo", "Dev", "Eve", "Gus"},
         true},
        {"everyone",
         [](my::SummaryViews& v) { v.ShowEveryone1Click(); },
         QString(),
         {"Anna", "Ben", "Cleo", "Dev", "Eve", "Finn", "Gus"},
         true},
    };
    my::TfrmSummary& window = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        c.choose(window.views());
        EXPECT_EQ(shownNames(), c.names);
        // The table's filter is compared only for the views that set one.
        if (!c.filter.isEmpty()) {
            EXPECT_EQ(board->window().theGrid()->tableModel()->table().filter(), c.filter);
        }
        EXPECT_EQ(window.views().OutOnly, c.outOnly);
        EXPECT_TRUE(window.Timer1.isActive());
        // Every view change keeps the refresh timer running and moves the cursor to the Name
        // column.
        EXPECT_EQ(window.theGrid()->currentColumn(), BoardColumn::Name);
    }
}

TEST_F(ReadOnlyBoardViewsTest, DoubleClickInDeptShowsThatDepartmentThenEveryone)
{
    struct Case
    {
        QString person;
        int column;
        QStringList names;
    };
    const QStringList everyone{"Anna", "Ben", "Cleo", "Dev", "Eve", "Finn", "Gus"};
    const QList<Case> cases{
        {"Anna", BoardColumn::Dept, {"Anna", "Ben", "Cleo"}}, // not "sAles", not "Sales Team"
        {"Anna", BoardColumn::Name, {"Anna", "Ben", "Cleo"}}, // another column changes no filter
        {"Ben", BoardColumn::Dept, everyone},                 // any DEPT cell while filtered: everyone
        {"Eve", BoardColumn::Dept, {"Eve", "Gus"}},
        {"Eve", BoardColumn::Dept, everyone},
        {"Dev", BoardColumn::Dept, {"Anna", "Ben", "Cleo", "Dev"}},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.person.toStdString() + " column " + std::to_string(c.column));
        doubleClick(c.person, c.column);
        EXPECT_EQ(shownNames(), c.names);
    }
    // A fresh board on the same office starts in the out-only view, before any department double
    // click.
    start().views().WhosOUT1Click();
    doubleClick("Cleo", BoardColumn::Dept);
    EXPECT_EQ(shownNames(), everyone) << "a double click in DEPT ends the out-only view";
    // Aqua is Cleo's colour in the everyone view; the out-only view gives her teal.
    EXPECT_EQ(styleOf("Cleo", BoardColumn::Name).background, QColor(0, 255, 255)) << "no longer the out-only colours";
}

TEST_F(ReadOnlyBoardViewsTest, ColoursAreFixedByTheLiteralInTexts)
{
    // With no view chosen, In statuses get silver and the others aqua. The out-only view uses
    // yellow text on teal. Notes cells have point size 8, the other cases 0, and every cell is
    // bold.
    const QColor silver(192, 192, 192), aqua(0, 255, 255), teal(0, 128, 128), yellow(255, 255, 0);
    struct Case
    {
        QString person;
        int column;
        QColor background, text;
        int pointSize;
    };
    my::TfrmSummary& window = start();
    for (const Case& c :
         {Case{"Anna", BoardColumn::Name, silver, Qt::black, 0}, Case{"Ben", BoardColumn::Status, silver, Qt::black, 0},
          Case{"Dev", BoardColumn::Name, aqua, Qt::black, 0}, Case{"Cleo", BoardColumn::Notes, aqua, Qt::black, 8}}) {
        SCOPED_TRACE(c.person.toStdString());
        const CellStyle style = styleOf(c.person, c.column);
        EXPECT_EQ(style.background, c.background);
        EXPECT_EQ(style.text, c.text);
        EXPECT_EQ(style.pointSize, c.pointSize);
        EXPECT_TRUE(style.bold);
    }
    window.views().WhosOUT1Click();
    for (const int column : {BoardColumn::Name, BoardColumn::Notes}) {
        const CellStyle style = styleOf("Cleo", column);
        EXPECT_EQ(style.background, teal);
        EXPECT_EQ(style.text, yellow);
        EXPECT_TRUE(style.bold);
    }
    window.views().WhosINonly1Click();
    EXPECT_EQ(styleOf("Anna", BoardColumn::Name).background, silver) << "the in view keeps the status colours";
}

TEST_F(ReadOnlyBoardViewsTest, RefreshShowsAnotherProgramsChange)
{
    struct Case
    {
        const char* view;
        bool filtered;
        int rowAfterRefresh;
    };
    // After a refresh, the everyone view keeps the cursor on row 2, while the in-only view comes
    // back with it on row 0.
    for (const Case& c : {Case{"everyone", false, 2}, Case{"in only", true, 0}}) {
        SCOPED_TRACE(c.view);
        my::TfrmSummary& window = start();
        EXPECT_EQ(window.Timer1.interval(), 20000);
        if (c.filtered) {
            window.views().WhosINonly1Click();
        }
        window.theGrid()->setCurrentCell(2, BoardColumn::Name);
        const QString note = QStringLiteral("At the bank, %1").arg(c.view);
        // Another process posts a new note on Anna's row, so only a real reread can show it.
        Worker other({"post", office.folder(), "Anna", field::Job_Site, note});
        ASSERT_EQ(other.finish(), 0) << other.errors().toStdString();
        window.Timer1Timer();
        EXPECT_EQ(model().record(rowOf("Anna")).text(field::Job_Site), note);
        EXPECT_EQ(window.theGrid()->currentIndex().row(), c.rowAfterRefresh);
        // The board is closed before the next case opens a new one on the same office.
        board.reset();
    }
}

TEST_F(ReadOnlyBoardViewsTest, ARefreshThatFailsIsTriedAgainSilently)
{
    my::TfrmSummary& window = start();
    window.views().WhosINonly1Click();
    const QString aside = QStringLiteral("aside.ind");
    // Without the names index the refresh fails. No box is shown, and the timer stays active, so
    // the next tick tries again.
    ASSERT_TRUE(office.rename(NamesIndex, aside));
    window.Timer1Timer(); // the view cannot be opened again without its index: nothing is said
    EXPECT_TRUE(prompter.shown().isEmpty());
    ASSERT_TRUE(office.rename(aside, NamesIndex));
    Worker other({"post", office.folder(), "Ben", field::Situation, "Lunch"});
    ASSERT_EQ(other.finish(), 0) << other.errors().toStdString();
    window.Timer1Timer();
    // After the index is back, the retry shows Ben's change: he is at Lunch and no longer in the
    // in-only view.
    EXPECT_EQ(shownNames(), (QStringList{"Anna", "Finn"}));
    EXPECT_TRUE(window.Timer1.isActive());
}

} // namespace
