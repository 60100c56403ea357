/*
 * Renders the history logs window and the report previews by queuing a callback before the board's
 * history commands run. The zero-delay callback acts only if a TfrmLogForm is then the active
 * modal widget. It walks that form through its views, saves a picture of each, and closes the
 * form. withCalendarOpen shows a date picker's calendar where it would drop down and saves it over
 * the logs form.
 */
#include "screens/LogsScreens.h"

#include "lobbyboard/TfrmLogForm.h"
#include "lobbyboard/TfrmSummary.h"
#include "screens/PicturePrompter.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QTimer>

namespace tarnbeck::screens {

namespace {

void withCalendarOpen(PicturePrompter& prompter, TfrmLogForm& logs, QDateEdit& picker, const QString& name)
{
    // The calendar is its own top-level window, placed just under the picker. This lets
    // saveWithPopup paint it at that offset over the logs form. Afterwards it is hidden and
    // pending events are processed before the next step.
    QWidget* calendar = picker.calendarWidget()->window();
    calendar->adjustSize();
    calendar->move(picker.mapToGlobal(QPoint(0, picker.height())));
    calendar->show();
    prompter.saveWithPopup(&logs, calendar, name);
    calendar->hide(); // closing the calendar ends the step
    QApplication::processEvents();
}

} // namespace

void renderHistoryScreens(PicturePrompter& prompter, TfrmSummary& window)
{
    // The zero delay makes the lambda run only once the event loop turns again, after the history
    // commands below have started. The lambda keeps a reference to prompter, so the prompter must
    // outlive it.
    QTimer::singleShot(0, [&prompter] {
        auto* logs = qobject_cast<TfrmLogForm*>(QApplication::activeModalWidget());
        if (logs == nullptr) {
            return;
        }
        // Pending events are handled first so the form has laid itself out before its height is
        // set to 700 and it is grabbed.
        QApplication::processEvents();
        logs->resize(logs->width(), 700);
        prompter.save(logs, QStringLiteral("lobbyboard-history-logs"));
        // Item 2 is passed through the change handler and also set on the combo box, so the rows
        // and the list show the same person.
        logs->cbxEmpChange(logs->cbxEmp()->itemText(2), true);
        logs->cbxEmp()->setCurrentIndex(2);
        prompter.save(logs, QStringLiteral("lobbyboard-history-logs-person"));
        logs->PrintReport1Click();
        logs->btnDateRangeClick();
        // A date a week back is set before the calendar opens, so the calendar opens on that date.
        logs->dpDatePicker()->setDate(QDate::currentDate().addDays(-7));
        withCalendarOpen(prompter, *logs, *logs->dpDatePicker(), QStringLiteral("lobbyboard-history-logs-start-date"));
        prompter.save(logs, QStringLiteral("lobbyboard-history-logs-end-date"));
        logs->dpDatePicker2CloseUp();
        prompter.save(logs, QStringLiteral("lobbyboard-history-logs-date-range"));
        logs->Close1Click();
    });
    window.history().Logs1Click();
    window.history().QuickListReport1Click();
}

} // namespace tarnbeck::screens
