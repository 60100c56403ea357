#pragma once

#include "lobbyboard/BoardParts.h"
#include "lobbyboard/BoardViews.h"
#include "lobbyboard/EditorCommands.h"
#include "lobbyboard/HistoryCommands.h"
#include "lobbyboard/StatusCommands.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QStackedWidget;

namespace tarnbeck {

class DataGrid;
class ServerAwayNotice;
class GridLayoutSettings;
class WelcomePanel;
class WindowAnnouncer;

// The receptionist's main window: the board grid under the main menu, the three timers, the
// welcome panel, and the window's life from creation to the end of the program.
class TfrmSummary final : public QMainWindow
{
    Q_OBJECT
public:
    // Creating the window opens the tables (FormCreate); a roster that cannot be opened throws
    // ProgramMustEnd after its boxes.
    TfrmSummary(Tdm1& dm, Prompter& prompter, const QString& settingsPath, QWidget* parent = nullptr);
    ~TfrmSummary() override;

    BoardParts& parts() { return m_parts; }
    BoardViews& views() { return m_views; }
    StatusCommands& commands() { return m_commands; }
    EditorCommands& editors() { return m_editors; }
    HistoryCommands& history() { return m_history; }
    DataGrid* theGrid() const { return m_parts.theGrid; }
    WelcomePanel* welcomePanel() const { return m_welcome; }
    const QList<QAction*>& mainMenuItems() const { return m_topLevel; }
    bool endOfSessionFlag() const { return m_endOfSession; }
    const ServerAwayNotice& serverAwayNotice() const { return *m_serverAway; }

    void FormShow();
    // The refresh: a server that cannot be reached shows the banner and the board keeps what it
    // last read; the first refresh that reaches the server again takes the banner away.
    void Timer1Timer();
    // An action found the server gone: the board carries on, with the banner, its timers running.
    void serverLost(const QString& reason);
    void Timer2Timer();
    void TimerShutDownTimer();
    // The session is ending: lets go of the tables and closes the window; the session may end.
    bool WMQueryEndSession();
    void Exit1Click();
    void Usingtheprogram1Click();
    void About2Click();
    void MovingtoaNewServer2Click();
    // "- Need  to  Relocate ..." and "- Need to move to a new server ?": the "How To" page.
    void Relocatingthefolder1Click();
    void FixMyProgram1Click();
    void Button1Click();
    // "History Logs": the log's indexes are checked (and silently made anew when one is missing)
    // before the logs are read.
    void Logs1Click();
    void CheckIndexes();
    void Fix3Indexes();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void buildMenus();
    void buildGrid();
    void showMainMenuItems(bool shown);
    // Stores what the receptionist typed and did not see posted yet: every way out calls it while
    // the roster is still open.
    void storePendingEdit();

    BoardParts m_parts;
    BoardViews m_views;
    StatusCommands m_commands;
    EditorCommands m_editors;
    HistoryCommands m_history;
    WelcomePanel* m_welcome = nullptr;
    QList<QAction*> m_topLevel;
    WindowAnnouncer* m_announcer = nullptr;
    std::unique_ptr<ServerAwayNotice> m_serverAway;
    QStackedWidget* m_stack = nullptr;      // the grid or the welcome panel
    GridLayoutSettings* m_layout = nullptr; // the user's column order, widths and window size
    bool m_endOfSession = false;
    bool m_shown = false;
};

} // namespace tarnbeck
