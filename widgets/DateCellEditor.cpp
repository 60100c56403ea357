#include "widgets/DateCellEditor.h"

#include <QCalendarWidget>
#include <QKeyEvent>

namespace tarnbeck {

DateCellEditor::DateCellEditor(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!m_loading) {
            setEmpty(false);
            emit valueEdited();
        }
    });
    // Today chosen in the calendar of an empty date changes no date, yet it is a choice.
    connect(calendarWidget(), &QCalendarWidget::clicked, this, &DateCellEditor::chosenInCalendar);
    connect(calendarWidget(), &QCalendarWidget::activated, this, &DateCellEditor::chosenInCalendar);
    calendarWidget()->window()->installEventFilter(this);
}

bool DateCellEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched == calendarWidget()->window()) {
        calendarWidget()->setFocus(Qt::PopupFocusReason); // the keys go to the calendar as it opens
    }
    return QDateEdit::eventFilter(watched, event);
}

void DateCellEditor::load(const QDate& date)
{
    m_loading = true;
    m_empty = !date.isValid();
    setDate(date.isValid() ? date : QDate::currentDate()); // an empty date's calendar opens on today
    setEmpty(m_empty);
    m_loading = false;
}

void DateCellEditor::setEmpty(bool empty)
{
    if (empty == m_empty && !m_loading) {
        return;
    }
    m_empty = empty;
    setDisplayFormat(displayFormat()); // shows the text again
}

void DateCellEditor::chosenInCalendar(const QDate& date)
{
    if (m_empty && date == this->date()) {
        setEmpty(false);
        emit valueEdited();
    }
    emit closedUpOnDate();
}

QString DateCellEditor::textFromDateTime(const QDateTime& dateTime) const
{
    return m_empty ? QString() : QDateEdit::textFromDateTime(dateTime);
}

void DateCellEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        if (!m_empty) {
            setEmpty(true);
            emit valueEdited();
        }
        return;
    }
    QDateEdit::keyPressEvent(event);
}

} // namespace tarnbeck
