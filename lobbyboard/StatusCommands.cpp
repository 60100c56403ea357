/*
 * Drives each status change on the board: a right-click popup and a "Change Status" submenu, each
 * listing the event titles, plus two commands that change everyone. Opening either menu records
 * the selected person. Choosing an item then changes that person's status by id, even if the grid
 * cursor moved meanwhile. Every change pauses the timers, commits any open editor and reloads the
 * board. The file also makes the "back at" drop-down editor, filled from the return times table.
 */
#include "lobbyboard/StatusCommands.h"

#include "engine/Table.h"
#include "lobbyboard/BoardParts.h"
#include "lobbyboard/BoardViews.h"
#include "lobbyboard/LobbyTexts.h"
#include "lobbyboard/Tdm1.h"
#include "shared/BoardTables.h"
#include "shared/BoardTexts.h"
#include "shared/EventTitles.h"
#include "shared/Prompter.h"
#include "widgets/BusyCursor.h"
#include "widgets/DataGrid.h"
#include "widgets/GridDelegate.h"
#include "widgets/LookupComboBox.h"
#include "widgets/PersonMenu.h"
#include "widgets/TableModel.h"

#include <QAction>
#include <QMenu>
#include <utility>

namespace tarnbeck {

using namespace board;

namespace {

// Menus show a title exactly: an '&' in it is not a shortcut mark.
QString menuCaption(const QString& title)
{
    // Doubling each ampersand shows it literally: "R&D" becomes "R&&D" and shows as R&D.
    QString caption = title;
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    return caption;
}

// Object names of the popup's items, one per event position, in the order of builtInTitles().
const char* const statusItemNames[EventCount] = {"In2",           "Lunch2",       "InMeeting2",     "AtJobSite2",
                                                 "WithCustomer2", "MedicalSick2", "GoneForTheDay2", "Vacation2",
                                                 "Other2"};
// Object names of the "Change Status" submenu's items, in the same order.
const char* const mainItemNames[EventCount] = {"IN1",           "Lunch1",       "InMeeting1",     "AtJobSite1",
                                               "WithCustomer1", "MedicalSick1", "GoneForTheDay1", "Vacation1",
                                               "Other1"};

} // namespace

StatusCommands::StatusCommands(BoardParts& parts, BoardViews& views, QWidget* window)
    : m_parts(parts), m_views(views), m_popupMenu(new PersonMenu(window))
{
    m_popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    const QStringList titles = builtInTitles();
    for (int i = 0; i < EventCount; ++i) {
        QAction* item = m_popupMenu->addAction(menuCaption(titles.at(i)));
        item->setObjectName(QString::fromLatin1(statusItemNames[i]));
        // The unescaped title is kept in the action's data, and title() reads it back, because the
        // text carries doubled ampersands.
        item->setData(titles.at(i));
        // The window is the connection's context, so the connection ends when the window does.
        QObject::connect(item, &QAction::triggered, window, [this, i] { menuItemChosen(i); });
        m_statusItems << item;
    }
}

PersonMenu* StatusCommands::makeChangeStatusMenu(QWidget* window)
{
    auto* ChangeStatus1 = new PersonMenu(QStringLiteral("    C&hange Status"), window);
    ChangeStatus1->setObjectName(QStringLiteral("ChangeStatus1"));
    const QStringList captions = builtInTitles();
    for (int i = 0; i < EventCount; ++i) {
        QAction* item = ChangeStatus1->addAction(menuCaption(captions.at(i)));
        item->setObjectName(QString::fromLatin1(mainItemNames[i]));
        QObject::connect(item, &QAction::triggered, ChangeStatus1, [this, i] { menuItemChosen(i); });
    }
    // The hint is shown first. Then the person is recorded before the submenu appears, as the
    // popup does in openStatusMenu.
    QObject::connect(ChangeStatus1, &QMenu::aboutToShow, ChangeStatus1, [this, ChangeStatus1] {
        ChangeStatus1Click();
        menuOpening(ChangeStatus1);
    });
    return ChangeStatus1;
}

void StatusCommands::openStatusMenu(QPoint position)
{
    // The person is recorded before popup(), which returns at once while the menu stays up.
    menuOpening(m_popupMenu);
    m_popupMenu->popup(position);
}

std::optional<StatusCommands::MenuPerson> StatusCommands::selectedPerson() const
{
    const TableModel& model = *m_parts.model;
    const int row = m_parts.theGrid->currentIndex().row();
    // No current row, a row past the end, or the grid's new blank row: there is nobody to change.
    if (row < 0 || row >= model.rowCount() || model.isNewRow(row)) {
        return std::nullopt;
    }
    const Record& person = model.record(row);
    return MenuPerson{person.id(), person.text(field::EmpName)};
}

void StatusCommands::menuOpening(PersonMenu* menu)
{
    m_menuOpened = true;
    m_menuPerson = selectedPerson();
    menu->setPerson(m_menuPerson ? m_menuPerson->name : QString());
}

void StatusCommands::menuItemChosen(int position)
{
    // Both fields are cleared whatever happens. An item triggered without a menu opening then
    // falls back to the grid's selected row.
    const bool opened = std::exchange(m_menuOpened, false);
    const std::optional<MenuPerson> person = std::exchange(m_menuPerson, std::nullopt);
    if (opened && !person) {
        return; // the menu opened with nobody selected: nobody is changed
    }
    // When no menu was opened there is no person here, so changeStatusOf uses the grid's selected
    // row.
    changeStatusOf(title(position), person ? std::optional<qint64>(person->id) : std::nullopt);
}

QString StatusCommands::title(int position) const
{
    return m_statusItems.at(position)->data().toString();
}

void StatusCommands::ChangeStatus(const QString& title)
{
    changeStatusOf(title, std::nullopt);
}

void StatusCommands::changeStatusOf(const QString& title, std::optional<qint64> person)
{
    // Does nothing while the server cannot be reached, and leaves the timers alone.
    if (!m_views.serverReached()) {
        return;
    }
    m_parts.timers.pause();
    BusyCursor::show();
    // The open cell editor's text is stored before the record changes.
    m_parts.delegate->commitLiveEditor();
    // With an id the record is fetched again, so it is the person recorded when the menu opened.
    // Without one, the grid's selected row is used.
    const bool found = person ? m_parts.model->fetchRecord(*person) : m_views.cursorOnSelectedRow();
    if (!found) {
        if (person) {
            m_views.reloadBoard(); // the person was removed meanwhile: nobody is changed
        }
        BusyCursor::restoreNormal();
        m_parts.timers.resume();
        return;
    }
    DataGrid& grid = *m_parts.theGrid;
    // Checking in puts the cursor on the name. Any other status puts it on the return time column,
    // ready for the time to be typed.
    const bool checksIn = title == inTitle();
    if (checksIn) {
        m_parts.dm.Check_IN();
    } else {
        m_parts.dm.CollectTheInfo(title);
    }
    BusyCursor::restoreNormal();
    m_views.reloadBoard();
    grid.setCurrentCell(m_parts.model->currentRow(), checksIn ? BoardColumn::Name : BoardColumn::ReturnTime);
    m_parts.timers.resume();
}

void StatusCommands::ChangeStatus1Click()
{
    m_parts.prompter.information(lobby::ChangeStatusHint);
}

void StatusCommands::UpdateEventTitles()
{
    // The choices table is opened, read and closed, and the second database is disconnected. Each
    // popup item then gets the current title as its text and data.
    Table& choices = m_parts.dm.mainTblChoices1;
    choices.open();
    const QStringList titles = EventTitles::read(choices);
    for (int i = 0; i < EventCount; ++i) {
        m_statusItems.at(i)->setText(menuCaption(titles.at(i)));
        m_statusItems.at(i)->setData(titles.at(i));
    }
    choices.close();
    m_parts.dm.TdbDatabase2.disconnect();
}

void StatusCommands::changeEveryone(const QString& question, const QString& from, const QString& to)
{
    // The question comes first. A "No" or an unreachable server leaves everything untouched.
    if (!m_parts.prompter.askYesNo(question) || !m_views.serverReached()) {
        return;
    }
    DataGrid& grid = *m_parts.theGrid;
    m_parts.timers.pause();
    m_parts.delegate->commitLiveEditor();
    BusyCursor::show();
    // The grid stops repainting while every row changes, and starts again after the reload.
    grid.setUpdatesEnabled(false);
    m_parts.dm.changeEveryone(from, to, [this] { m_parts.timers.pause(); });
    m_views.reloadBoard();
    grid.setUpdatesEnabled(true);
    // After the reload the cursor goes to the first row and the first column.
    grid.setCurrentCell(0, grid.firstColumn());
    m_parts.timers.resume();
    BusyCursor::restoreNormal();
}

void StatusCommands::CheckEveryoneOut1Click()
{
    // Everyone "In" becomes GoneForTheDay. The next command does the reverse.
    changeEveryone(lobby::EveryoneOutQuestion, QStringLiteral("In"), GoneForTheDay);
}

void StatusCommands::SignEveryoneCurrentlyGoneForTheDayBackIn1Click()
{
    changeEveryone(lobby::EveryoneInQuestion, GoneForTheDay, QStringLiteral("In"));
}

QWidget* StatusCommands::createBackAtEditor(QWidget* parent)
{
    auto* box = new LookupComboBox(parent);
    box->setObjectName(QStringLiteral("luBackAt"));
    QObject::connect(box, &LookupComboBox::beforeDropDown, box, [this] { luBackAtBeforeDropDown(); });
    QObject::connect(box, &LookupComboBox::droppedDown, box, [this] { luBackAtDropDown(); });
    QObject::connect(box, &LookupComboBox::closedUp, box, [this] { luBackAtCloseUp(); });
    m_luBackAt = box;
    // Typed text is completed from the times before the list was ever opened.
    const bool wasOpen = m_parts.dm.mainTblBackAt.isOpen();
    box->setItems(returnTimes());
    if (!wasOpen) {
        m_parts.dm.mainTblBackAt.close();
    }
    return box;
}

QStringList StatusCommands::returnTimes()
{
    Table& backAt = m_parts.dm.mainTblBackAt;
    backAt.open();
    QStringList times;
    for (const Record& row : backAt.readAll()) {
        times << row.text(field::ReturnTime);
    }
    return times;
}

void StatusCommands::luBackAtBeforeDropDown()
{
    // The list is read again before each drop-down, so return times added since then appear.
    m_luBackAt->setItems(returnTimes());
}

void StatusCommands::luBackAtDropDown()
{
    m_parts.timers.pause();
    m_parts.timers.resume();
}

void StatusCommands::luBackAtCloseUp()
{
    m_parts.delegate->commitLiveEditor();
    m_parts.theGrid->setCurrentCell(m_parts.model->currentRow(), m_parts.theGrid->firstColumn());
    // The table returnTimes opened is closed when the list closes, and the timers resume.
    m_parts.dm.mainTblBackAt.close();
    m_parts.timers.resume();
}

void StatusCommands::closeBackAtAccepting()
{
    // Only a list that is showing is closed, keeping the chosen time.
    if (m_luBackAt != nullptr && m_luBackAt->isDroppedDown()) {
        m_luBackAt->closeUpAccepting();
    }
}

} // namespace tarnbeck
