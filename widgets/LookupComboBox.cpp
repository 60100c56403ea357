#include "widgets/LookupComboBox.h"

#include <QAbstractItemView>
#include <QCompleter>

namespace tarnbeck {

LookupComboBox::LookupComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(15);
}

void LookupComboBox::setItems(const QStringList& items)
{
    const QString text = currentText();
    const QSignalBlocker blocker(this);
    clear();
    addItems(items);
    setCurrentIndex(findText(text)); // the list opens on the box's own value, or on nothing
    setEditText(text);
    auto* completer = new QCompleter(items, this);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    setCompleter(completer);
}

void LookupComboBox::showPopup()
{
    emit beforeDropDown();
    {
        const QSignalBlocker blocker(this);
        const QString text = currentText();
        setCurrentIndex(findText(text));
        setEditText(text);
    }
    // Set through the view, so that giving the list the focus highlights nothing of its own.
    view()->setCurrentIndex(model()->index(currentIndex(), modelColumn()));
    QComboBox::showPopup();
    m_droppedDown = true;
    emit droppedDown();
}

void LookupComboBox::hidePopup()
{
    QComboBox::hidePopup();
    if (m_droppedDown) {
        m_droppedDown = false;
        // The list hides before the item clicked (or taken with Enter) becomes the value: the
        // close-up is told once that has happened.
        QMetaObject::invokeMethod(this, &LookupComboBox::finishCloseUp, Qt::QueuedConnection);
    }
}

void LookupComboBox::finishCloseUp()
{
    emit closedUp();
}

void LookupComboBox::closeUpAccepting()
{
    if (!m_droppedDown) {
        return;
    }
    const int highlighted = view()->currentIndex().row();
    if (highlighted >= 0) {
        setCurrentIndex(highlighted);
    }
    hidePopup();
}

} // namespace tarnbeck
