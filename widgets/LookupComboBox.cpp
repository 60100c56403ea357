#include "widgets/LookupComboBox.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace tarnbeck {

LookupComboBox::LookupComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(15);
    lineEdit()->installEventFilter(this);
}

bool LookupComboBox::passRowKey(QKeyEvent* event)
{
    const int key = event->key();
    if (m_droppedDown ||
        (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_PageUp && key != Qt::Key_PageDown)) {
        return false;
    }
    for (QWidget* holder = parentWidget(); holder != nullptr; holder = holder->parentWidget()) {
        if (auto* view = qobject_cast<QAbstractItemView*>(holder)) {
            QKeyEvent copy(event->type(), key, event->modifiers(), event->text());
            QCoreApplication::sendEvent(view, &copy);
            break;
        }
    }
    return true; // outside a grid the key does nothing: the list opens only from its button
}

void LookupComboBox::keyPressEvent(QKeyEvent* event)
{
    if (!passRowKey(event)) {
        QComboBox::keyPressEvent(event);
    }
}

bool LookupComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress && passRowKey(static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QComboBox::eventFilter(watched, event);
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
