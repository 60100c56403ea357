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
    setEditText(text);
    auto* completer = new QCompleter(items, this);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    setCompleter(completer);
}

void LookupComboBox::showPopup()
{
    emit beforeDropDown();
    QComboBox::showPopup();
    m_droppedDown = true;
    emit droppedDown();
}

void LookupComboBox::hidePopup()
{
    QComboBox::hidePopup();
    if (m_droppedDown) {
        m_droppedDown = false;
        emit closedUp();
    }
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
