#pragma once

#include "engine/WriteTransaction.h"
#include "lobbyboard/LogsTexts.h"
#include "lobbyboard/TfrmLogForm.h"
#include "shared/DateTexts.h"
#include "support/LobbyFixture.h"
#include "widgets/PagedTableModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace tarnbeck::test {

using Kind = ScriptedPrompter::Kind;

// The board of a temporary office, from which the receptionist opens the history logs.
class LogsFixture : public LobbyFixture
{
protected:
    TfrmSummary& openBoard()
    {
        TfrmSummary& window = start();
        window.show();
        return window;
    }

    // The item of the board's Tools menu with this caption.
    QAction* toolsItem(const QString& caption)
    {
        for (QAction* top : board.window->menuBar()->actions()) {
            if (top->menu() == nullptr) {
                continue;
            }
            for (QAction* item : top->menu()->actions()) {
                if (item->text() == caption) {
                    return item;
                }
            }
        }
        ADD_FAILURE() << "no menu item " << caption.toStdString();
        return nullptr;
    }

    // Chooses "History Logs" on the board and acts in the logs window while it is open; the window
    // is closed afterwards ("Close") unless `inside` closed it.
    void withLogsWindow(const std::function<void(TfrmLogForm&)>& inside)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* logs = qobject_cast<TfrmLogForm*>(QApplication::activeModalWidget());
            if (logs == nullptr) {
                ADD_FAILURE() << "the logs window did not open";
                return;
            }
            // The window's first activation fills the person list.
            EXPECT_TRUE(QTest::qWaitFor([logs] { return logs->cbxEmp()->currentText() == lobby::logs::SortList; }));
            inside(*logs);
            ran = true;
            if (logs->isVisible()) {
                logs->menuCommand(QStringLiteral("Close"))->trigger();
            }
        });
        toolsItem(QStringLiteral("History Logs"))->trigger();
        EXPECT_TRUE(ran);
    }

    // Appends `count` closed absences of one person in a single transaction.
    void addManyAbsences(const QString& name, int count)
    {
        Database database(office.folder());
        Table log(database, board::EventLogTable);
        log.open();
        WriteTransaction transaction(log.file());
        const QDateTime start(QDate(2026, 11, 2), QTime(8, 0));
        for (int i = 0; i < count; ++i) {
            log.append();
            log.setValue(board::field::Logon, name);
            log.setValue(board::field::Situation, QStringLiteral("Lunch"));
            log.setValue(board::field::Time_Out, start.addSecs(60LL * i));
            log.setValue(board::field::Time_In, start.addSecs(60LL * i + 30));
            log.post();
        }
        transaction.commit();
    }

    // A column of the grid, top to bottom, as shown.
    static QStringList shownColumn(TfrmLogForm& logs, int column = 0)
    {
        QStringList texts;
        QAbstractItemModel* model = logs.theGrid()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            texts << model->index(row, column).data().toString();
        }
        return texts;
    }

    // Clicks a name in the opened person list.
    static void choosePerson(TfrmLogForm& logs, const QString& name)
    {
        QComboBox& list = *logs.cbxEmp();
        const int item = list.findText(name);
        ASSERT_GE(item, 0) << "not in the list: " << name.toStdString();
        list.showPopup();
        QAbstractItemView& view = *list.view();
        const QModelIndex index = view.model()->index(item, 0);
        view.scrollTo(index);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
        QApplication::processEvents();
    }

    // Picks a day in a date picker's calendar (or closes the calendar without a pick) as the user does.
    static void pickInCalendar(QDateEdit& picker, const QDate& day)
    {
        ASSERT_TRUE(picker.isVisible());
        QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(picker.width() - 6, picker.height() / 2));
        QCalendarWidget& calendar = *picker.calendarWidget();
        ASSERT_TRUE(calendar.isVisible()) << "the calendar did not drop down";
        QWidget* days = calendar.findChild<QAbstractItemView*>();
        if (day.isValid()) {
            calendar.setSelectedDate(day);
            QTest::keyClick(days, Qt::Key_Return);
        } else {
            QTest::keyClick(days, Qt::Key_Escape);
        }
        QApplication::processEvents();
    }

    // "  View By Date Range", then the two days (refused when the first is later).
    void chooseRange(TfrmLogForm& logs, const QDate& from, const QDate& to)
    {
        prompter.expect(Kind::Information, lobby::logs::DateRangeSteps);
        if (from.isValid() && to.isValid() && from > to) {
            prompter.expect(Kind::Information, lobby::logs::StartAfterEnd);
        }
        QTest::mouseClick(logs.btnDateRange(), Qt::LeftButton);
        pickInCalendar(*logs.dpDatePicker(), from);
        pickInCalendar(*logs.dpDatePicker2(), to);
    }
};

} // namespace tarnbeck::test
