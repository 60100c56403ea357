#pragma once

#include <QComboBox>

namespace tarnbeck {

// An editable drop-down whose list opens only from its button, completes typed text from the
// list, and tells before it drops down, when it has dropped down and when it closes up. The list
// opens on the item that matches the box's text (none when nothing matches), and it tells of the
// close-up only once an item chosen from the list is the box's value.
class LookupComboBox final : public QComboBox
{
    Q_OBJECT
public:
    explicit LookupComboBox(QWidget* parent = nullptr);

    // The items of the list; the box's text stays as it is.
    void setItems(const QStringList& items);
    bool isDroppedDown() const { return m_droppedDown; }
    // Closes the list, taking the item it highlights as the value.
    void closeUpAccepting();

    void showPopup() override;
    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void beforeDropDown();
    void droppedDown();
    void closedUp();

private:
    void finishCloseUp();
    // Up, Down, Page Up and Page Down while the list is closed move the grid that holds the box
    // from row to row, as in any other cell; they never step through the list. True when handled.
    bool passRowKey(QKeyEvent* event);

    bool m_droppedDown = false;
};

} // namespace tarnbeck
