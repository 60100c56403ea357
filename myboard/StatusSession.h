#pragma once

#include "myboard/UserIdentity.h"

#include <QString>
#include <QTimer>
#include <functional>

namespace tarnbeck {

class Prompter;

namespace my {

class Tdm1;

// What the status window shows of its hold on the tables (the name panel is among the identity's
// services).
struct SessionView
{
    // After letting go: the return time, the notes and the return date stay on screen.
    std::function<void(const QString& backAt, const QString& notes, const QString& returnDate)> keepShowing =
        [](const QString&, const QString&, const QString&) {};
    // Before letting go: what the window holds and has not stored yet (a typed return time) is stored.
    std::function<void()> storePending = [] {};
};

// The status window's hold on the tables: made connected with the person identified, it lets go
// of every table 45 seconds after the last operation (TimerMain) and reconnects, finding the
// person again, before the next (DoShortReconnect). The status window's controls build on it.
class StatusSession
{
public:
    using View = SessionView;

    // Opens the tables and identifies the person, then switches the idle timer on. A failure shows
    // its box and throws ProgramMustEnd.
    StatusSession(Tdm1& dm, UserIdentity::Services identity, View view = {});
    StatusSession(const StatusSession&) = delete;
    StatusSession& operator=(const StatusSession&) = delete;

    static constexpr int IdleMilliseconds = 45000;

    // Reopens what the idle timer closed and finds the person's row again; leaves the idle timer off
    // (the caller switches it on). A failure is reported and the caller goes on; a person no longer
    // found ends the program (ProgramMustEnd); a database server that cannot be reached closes the
    // tables again and is thrown (its EngineError) for the window to show.
    void DoShortReconnect();
    // The idle timer: stores what the window has pending, posts a pending edit, closes the tables
    // and disconnects.
    void TimerMainTimer();
    // Opens the history log on the person's last row.
    void FilterAndGoToEnd();
    // When the session ends with the desktop: stores what the window has pending and closes the
    // tables, once.
    void closeForSessionEnd();

    void setView(View view) { m_view = std::move(view); }
    QTimer& TimerMain() { return m_timerMain; }
    UserIdentity& identity() { return m_identity; }
    bool tablesOpen() const { return m_tablesOpen; }
    bool windowsEnding() const { return m_windowsEnding; }
    void setWindowsEnding() { m_windowsEnding = true; }

private:
    Tdm1& m_dm;
    Prompter& m_prompter;
    UserIdentity m_identity;
    View m_view;
    QTimer m_timerMain;
    bool m_tablesOpen = true;
    bool m_windowsEnding = false;
};

} // namespace my
} // namespace tarnbeck
