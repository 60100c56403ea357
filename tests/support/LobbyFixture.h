#pragma once

#include "engine/Table.h"
#include "lobbyboard/LobbyBoard.h"
#include "lobbyboard/Tdm1.h"
#include "lobbyboard/TfrmSummary.h"
#include "shared/BoardTables.h"
#include "support/FakeClock.h"
#include "support/FakeWindowFinder.h"
#include "support/ScriptedPrompter.h"
#include "support/TempOffice.h"
#include "widgets/DataGrid.h"
#include "widgets/TableModel.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

namespace tarnbeck::test {

// A receptionist's board on a temporary office, with scripted boxes, a fake clock (a Wednesday)
// and no other program's windows.
class LobbyFixture : public ::testing::Test
{
protected:
    explicit LobbyFixture(OfficeHome home = OfficeHome::Folder) : office(home) {}

    void addPerson(const QString& name, const QString& status = QStringLiteral("In"),
                   const QString& department = QString())
    {
        office.addPerson(name, QString(), status);
        if (!department.isEmpty()) {
            Database database(office.folder());
            Table roster(database, board::InOutTable);
            roster.open();
            roster.last();
            roster.edit();
            roster.setValue(board::field::AM_PM, department);
            roster.post();
        }
    }

    TfrmSummary& start()
    {
        board = LobbyBoard::start(services());
        EXPECT_TRUE(board) << "the board did not start";
        return *board.window;
    }

    LobbyServices services() { return {prompter, finder, clock, office.folder(), settingsPath}; }

    // The names on the board, top to bottom.
    QStringList shownNames()
    {
        QStringList names;
        TableModel& model = *board.window->parts().model;
        for (int row = 0; row < model.rowCount(); ++row) {
            names << model.record(row).text(board::field::EmpName);
        }
        return names;
    }

    void selectPerson(const QString& name, int column = 0)
    {
        TableModel& model = *board.window->parts().model;
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.record(row).text(board::field::EmpName) == name) {
                board.window->theGrid()->setCurrentCell(row, column);
                return;
            }
        }
        ADD_FAILURE() << "not on the board: " << name.toStdString();
    }

    // The grid row where a person is shown; -1 when not shown.
    int rowOf(const QString& name)
    {
        TableModel& model = *board.window->parts().model;
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.record(row).text(board::field::EmpName) == name) {
                return row;
            }
        }
        return -1;
    }

    // A real click of the right mouse button on a person's cell, as the receptionist makes it.
    void rightClickPerson(const QString& name, int column = 0) { clickPerson(name, column, Qt::RightButton); }

    // A real click on a person's cell.
    void clickPerson(const QString& name, int column = 0, Qt::MouseButton button = Qt::LeftButton)
    {
        DataGrid& grid = *board.window->theGrid();
        const int row = rowOf(name);
        ASSERT_GE(row, 0) << "not on the board: " << name.toStdString();
        const QPoint where = grid.visualRect(grid.model()->index(row, column)).center();
        QTest::mouseClick(grid.viewport(), button, {}, where);
    }

    // Keys typed as the user types them: each one to whatever has the focus when it is pressed.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "nothing has the focus";
        QTest::keyClick(focus, key, modifiers);
    }
    static void type(const QString& text)
    {
        for (const QChar character : text) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr) << "nothing has the focus";
            QTest::keyClick(focus, character.toLatin1());
        }
    }

    // The person on the row the board shows selected, and the person its row marker stands beside.
    QString selectedPerson()
    {
        const int row = board.window->theGrid()->currentIndex().row();
        return row >= 0 ? board.window->parts().model->record(row).text(board::field::EmpName) : QString();
    }
    QString markedPerson()
    {
        TableModel& model = *board.window->parts().model;
        const int row = model.currentRow();
        EXPECT_EQ(model.headerData(row, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("\u25B6"));
        return row >= 0 ? model.record(row).text(board::field::EmpName) : QString();
    }

    // A click on an item of the open status menu.
    void chooseFromStatusMenu(int position)
    {
        QMenu* menu = board.window->commands().PopupMenu1();
        ASSERT_TRUE(menu->isVisible()) << "the status menu is not open";
        QAction* item = board.window->commands().statusItem(position);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }

    // A click at a point of a widget that goes through the window system, as a real click does:
    // while a menu is open, the menu sees it first.
    static void clickThroughWindow(QWidget& widget, QPoint at, Qt::MouseButton button)
    {
        QWidget& top = *widget.window();
        ASSERT_NE(top.windowHandle(), nullptr);
        QTest::mouseClick(top.windowHandle(), button, {}, widget.mapTo(&top, at));
        QApplication::processEvents(); // what a closing menu passes on arrives posted
    }

    Table& roster() { return board.dm->mainTblInOut1; }

    // Clicks a menu of the board's menu bar, then one of its entries, with the mouse.
    void clickMenu(const QString& menuTitle, const QString& entry)
    {
        QMenuBar& bar = *board.window->menuBar();
        QMenu* menu = nullptr;
        for (QAction* top : bar.actions()) {
            if (top->text() == menuTitle && top->menu() != nullptr) {
                menu = top->menu();
                QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(top).center());
            }
        }
        ASSERT_NE(menu, nullptr) << "no menu " << menuTitle.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); })) << "the menu did not open";
        for (QAction* item : menu->actions()) {
            if (item->text() == entry) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                return;
            }
        }
        ADD_FAILURE() << "no entry " << entry.toStdString() << " in " << menuTitle.toStdString();
    }

    // The entry of the board's menus with exactly this text (the first, when two menus have it).
    QAction* menuEntry(const QString& text)
    {
        for (QAction* action : board.window->findChildren<QAction*>()) {
            if (action->text() == text) {
                return action;
            }
        }
        ADD_FAILURE() << "no menu entry " << text.toStdString();
        return new QAction(board.window.get());
    }

    TempOffice office;
    ScriptedPrompter prompter;
    FakeWindowFinder finder;
    FakeClock clock{QDateTime(QDate(2026, 12, 9), QTime(10, 0))};
    QString settingsPath = office.path(QStringLiteral("ScreenOptions.ini"));
    LobbyBoard board;
};

} // namespace tarnbeck::test
