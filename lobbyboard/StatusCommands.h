#pragma once

#include "widgets/LookupComboBox.h"
#include "widgets/PersonMenu.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace tarnbeck {

struct BoardParts;
class BoardViews;

// The status commands: the status menu of nine event titles (the grid's right-button menu), the
// main menu's nine fixed items, ChangeStatus, the event titles read from Choices.dat, the back-at
// drop-down over the RETURN TIME cell, and the two commands that change everyone. An item chosen
// from either menu acts on the person whose row was selected when the menu opened, whom the
// menu's first line names.
class StatusCommands
{
public:
    StatusCommands(BoardParts& parts, BoardViews& views, QWidget* window);

    PersonMenu* PopupMenu1() const { return m_popupMenu; }
    // The status menu's item at `position` (0: the "In" title).
    QAction* statusItem(int position) const { return m_statusItems.at(position); }
    // Opens the status menu at `position` (screen) for the person on the selected row.
    void openStatusMenu(QPoint position);
    // The main menu's "    C&hange Status" with its nine items.
    PersonMenu* makeChangeStatusMenu(QWidget* window);

    // The title of the status menu's item at `position` (0: the "In" title).
    QString title(int position) const;
    QString inTitle() const { return title(0); }

    // Changes the status of the person on the selected row.
    void ChangeStatus(const QString& title);
    // The main-menu item at `position` (IN1Click ... Other1Click) and the status-menu item at the same place.
    void mainMenuItemClick(int position) { ChangeStatus(title(position)); }
    void ChangeStatus1Click();
    void UpdateEventTitles();
    void CheckEveryoneOut1Click();
    void SignEveryoneCurrentlyGoneForTheDayBackIn1Click();

    // The back-at drop-down, made as the editor of the RETURN TIME cell.
    QWidget* createBackAtEditor(QWidget* parent);
    LookupComboBox* luBackAt() const { return m_luBackAt; }
    void luBackAtBeforeDropDown();
    void luBackAtDropDown();
    void luBackAtCloseUp();
    // Closes the list if it is open, taking the value it shows.
    void closeBackAtAccepting();

private:
    // A person as a menu found them: the row's identity and the name shown.
    struct MenuPerson
    {
        qint64 id;
        QString name;
    };
    std::optional<MenuPerson> selectedPerson() const;
    // A menu is opening: it names the selected person, on whom its item will act.
    void menuOpening(PersonMenu* menu);
    // An item of a menu was chosen: it acts on the person the menu named as it opened.
    void menuItemChosen(int position);
    // `person`: a row's identity; none: the selected row.
    void changeStatusOf(const QString& title, std::optional<qint64> person);
    // The times of BackAt.dat in stored order; the handle is left open.
    QStringList returnTimes();
    void changeEveryone(const QString& question, const QString& from, const QString& to);

    BoardParts& m_parts;
    BoardViews& m_views;
    PersonMenu* m_popupMenu;
    QList<QAction*> m_statusItems;
    bool m_menuOpened = false;              // a menu opened and no item of it acted yet
    std::optional<MenuPerson> m_menuPerson; // named by the menu last opened, until an item acts
    QPointer<LookupComboBox> m_luBackAt;
};

} // namespace tarnbeck
