#pragma once

#include "widgets/LookupComboBox.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QWidget;

namespace tarnbeck {

struct BoardParts;
class BoardViews;

// The status commands: the status menu of nine event titles (the grid's right-button menu), the
// main menu's nine fixed items, ChangeStatus, the event titles read from Choices.dat, the back-at
// drop-down over the RETURN TIME cell, and the two commands that change everyone.
class StatusCommands
{
public:
    StatusCommands(BoardParts& parts, BoardViews& views, QWidget* window);

    QMenu* PopupMenu1() const { return m_popupMenu; }
    // Fills the main menu's "    C&hange Status" with its nine items.
    void fillChangeStatusMenu(QMenu* ChangeStatus1);

    // The title of the status menu's item at `position` (0: the "In" title).
    QString title(int position) const;
    QString inTitle() const { return title(0); }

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
    // The times of BackAt.dat in stored order; the handle is left open.
    QStringList returnTimes();
    void changeEveryone(const QString& question, const QString& from, const QString& to);

    BoardParts& m_parts;
    BoardViews& m_views;
    QMenu* m_popupMenu;
    QList<QAction*> m_statusItems;
    QPointer<LookupComboBox> m_luBackAt;
};

} // namespace tarnbeck
