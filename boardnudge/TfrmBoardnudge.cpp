/*
 * Runs the reminder. runReminder refuses while either repair marker exists or a table file is
 * missing, keeps the office presence, and builds a frameless window whose constructor does all the
 * work. The constructor finds the user's roster row by log-on name. If the person is not In and
 * the office is writable, it asks whether to check them in. Checking in locates the row again,
 * stamps the time in on the person's last event-log row if that row is still open, then sets the
 * roster to In. Every failure box sets m_failed, which runReminder turns into exit code 1.
 */
#include "boardnudge/TfrmBoardnudge.h"

#include "boardnudge/NudgeTexts.h"
#include "engine/EngineError.h"
#include "engine/FileNames.h"
#include "engine/OfficePresence.h"
#include "engine/server/ServerOffice.h"
#include "shared/BoardTables.h"
#include "shared/Clock.h"
#include "shared/LoginNames.h"
#include "shared/PersonLog.h"
#include "shared/Prompter.h"
#include "shared/ReadOnlyOffice.h"
#include "widgets/BusyCursor.h"

#include <QCoreApplication>
#include <utility>

namespace tarnbeck {

using namespace board;

namespace {

// Thrown where a step fails in a way the reminder reports with its internal-error box.
struct InternalFailure
{};

} // namespace

// All the work runs from the constructor through FindTheUser. The names index is set before the
// roster is opened.
TfrmBoardnudge::TfrmBoardnudge(const ReminderServices& services)
    : QWidget(nullptr, Qt::FramelessWindowHint), m_services(services), m_database(services.folder),
      tblOutin(m_database, InOutTable), tblEventlog1(m_database, EventLogTable)
{
    setObjectName(QStringLiteral("frmBoardnudge"));
    setFixedSize(132, 30);
    move(291, 92);
    tblOutin.setIndexName(NamesIndex);
    FindTheUser(); // FormCreate
}

void TfrmBoardnudge::fail(const QString& box)
{
    // Every box shown through here makes failed() true, so runReminder returns 1.
    m_failed = true;
    m_services.prompter.information(box);
}

bool TfrmBoardnudge::findRow()
{
    const QString login = LoginNames::trimmed(m_userName);
    // An empty trimmed log-on never matches, so a blank user name counts as not found.
    return !login.isEmpty() && tblOutin.locate(field::Logon, login);
}

void TfrmBoardnudge::FindTheUser()
{
    Prompter& prompter = m_services.prompter;
    m_userName = LoginNames::upperCased(m_services.WinUserName());
    QString situation;
    try {
        tblOutin.open();
        if (!findRow()) {
            tblOutin.close();
            fail(nudge::CannotFind);
            return;
        }
        situation = tblOutin.text(field::Situation);
    } catch (const std::exception&) {
        tblOutin.close();
        fail(nudge::InternalError);
        return;
    }
    // Compared upper-cased, so "in", "In" and "IN" all mean there is nothing to do.
    if (LoginNames::upperCased(situation) == QLatin1String("IN")) {
        return;
    }
    if (ReadOnlyOffice::tellIfReadOnly(prompter, tblOutin.file(), ReadOnlyOffice::Teller::Reminder)) {
        tblOutin.close();
        return; // nothing to offer: the check-in could not be saved
    }
    // Cancel leaves m_failed unset, so the reminder still returns 0.
    if (prompter.askOkCancel(nudge::signedOutQuestion(situation))) {
        CheckUserIn();
    }
}

bool TfrmBoardnudge::askToTryAgain(const std::exception& error)
{
    BusyCursor::restoreNormal();
    if (m_services.prompter.askOkCancel(nudge::serverAwayQuestion(QString::fromUtf8(error.what())))) {
        return true;
    }
    m_failed = true; // the person stays checked out, as they chose
    return false;
}

void TfrmBoardnudge::CheckUserIn()
{
    bool triedAgain = false;
    // After one silent retry on an unreachable server, each further unreachable error asks the
    // person, and OK goes round the loop again.
    for (;;) {
        try {
            tblOutin.refresh();
            // A missing row stops silently. A log that cannot be opened has already shown its box.
            // In both cases nothing is checked in.
            if (!findRow() || !FilterAndGoToEnd()) {
                return;
            }
            break;
        } catch (const std::exception& error) {
            if (!isServerUnreachable(error)) {
                fail(nudge::InternalError);
                return;
            }
            // std::exchange returns the old value, so only the first unreachable error continues
            // straight away.
            if (!std::exchange(triedAgain, true)) {
                continue; // a connection the server dropped (a restart) is made anew at once
            }
            if (!askToTryAgain(error)) {
                return;
            }
        }
    }
    try {
        UpdateEventLog();
    } catch (const InternalFailure&) {
        fail(nudge::InternalError);
        return;
    }
    // The roster changes only after the event-log step. An InternalFailure leaves it untouched.
    UpdateTableOutin();
}

bool TfrmBoardnudge::FilterAndGoToEnd()
{
    BusyCursor::show();
    try {
        openOnLastRowOf(tblEventlog1, tblOutin.text(field::EmpName));
        return true;
    } catch (const std::exception& error) {
        tblEventlog1.close();
        if (isServerUnreachable(error)) {
            throw; // asked about by the check-in
        }
        fail(nudge::CannotOpenLog);
        BusyCursor::restoreNormal();
        return false;
    }
}

void TfrmBoardnudge::UpdateEventLog()
{
    bool open = false;
    // An error while reading the row's fields becomes InternalFailure, which CheckUserIn reports
    // with the internal-error box.
    try {
        open = tblEventlog1.hasCurrent() && !tblEventlog1.value(field::Time_Out).isNull() &&
               !tblEventlog1.text(field::Situation).isEmpty() && tblEventlog1.value(field::Time_In).isNull();
    } catch (const std::exception&) {
        throw InternalFailure{};
    }
    if (!open) {
        return; // no rows, the last one closed, or it lacks its time out or status
    }
    try {
        tblEventlog1.edit();
        // The time in comes from the services' clock.
        tblEventlog1.setValue(field::Time_In, m_services.clock.now());
        tblEventlog1.post();
    } catch (const std::exception&) {
        // checking in goes on: the roster is still set to In
    }
    tblEventlog1.close();
}

void TfrmBoardnudge::UpdateTableOutin()
{
    BusyCursor::show();
    try {
        const bool clearComments =
            !tblOutin.text(field::Job_Site).isEmpty() && m_services.prompter.askYesNo(nudge::ClearComments);
        tblOutin.edit();
        tblOutin.setValue(field::Situation, QStringLiteral("In"));
        // Back_At and Return_Date become null, so a person shown as In has no return time.
        tblOutin.setValue(field::Back_At, QVariant());
        tblOutin.setValue(field::Return_Date, QVariant());
        if (clearComments) {
            tblOutin.setValue(field::Job_Site, QVariant());
        }
        tblOutin.post();
        tblOutin.close();
        BusyCursor::restoreNormal();
    } catch (const std::exception&) {
        // Drops the pending edit and reports that the check-in could not be made.
        tblOutin.cancel();
        fail(nudge::CannotCheckIn);
        BusyCursor::restoreNormal();
    }
}

int runReminder(const ReminderServices& services)
{
    Prompter& prompter = services.prompter;
    BusyCursor::show();
    try {
        // Checked in order: log repair marker, roster repair marker, inout.dat, eventlog.dat. The
        // first that fails shows its own box and returns 1.
        if (FileNames::exists(services.folder, LogRepairMarker)) {
            BusyCursor::restoreNormal();
            prompter.information(nudge::LogRepairRunning);
            return 1;
        }
        if (FileNames::exists(services.folder, RosterRepairMarker)) {
            BusyCursor::restoreNormal();
            prompter.information(nudge::RosterRepairRunning);
            return 1;
        }
        if (!FileNames::exists(services.folder, QStringLiteral("inout.dat"))) {
            BusyCursor::restoreNormal();
            prompter.information(nudge::RosterMissing);
            return 1;
        }
        if (!FileNames::exists(services.folder, QStringLiteral("eventlog.dat"))) {
            BusyCursor::restoreNormal();
            prompter.information(nudge::LogMissing);
            return 1;
        }
        BusyCursor::restoreNormal();
        const std::unique_ptr<OfficePresence> presence = ReadOnlyOffice::keepPresence(
            prompter, services.folder, QCoreApplication::applicationName(), ReadOnlyOffice::Teller::Reminder);
        // The constructor does all the work, and the window is not shown here. The presence above
        // lasts until this function returns.
        const TfrmBoardnudge window(services);
        return window.failed() ? 1 : 0;
    } catch (const EngineError& error) {
        BusyCursor::restoreNormal();
        // A server office whose server file, server or rights fail: the reason, never a table "missing".
        const bool server = ServerOffice::isNamedIn(services.folder) ||
                            error.kind() == EngineError::Kind::ServerUnreachable ||
                            error.kind() == EngineError::Kind::ServerRefused;
        prompter.information(server ? error.message() : nudge::InternalError);
        return 1;
    } catch (const std::exception&) {
        BusyCursor::restoreNormal();
        prompter.information(nudge::InternalError);
        return 1;
    }
}

} // namespace tarnbeck
