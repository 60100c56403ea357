/*
 * Fixture for the read-only board. It builds a roster, opens the board with scripted boxes and
 * records each close callback's argument in closedWith. The helpers find people through the grid's
 * table model in display order, so rowOf and cellCentre follow whatever view the board shows.
 * doubleClick sends real mouse events to the viewport. A test may call start again: it replaces
 * the board and returns the new window.
 */
#pragma once

#include "engine/Database.h"
#include "engine/Table.h"
#include "myboard/ReadOnlyBoard.h"
#include "myboard/SummaryWindow.h"
#include "shared/BoardTables.h"
#include "support/ScriptedPrompter.h"
#include "support/TempOffice.h"
#include "widgets/DataGrid.h"
#include "widgets/TableModel.h"

#include <QTest>
#include <gtest/gtest.h>

namespace tarnbeck::test {

// The read-only board on a temporary office, with scripted boxes.
class ReadOnlyBoardFixture : public ::testing::Test
{
protected:
    // A person is added without a login. A non-empty department is then written into AM_PM by
    // locating the row by name; an empty department leaves AM_PM as addPerson set it.
    void addPerson(const QString& name, const QString& status, const QString& department = QString(),
                   const QString& notes = QString())
    {
        office.addPerson(name, QString(), status, notes);
        if (!department.isEmpty()) {
            Database database(office.folder());
            Table roster(database, board::InOutTable);
            roster.open();
            roster.locate(board::field::EmpName, name);
            roster.edit();
            roster.setValue(board::field::AM_PM, department);
            roster.post();
        }
    }

    my::TfrmSummary& start()
    {
        // The callback records each close's argument, so tests can check how the board was closed.
        board =
            my::ReadOnlyBoard::open(office.folder(), prompter, [this](bool ending) { closedWith.push_back(ending); });
        return board->window();
    }

    TableModel& model() { return *board->window().model(); }

    // The names on the board, top to bottom.
    QStringList shownNames()
    {
        QStringList names;
        for (int row = 0; row < model().rowCount(); ++row) {
            names << model().record(row).text(board::field::EmpName);
        }
        return names;
    }

    // Gives -1 when the name is not among the shown rows.
    int rowOf(const QString& name) { return int(shownNames().indexOf(name)); }

    QPoint cellCentre(const QString& name, int column)
    {
        DataGrid& grid = *board->window().theGrid();
        // Centre of the cell in viewport coordinates, which is where mouse events on the viewport
        // are placed.
        return grid.visualRect(model().index(rowOf(name), column)).center();
    }

    // A real double click on a person's cell, as the user makes it.
    void doubleClick(const QString& name, int column)
    {
        // The assert returns from this helper only, but it stops a click on row -1 for someone who
        // is not shown.
        ASSERT_GE(rowOf(name), 0) << "not on the board: " << name.toStdString();
        QWidget* viewport = board->window().theGrid()->viewport();
        // A single click first makes the cell current, then the double click follows on the same
        // point.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(name, column));
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, cellCentre(name, column));
    }

    TempOffice office;
    ScriptedPrompter prompter;
    std::unique_ptr<my::ReadOnlyBoard> board;
    std::vector<bool> closedWith;
};

} // namespace tarnbeck::test
