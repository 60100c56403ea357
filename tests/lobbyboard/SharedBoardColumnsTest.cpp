// The receptionist's board and the individual user's read-only board show their columns from the
// one shared list: same fields in the same order, each with its board's titles.

#include "myboard/ReadOnlyBoard.h"
#include "myboard/SummaryWindow.h"
#include "support/LobbyFixture.h"
#include "widgets/BoardGrid.h"

using namespace tarnbeck;
using namespace tarnbeck::test;

namespace {

// Rebuilds each model column as a GridColumn from its field, its horizontal header title and the
// editable flag of row 0, so the board needs rows, and two people are added; the third value is
// left at 0 and never compared.
QList<GridColumn> shownColumns(const TableModel& model)
{
    QList<GridColumn> columns;
    for (int i = 0; i < model.columnCount(); ++i) {
        columns << GridColumn{model.column(i).field, model.headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(), 0,
                              model.flags(model.index(0, i)).testFlag(Qt::ItemIsEditable)};
    }
    return columns;
}

TEST_F(LobbyFixture, BothBoardsShowTheSharedColumns)
{
    addPerson("Anna");
    addPerson("Ben");
    TfrmSummary& lobby = start();
    // The read-only board is opened on the same folder while the lobby board is running.
    auto readOnly = my::ReadOnlyBoard::open(office.folder(), prompter, {});
    struct Case
    {
        const char* board;
        const TableModel& model;
        BoardGrid::Kind kind;
    };
    // Each board is compared with its own shared list by field, title and editable flag; fields
    // also match the receptionist's list position by position, so both boards show the same fields
    // in the same order.
    for (const Case& c : {Case{"receptionist", *lobby.parts().model, BoardGrid::Kind::Receptionist},
                          Case{"read-only", *readOnly->window().model(), BoardGrid::Kind::ReadOnly}}) {
        SCOPED_TRACE(c.board);
        const QList<GridColumn> shown = shownColumns(c.model);
        const QList<GridColumn> shared = BoardGrid::columns(c.kind);
        ASSERT_EQ(shown.size(), shared.size());
        for (int i = 0; i < shared.size(); ++i) {
            EXPECT_EQ(shown[i].field, shared[i].field);
            EXPECT_EQ(shown[i].title, shared[i].title);
            EXPECT_EQ(shown[i].editable, shared[i].editable);
            EXPECT_EQ(shown[i].field, BoardGrid::columns(BoardGrid::Kind::Receptionist)[i].field);
        }
    }
}

} // namespace
