#pragma once

#include <QDateEdit>

namespace tarnbeck {

// The editor of a date cell: a date with its calendar that can also hold no date. An empty date
// shows empty and opens its calendar on today; Delete empties the date. The calendar takes the
// keys as it opens.
class DateCellEditor final : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateCellEditor(QWidget* parent = nullptr);

    // An invalid date empties the editor. Loading tells nobody.
    void load(const QDate& date);
    bool isEmpty() const { return m_empty; }

signals:
    // The user chose a date or emptied the editor.
    void valueEdited();
    // The calendar closed on the day the user chose there, with the mouse or the keyboard; the
    // editor shows that day.
    void closedUpOnDate();

protected:
    QString textFromDateTime(const QDateTime& dateTime) const override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setEmpty(bool empty);
    void chosenInCalendar(const QDate& date);

    bool m_empty = false;
    bool m_loading = false;
};

} // namespace tarnbeck
