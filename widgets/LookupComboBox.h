#pragma once

#include <QComboBox>

namespace tarnbeck {

// An editable drop-down whose list opens only from its button, completes typed text from the
// list, and tells before it drops down, when it has dropped down and when it closes up.
class LookupComboBox final : public QComboBox
{
    Q_OBJECT
public:
    explicit LookupComboBox(QWidget* parent = nullptr);

    void setItems(const QStringList& items);
    bool isDroppedDown() const { return m_droppedDown; }
    // Closes the list, taking the item it highlights as the value.
    void closeUpAccepting();

    void showPopup() override;
    void hidePopup() override;

signals:
    void beforeDropDown();
    void droppedDown();
    void closedUp();

private:
    bool m_droppedDown = false;
};

} // namespace tarnbeck
