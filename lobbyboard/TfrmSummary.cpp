/*
 * Builds and runs the receptionist's main window. One BoardParts record, holding the data module,
 * prompter, grid, model, delegate and timers, is shared by the views, status commands, editor
 * commands and history commands, and the window wires grid events and menu items to them. The
 * constructor builds the grid and menus, and then FormCreate opens the tables; the first show
 * sizes the window and starts Timer1. Timer1 refreshes the roster and Timer2 posts a pending edit,
 * while the shutdown timer, the end of the session and closing the window each store a pending
 * edit before the tables close.
 */
#include "lobbyboard/TfrmSummary.h"

#include "engine/EngineError.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "lobbyboard/GuidePages.h"
#include "lobbyboard/LobbyTexts.h"
#include "lobbyboard/Tdm1.h"
#include "lobbyboard/TfrmAboutBox.h"
#include "lobbyboard/WelcomePanel.h"
#include "shared/LogIndexRepair.h"
#include "shared/Prompter.h"
#include "shared/ReadOnlyOffice.h"
#include "widgets/BusyCursor.h"
#include "widgets/DataGrid.h"
#include "widgets/GridDelegate.h"
#include "widgets/GridLayoutSettings.h"
#include "widgets/PersonMenu.h"
#include "widgets/ScreenFit.h"
#include "widgets/ServerAwayNotice.h"
#include "widgets/TableModel.h"
#include "widgets/WindowAnnouncer.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace tarnbeck {

// Members are built in declaration order, so m_commands does not yet exist when m_views is built;
// the lambda reads it only when it is called. m_layout needs the grid from buildGrid, and
// FormCreate runs last because it sets the grid read-only and reads colours into the views.
TfrmSummary::TfrmSummary(Tdm1& dm, Prompter& prompter, const QString& settingsPath, QWidget* parent)
    : QMainWindow(parent), m_parts{dm,      prompter, settingsPath, {},    nullptr, nullptr,
                                   nullptr, nullptr,  false,        false, false},
      m_views(m_parts, [this] { return m_commands.inTitle(); }), m_commands(m_parts, m_views, this),
      m_editors(m_parts, m_views, m_commands, this), m_history(m_parts, m_views, this)
{
    m_history.CheckIndexes = [this] { CheckIndexes(); };
    setObjectName(QStringLiteral("frmSummary"));
    setWindowTitle(lobby::MainWindowCaption);
    setFont(QFont(QStringLiteral("Arial"), 8));
    resize(891, 550);
    buildGrid();
    m_layout = new GridLayoutSettings(*this, *m_parts.theGrid, settingsPath);
    buildMenus();
    connect(&m_parts.timers.Timer1, &QTimer::timeout, this, &TfrmSummary::Timer1Timer);
    connect(&m_parts.timers.Timer2, &QTimer::timeout, this, &TfrmSummary::Timer2Timer);
    connect(&m_parts.timers.TimerShutDown, &QTimer::timeout, this, &TfrmSummary::TimerShutDownTimer);
    // The shutdown timer starts at creation, while Timer1 starts only once the window is first
    // shown.
    m_parts.timers.TimerShutDown.start();
    FormCreate();
}

TfrmSummary::~TfrmSummary()
{
    // The grid calls back into the views and commands while it is torn down: it goes first.
    delete takeCentralWidget();
}

void TfrmSummary::buildGrid()
{
    auto* stack = new QStackedWidget(this);
    m_stack = stack;
    m_parts.theGrid = new DataGrid(stack);
    m_parts.theGrid->setObjectName(QStringLiteral("theGrid"));
    // The model reads the roster table, and its cell colours come from the views' colour callback.
    m_parts.model = new TableModel(m_parts.dm.mainTblInOut1, BoardGrid::columns(BoardGrid::Kind::Receptionist), this);
    m_parts.model->setCellStyle(
        [this](const Record& row, int column) { return m_views.theGridCalcCellColors(row, column); });
    m_parts.theGrid->setTableModel(m_parts.model);
    m_parts.delegate = new GridDelegate(m_parts.theGrid);
    // Only the return time column gets an editor from the status commands; this factory returns
    // nullptr for every other column.
    m_parts.delegate->editorFactory = [this](QWidget* parent, int column) -> QWidget* {
        return column == BoardColumn::ReturnTime ? m_commands.createBackAtEditor(parent) : nullptr;
    };
    auto keys = [this](QKeyEvent* event) {
        m_views.theGridKeyDown(event->key(), event->modifiers());
        return false;
    };
    // The same key lambda goes to both the grid and the delegate, so theGridKeyDown sees keys from
    // both.
    m_parts.theGrid->keyFilter = keys;
    m_parts.delegate->keyFilter = keys;
    m_parts.theGrid->doubleClicked = [this] { m_views.theGridDblClick(); };
    m_parts.theGrid->deleteRowRequested = [this] { m_views.deleteSelectedRow(); };
    m_parts.delegate->editorDoubleClicked = [this] { m_views.theGridDblClick(); };
    m_parts.theGrid->rightButtonPressed = [this](QPoint pointer) {
        m_commands.openStatusMenu(BoardViews::statusMenuPosition(pointer));
    };
    m_parts.theGrid->setItemDelegate(m_parts.delegate);
    m_views.setUpGrid();

    m_welcome = new WelcomePanel(stack);
    m_welcome->logsClicked = [this] { Logs1Click(); };
    connect(m_welcome->closeButton(), &QPushButton::clicked, this, &TfrmSummary::Button1Click);
    // The grid is added first, so it stays the stack's current page until the welcome panel is
    // chosen.
    stack->addWidget(m_parts.theGrid);
    stack->addWidget(m_welcome);
    auto* central = new QWidget(this);
    m_serverAway = std::make_unique<ServerAwayNotice>(central, statusBar());
    m_parts.serverAway = m_serverAway.get();
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_serverAway->banner());
    // The server-away banner sits above the stack, and the stretch of 1 gives the stack all the
    // remaining height.
    column->addWidget(stack, 1);
    setCentralWidget(central);
}

void TfrmSummary::buildMenus()
{
    QMenuBar* bar = menuBar();
    // Each top-level item goes through add, so showMainMenuItems can hide or show all of them at
    // once.
    auto add = [this](QAction* action) {
        m_topLevel << action;
        return action;
    };
    connect(add(bar->addAction(QStringLiteral("E&xit"))), &QAction::triggered, this, &TfrmSummary::Exit1Click);

    add(bar->addMenu(m_commands.makeChangeStatusMenu(this)));

    QMenu* names = bar->addMenu(QStringLiteral("    Add / Remove Names"));
    add(names->menuAction());
    connect(names->addAction(QStringLiteral("  - &Add Names")), &QAction::triggered, this,
            [this] { m_editors.Add1Click(); });
    connect(names->addAction(QStringLiteral("  - &Remove Name")), &QAction::triggered, this,
            [this] { m_editors.Delete1Click(); });
    names->addSeparator();
    connect(names->addAction(QStringLiteral("  - &Edit Names")), &QAction::triggered, this,
            [this] { m_editors.EditNames1Click(); });

    QMenu* tools = bar->addMenu(QStringLiteral("    &Tools"));
    add(tools->menuAction());
    connect(tools->addAction(QStringLiteral("History Logs")), &QAction::triggered, this, &TfrmSummary::Logs1Click);
    tools->addSeparator();
    connect(tools->addAction(QStringLiteral("Event Titles")), &QAction::triggered, this,
            [this] { m_editors.EventList1Click(); });
    connect(tools->addAction(QStringLiteral("Quick List Report")), &QAction::triggered, this,
            [this] { m_history.QuickListReport1Click(); });
    tools->addSeparator();
    connect(tools->addAction(QStringLiteral("- Change Everyone  \"In\"  to  \"Gone For The Day\"")),
            &QAction::triggered, this, [this] { m_commands.CheckEveryoneOut1Click(); });
    connect(tools->addAction(QStringLiteral("- Change Everyone  \"Gone For The Day\"  to  \"In\"")),
            &QAction::triggered, this, [this] { m_commands.SignEveryoneCurrentlyGoneForTheDayBackIn1Click(); });
    tools->addSeparator();
    connect(tools->addAction(QStringLiteral("Moving To A New Server ?")), &QAction::triggered, this,
            &TfrmSummary::MovingtoaNewServer2Click);
    tools->addSeparator();
    connect(tools->addAction(QStringLiteral("Fix My Program")), &QAction::triggered, this,
            &TfrmSummary::FixMyProgram1Click);

    QMenu* views = bar->addMenu(QStringLiteral("      &Views"));
    add(views->menuAction());
    connect(views->addAction(QStringLiteral("Show Out Only")), &QAction::triggered, this,
            [this] { m_views.WhosNotIn1Click(); });
    connect(views->addAction(QStringLiteral("Show IN Only")), &QAction::triggered, this,
            [this] { m_views.ShowOnlyWhosIn1Click(); });
    connect(views->addAction(QStringLiteral("Show A Selected Dept Only")), &QAction::triggered, this,
            [this] { m_views.ShowThisDept1Click(); });
    connect(views->addAction(QStringLiteral("Show All Departments !")), &QAction::triggered, this,
            [this] { m_views.ShowAllDepartments1Click(); });
    connect(views->addAction(QStringLiteral("Show Everyone !")), &QAction::triggered, this,
            [this] { m_views.ShowEveryone1Click(); });
    views->addSeparator();
    connect(views->addAction(QStringLiteral("-  Arrange Columns")), &QAction::triggered, this,
            [this] { m_views.MoveAColumn1Click(); });
    connect(views->addAction(QStringLiteral("- Change Screen Colors")), &QAction::triggered, this,
            [this] { m_views.ChangeScreenColors1Click(this); });

    QAction* search = add(bar->addAction(QStringLiteral("    &Search ( F4 )")));
    search->setShortcut(QKeySequence(Qt::Key_F4));
    // With an application-wide shortcut, F4 triggers the search while any window of the program is
    // active; the action is also added to the window itself.
    search->setShortcutContext(Qt::ApplicationShortcut);
    addAction(search);
    connect(search, &QAction::triggered, this, [this] { m_views.Search1Click(this); });

    QMenu* guide = bar->addMenu(QStringLiteral("     Quick Start Guide"));
    add(guide->menuAction());
    connect(guide->addAction(QStringLiteral("Using the program")), &QAction::triggered, this,
            &TfrmSummary::Usingtheprogram1Click);
    guide->addSeparator();
    connect(guide->addAction(QStringLiteral("- Need  to  Relocate  the  in/out  program  folder ?")),
            &QAction::triggered, this, &TfrmSummary::Relocatingthefolder1Click);
    connect(guide->addAction(QStringLiteral("- Need to move to a new server ?")), &QAction::triggered, this,
            &TfrmSummary::Relocatingthefolder1Click);
    guide->addSeparator();
    connect(guide->addAction(QStringLiteral("About ...")), &QAction::triggered, this, &TfrmSummary::About2Click);
    guide->addSeparator();
    connect(guide->addAction(QStringLiteral("Fix My Program")), &QAction::triggered, this,
            &TfrmSummary::FixMyProgram1Click);
}

void TfrmSummary::FormCreate()
{
    // The flag starts true so that WMQueryEndSession closes the tables only once.
    m_endOfSession = true;
    // The default colours go into the views first, and GetColors then reads the stored ones.
    m_views.colors = BoardColors{};
    m_parts.CloseProgramAfterLogs = false;
    m_parts.dm.openTables();
    // A roster this person may only read opens no cell editor: nothing typed could be saved.
    m_parts.theGrid->setReadOnly(ReadOnlyOffice::closedToThisPerson(m_parts.dm.mainTblInOut1.file()));
    m_parts.OutViewActive = true;
    m_views.GetColors();
    m_commands.UpdateEventTitles();
    // Four hooks go to the data module: the current title from the status commands, restoring the
    // normal cursor, restarting Timer1, and a date hook that does nothing.
    m_parts.dm.useStatusHooks({[this] { return m_commands.inTitle(); }, &BusyCursor::restoreNormal,
                               [this] { m_parts.timers.Timer1.start(); }, [](const QDate&) {}});
}

void TfrmSummary::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show sizes the window and creates the announcer; later shows, after a
    // minimise for example, leave both alone.
    if (!m_shown) {
        m_shown = true;
        FormShow();
        m_announcer = new WindowAnnouncer(this, lobby::MainWindowClass, lobby::MainWindowCaption);
    }
}

void TfrmSummary::FormShow()
{
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    const int rows = m_parts.dm.mainTblInOut1.recordCount();
    // Without a screen, the height is worked out from a screen height of 0.
    const int height = BoardGrid::windowHeight(rows, screen != nullptr ? screen->geometry().height() : 0);
    int width = this->width();
    // On a screen above 96 dots per inch, the Status column widens to 20 characters and the width
    // becomes 940.
    if (screen != nullptr && screen->logicalDotsPerInch() > 96) {
        m_parts.theGrid->setColumnWidthInCharacters(BoardColumn::Status, 20);
        width = 940;
    }
    QSize size(width, height);
    if (const std::optional<QSize> saved = m_layout->restore()) {
        // The size the receptionist left the window at, but never less high than the board needs.
        size = QSize(saved->width(), std::max(saved->height(), height));
    }
    ScreenFit::placeCentred(*this, size);
    m_parts.theGrid->setFocus();
    // The roster moves to its first record and the grid's cursor follows it in the first column
    // before refreshing starts.
    m_parts.dm.mainTblInOut1.first();
    m_parts.theGrid->followTableCursor(m_parts.theGrid->firstColumn());
    m_parts.timers.Timer1.start();
}

void TfrmSummary::Timer1Timer()
{
    Table& roster = m_parts.dm.mainTblInOut1;
    if (roster.isOpen()) {
        // An open editor's text is committed before the roster is re-read.
        m_parts.delegate->commitLiveEditor();
        try {
            const bool changed = roster.refresh();
            // After the server was away, the first refresh that succeeds reloads the board even if
            // nothing changed.
            if (m_serverAway->away()) {
                m_serverAway->serverBack();
                m_views.reloadBoard();
            } else if (changed) {
                m_views.reloadBoard();
            }
        } catch (const std::exception& error) {
            if (!isServerUnreachable(error)) {
                throw; // a share that went away ends the board
            }
            m_views.showServerAway(QString::fromUtf8(error.what()));
        }
    }
    // This runs on every tick, whether or not the roster is open, and also after a server error
    // that was caught.
    m_commands.closeBackAtAccepting();
}

void TfrmSummary::serverLost(const QString& reason)
{
    BusyCursor::restoreNormal();
    m_parts.timers.resume();
    m_views.showServerAway(reason);
}

void TfrmSummary::Timer2Timer()
{
    // The timers are paused while the post runs. Timer2 is stopped only after a successful post;
    // on failure it keeps running and the others resume.
    m_parts.timers.pause();
    try {
        Table& roster = m_parts.dm.mainTblInOut1;
        m_parts.delegate->commitLiveEditor();
        if (roster.state() == Table::State::Edit || roster.state() == Table::State::Insert) {
            roster.post();
            // After the post, the model takes up the roster's current row.
            m_parts.model->takeCurrentRow();
        }
        m_commands.closeBackAtAccepting();
        m_parts.timers.Timer2.stop();
        m_parts.timers.resume();
    } catch (const std::exception&) {
        m_parts.timers.resume(); // the posting timer runs on: the post is tried again in 5 seconds
    }
}

void TfrmSummary::TimerShutDownTimer()
{
    // The window closes only after the roster and both databases are released, so closeEvent finds
    // the roster closed and storePendingEdit returns at once.
    m_parts.timers.pause();
    storePendingEdit();
    m_parts.dm.mainTblInOut1.close();
    m_parts.dm.TdbDatabase1.disconnect();
    m_parts.dm.TdbDatabase2.disconnect();
    close();
}

bool TfrmSummary::WMQueryEndSession()
{
    // Only the first call closes the four tables and disconnects the databases; later calls only
    // close the window, and every call returns true.
    if (m_endOfSession) {
        storePendingEdit();
        Tdm1& dm = m_parts.dm;
        dm.mainTblInOut1.close();
        dm.mainTblEventLog1.close();
        dm.mainTblBackAt.close();
        dm.mainTblChoices1.close();
        dm.TdbDatabase1.disconnect();
        dm.TdbDatabase2.disconnect();
        m_endOfSession = false;
    }
    // closeEvent follows, and after the first call the roster is already closed, so
    // storePendingEdit does nothing more.
    close();
    return true;
}

void TfrmSummary::closeEvent(QCloseEvent* event)
{
    // Timer1 stops first so that no refresh runs while the pending edit is stored.
    m_parts.timers.Timer1.stop();
    storePendingEdit();
    event->accept();
}

void TfrmSummary::storePendingEdit()
{
    Table& roster = m_parts.dm.mainTblInOut1;
    // A closed roster has nothing pending, as after TimerShutDownTimer or WMQueryEndSession.
    if (!roster.isOpen()) {
        return;
    }
    // Here the editor is closed rather than committed, and then a row in Edit or Insert state is
    // posted.
    m_parts.delegate->closeLiveEditor();
    if (roster.state() == Table::State::Edit || roster.state() == Table::State::Insert) {
        roster.post();
    }
}

void TfrmSummary::Exit1Click()
{
    close();
}

void TfrmSummary::showMainMenuItems(bool shown)
{
    for (QAction* item : m_topLevel) {
        item->setVisible(shown);
    }
}

void TfrmSummary::Usingtheprogram1Click()
{
    // The timers are paused and the menu items hidden while the welcome panel shows; Button1Click
    // undoes each step and resumes the timers.
    m_parts.timers.pause();
    showMainMenuItems(false);
    m_stack->setCurrentWidget(m_welcome);
    m_parts.welcomeShown = true;
}

void TfrmSummary::About2Click()
{
    // The timers stay paused for the whole modal box, and the busy cursor covers only reading the
    // system memory and building the box.
    m_parts.timers.pause();
    BusyCursor::show();
    TfrmAboutBox box(SystemMemory::read(), this);
    BusyCursor::restoreNormal(); // the box itself shows the normal cursor
    box.exec();
    m_parts.timers.resume();
}

void TfrmSummary::MovingtoaNewServer2Click()
{
    m_parts.prompter.information(lobby::ReadMovingToANewServer);
}

void TfrmSummary::Relocatingthefolder1Click()
{
    // As in About2Click, the timers are paused around the preview, and the busy cursor shows only
    // while the page is built with the current date and time.
    m_parts.timers.pause();
    BusyCursor::show();
    const BandedReport page = GuidePages::howTo(QDateTime::currentDateTime());
    BusyCursor::restoreNormal(); // the preview shows the normal cursor
    m_parts.prompter.previewReport(page);
    m_parts.timers.resume();
}

void TfrmSummary::FixMyProgram1Click()
{
    // The busy cursor is shown before the message, and the page is built after the message is
    // acknowledged; the timers are left running.
    BusyCursor::show();
    m_parts.prompter.information(lobby::PleasePrintAndSave);
    const BandedReport page = GuidePages::fixMyProgram();
    BusyCursor::restoreNormal();
    m_parts.prompter.previewReport(page);
}

void TfrmSummary::Button1Click()
{
    showMainMenuItems(true);
    m_parts.welcomeShown = false;
    // The grid comes back on top and takes focus in its first column before the timers resume.
    m_stack->setCurrentWidget(m_parts.theGrid);
    m_views.focusFirstColumn();
    m_parts.timers.resume();
}

void TfrmSummary::Logs1Click()
{
    m_history.Logs1Click();
}

namespace {

// Builds a repair of the event log's indexes in TdbDatabase1's folder for the receptionist's
// files; the first two hooks show the busy cursor and the third restores it.
LogIndexRepair receptionistRepair(Tdm1& dm)
{
    return LogIndexRepair(dm.mainTblEventLog1, dm.TdbDatabase1.folder(), LogIndexRepair::receptionistFiles(),
                          {&BusyCursor::show, &BusyCursor::show, &BusyCursor::restoreNormal});
}

} // namespace

void TfrmSummary::CheckIndexes()
{
    // A fresh repair is built on each call, so nothing carries over between checks or fixes.
    receptionistRepair(m_parts.dm).CheckIndexes();
}

void TfrmSummary::Fix3Indexes()
{
    receptionistRepair(m_parts.dm).Fix3Indexes();
}

} // namespace tarnbeck
