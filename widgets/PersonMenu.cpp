#include "widgets/PersonMenu.h"

#include <QMouseEvent>

namespace tarnbeck {

PersonMenu::PersonMenu(QWidget* parent) : PersonMenu(QString(), parent) {}

PersonMenu::PersonMenu(const QString& title, QWidget* parent)
    : QMenu(title, parent), m_personLine(addAction(QString())), m_personSeparator(addSeparator())
{
    m_personLine->setEnabled(false);
    QFont bold = font();
    bold.setBold(true);
    m_personLine->setFont(bold);
    setPerson(QString());
}

void PersonMenu::setPerson(const QString& name)
{
    QString caption = name;
    caption.replace(QLatin1Char('&'), QLatin1String("&&")); // the name as it is, '&' included
    m_personLine->setText(caption);
    m_personLine->setVisible(!name.isEmpty());
    m_personSeparator->setVisible(!name.isEmpty());
}

void PersonMenu::closeAsFromOutside(QMouseEvent* event)
{
    setAttribute(Qt::WA_NoMouseReplay);
    // Far from this menu and from the menu bar it may drop from, which would take a click on it.
    const QPointF outside(-100000, -100000);
    QMouseEvent away(event->type(), outside, mapToGlobal(outside), event->button(), event->buttons(),
                     event->modifiers(), event->pointingDevice());
    QMenu::mousePressEvent(&away);
    event->accept();
}

void PersonMenu::mousePressEvent(QMouseEvent* event)
{
    if (!rect().contains(event->position().toPoint())) {
        setAttribute(Qt::WA_NoMouseReplay); // the menu closes; the click goes no further
        QMenu::mousePressEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        closeAsFromOutside(event);
        return;
    }
    QMenu::mousePressEvent(event);
}

void PersonMenu::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept(); // only the left button chooses
        return;
    }
    QMenu::mouseReleaseEvent(event);
}

} // namespace tarnbeck
