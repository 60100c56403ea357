#pragma once

#include <QMenu>

class QMouseEvent;

namespace tarnbeck {

// A menu of commands for one person: its first line names the person they act on. Only the left
// button (or the keys) chooses an item. A click of another button on the menu closes it, as a
// click outside it does, and such a click only closes it: it is not passed on to what lies beneath.
class PersonMenu final : public QMenu
{
    Q_OBJECT
public:
    explicit PersonMenu(QWidget* parent = nullptr);
    explicit PersonMenu(const QString& title, QWidget* parent = nullptr);

    // Names the person in the first line; with no name there is no first line.
    void setPerson(const QString& name);
    QAction* personLine() const { return m_personLine; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Closes the menu (and the menus it drops from) the way a click outside it does.
    void closeAsFromOutside(QMouseEvent* event);

    QAction* m_personLine;
    QAction* m_personSeparator;
};

} // namespace tarnbeck
