// Rows started and deleted from the grid's keyboard, as any data-aware grid lets a user do.

#include "support/LobbyFixture.h"
#include "widgets/DataGrid.h"

#include <QApplication>
#include <QLineEdit>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;
using Kind = ScriptedPrompter::Kind;

namespace {

// Three people, Cleo last in name order, plus one history row for Ben, so deleting Ben can be
// shown to keep the log.
class GridRowsTest : public LobbyFixture
{
protected:
    void SetUp() override
    {
        addPerson("Anna");
        addPerson("Ben");
        addPerson("Cleo", "Lunch");
        office.addAbsence("Ben", "Lunch", QDateTime(QDate(2026, 12, 1), QTime(12, 0)),
                          QDateTime(QDate(2026, 12, 1), QTime(13, 0)));
    }

    // Shows the window, makes it active and focuses the grid so QTest key clicks reach it; start()
    // must have run first.
    DataGrid& shownGrid()
    {
        board.window->show();
        QApplication::setActiveWindow(board.window.get());
        board.window->theGrid()->setFocus();
        return *board.window->theGrid();
    }
};

TEST_F(GridRowsTest, DeletingARowFromTheKeyboardAsksFirst)
{
    start();
    DataGrid& grid = shownGrid();
    selectPerson("Ben");
    // The third argument is the scripted answer to the DeleteRowQuestion box: false is Cancel,
    // here, and true is OK.
    prompter.expect(Kind::OkCancel, DataGrid::DeleteRowQuestion, false);
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(office.people().size(), 3u) << "Cancel keeps the row";

    prompter.expect(Kind::OkCancel, DataGrid::DeleteRowQuestion, true);
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(shownNames(), (QStringList{"Anna", "Cleo"}));
    EXPECT_EQ(office.people().size(), 2u);
    EXPECT_EQ(office.logRows().size(), 1u) << "the history stays";
}

TEST_F(GridRowsTest, ANewRowLeftEmptyIsDropped)
{
    start();
    DataGrid& grid = shownGrid();
    selectPerson("Cleo");
    // Down from the last row appends an empty row, at index 3.
    QTest::keyClick(&grid, Qt::Key_Down); // past the last row: a new row
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(grid.currentIndex().row(), 3);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.model()->rowCount(), 3) << "left by the keys";

    // Insert also starts an empty row, which the refresh must not store.
    QTest::keyClick(&grid, Qt::Key_Insert);
    EXPECT_EQ(grid.model()->rowCount(), 4);
    board.window->Timer1Timer();
    EXPECT_EQ(office.people().size(), 3u) << "the refresh stores no empty row";

    QTest::keyClick(&grid, Qt::Key_Insert);
    // Moving the focus to another widget leaves the grid, which drops the empty row; processEvents
    // delivers the focus change.
    QLineEdit elsewhere(board.window.get());
    elsewhere.show();
    elsewhere.setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.model()->rowCount(), 3) << "left by the focus";
    EXPECT_EQ(office.people().size(), 3u);
    EXPECT_EQ(shownNames(), (QStringList{"Anna", "Ben", "Cleo"}));
}

} // namespace

namespace {

// Ben's note is stored before start and is long enough to wrap; only the Notes column answers
// ToolTipRole, with the whole text.
TEST_F(GridRowsTest, ALongNoteWrapsInItsCellAndShowsWholeAsATooltip)
{
    const QString note = QStringLiteral("Visiting the Harbour Street site, then the depot; back by four");
    {
        Database database(office.folder());
        Table roster(database, InOutTable);
        roster.open();
        ASSERT_TRUE(roster.locate(field::EmpName, QStringLiteral("Ben")));
        roster.edit();
        roster.setValue(field::Job_Site, note);
        roster.post();
    }
    start();
    DataGrid& grid = shownGrid();
    EXPECT_TRUE(grid.wordWrap());
    EXPECT_EQ(grid.model()->index(rowOf("Ben"), BoardColumn::Notes).data(Qt::ToolTipRole).toString(), note);
    EXPECT_FALSE(grid.model()->index(rowOf("Ben"), BoardColumn::Name).data(Qt::ToolTipRole).isValid());
}

} // namespace
