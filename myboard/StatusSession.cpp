/*
 * Keeps the status window's hold on the tables short. The constructor opens them, identifies the
 * person and starts the idle timer. Each tick of that timer stores what the window has pending,
 * posts an open edit, closes the tables and hands the last values to the view to keep on screen.
 * DoShortReconnect opens them again and finds the person before the next operation, and
 * closeForSessionEnd closes them a single time when the desktop session ends. The view's callbacks
 * and the timer are the state these steps share.
 */
#include "myboard/StatusSession.h"

#include "engine/EngineError.h"
#include "myboard/MyTexts.h"
#include "myboard/Tdm1.h"
#include "shared/BoardTables.h"
#include "shared/PersonLog.h"
#include "shared/ProgramMustEnd.h"
#include "shared/Prompter.h"
#include "shared/ReadOnlyOffice.h"

#include <QLocale>

namespace tarnbeck::my {

using namespace board;

StatusSession::StatusSession(Tdm1& dm, UserIdentity::Services identity, View view)
    : m_dm(dm), m_prompter(identity.prompter), m_identity(dm.mainTblInOut1, std::move(identity)),
      m_view(std::move(view))
{
    m_timerMain.setInterval(IdleMilliseconds);
    // Each timeout runs TimerMainTimer, which stops the timer itself once the tables are closed.
    QObject::connect(&m_timerMain, &QTimer::timeout, [this] { TimerMainTimer(); });
    try {
        m_dm.OpenTables();
    } catch (const std::exception&) {
        m_dm.closeTables();
        m_prompter.information(TablesCannotOpen);
        throw ProgramMustEnd{};
    }
    m_identity.FindTheUser();
    ReadOnlyOffice::tellIfReadOnly(m_prompter, m_dm.mainTblInOut1.file());
    m_timerMain.start();
}

void StatusSession::DoShortReconnect()
{
    m_timerMain.stop();
    try {
        // Connects only when the roster is closed.
        if (!m_dm.mainTblInOut1.isOpen()) {
            m_dm.TdbDatabase1.connect();
        }
        m_dm.mainTblChoices1.open();
        m_dm.mainTblInOut1.open();
        m_dm.mainTblEventLog1.open();
        m_identity.FindTheUser();
    } catch (const ProgramMustEnd&) {
        throw;
    } catch (const std::exception& error) {
        // An unreachable server closes the tables again and is rethrown to the caller; any other
        // failure is only reported, and the tables stay as they are.
        if (isServerUnreachable(error)) {
            m_dm.closeTables();
            throw;
        }
        m_prompter.information(ReconnectFailed);
    }
}

void StatusSession::TimerMainTimer()
{
    // Runs first, so a typed value is in the roster before it is posted and the tables close.
    m_view.storePending();
    Table& roster = m_dm.mainTblInOut1;
    if (!roster.isOpen()) {
        m_timerMain.stop();
        return;
    }
    // Only an unsaved edit or insert is posted; a roster that is only browsing goes straight to
    // closing.
    if (roster.state() == Table::State::Edit || roster.state() == Table::State::Insert) {
        try {
            roster.post();
        } catch (const std::exception& failure) {
            // The timer stays on: the whole step is tried again at its next tick.
            m_prompter.error(QString::fromUtf8(failure.what()));
            return;
        }
    }
    // Read while the roster is still open, since the tables close just below.
    const QString backAt = roster.text(field::Back_At);
    const QString notes = roster.text(field::Job_Site);
    const QDate returnDate = roster.value(field::Return_Date).toDate();
    m_timerMain.stop();
    m_dm.closeTables();
    // An invalid or empty return date shows as an empty string, a valid one in the locale's short
    // date format.
    m_view.keepShowing(backAt, notes,
                       returnDate.isValid() ? QLocale().toString(returnDate, QLocale::ShortFormat) : QString());
}

void StatusSession::FilterAndGoToEnd()
{
    openOnLastRowOf(m_dm.mainTblEventLog1, m_dm.mainTblInOut1.text(field::EmpName));
}

void StatusSession::closeForSessionEnd()
{
    // After the first call the flag is false, so a second call does nothing.
    if (!m_tablesOpen) {
        return;
    }
    m_view.storePending();
    m_timerMain.stop();
    m_dm.closeTables();
    m_tablesOpen = false;
}

} // namespace tarnbeck::my
