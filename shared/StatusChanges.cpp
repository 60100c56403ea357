/*
 * Writes a person's status change to the history log and the roster row through writeChange, which
 * uses one of three ways. The first is one call of the server's function. The second is a
 * WriteTransaction on the log's file that also covers the roster row. The third is the log part
 * alone, with the caller writing the roster after the commit. CollectTheInfo, PostNewRecord,
 * EditCurrentRecord and Check_IN each begin with the read-only refusal, then build a ChangeWrites
 * of lambdas over their locals and run it with a LogSession. changeEveryone runs them over the
 * unfiltered roster with m_bulkChange and m_changingEveryone set, so failures are kept instead of
 * shown.
 */
#include "shared/StatusChanges.h"

#include "engine/EngineError.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "engine/WriteTransaction.h"
#include "shared/BoardTables.h"
#include "shared/BoardTexts.h"
#include "shared/Clock.h"
#include "shared/Prompter.h"
#include "shared/ReadOnlyOffice.h"
#include "shared/ReturnDates.h"
#include "shared/ServerStatusChange.h"

#include <optional>
#include <utility>

namespace tarnbeck {

namespace {

using namespace board;

// A failure of the append itself, reported with the append's own texts; it keeps the engine's kind.
struct AppendFailed : EngineError
{
    using EngineError::EngineError;
};

} // namespace

class StatusChanges::LogSession
{
public:
    explicit LogSession(Table& log) : m_log(log) {}
    ~LogSession()
    {
        // Only a handle this session opened is closed, so a log that was already open when the
        // change began stays open.
        if (m_opened) {
            m_log.close();
        }
    }
    LogSession(const LogSession&) = delete;
    LogSession& operator=(const LogSession&) = delete;

    void open()
    {
        // A second open() finds the log open and changes nothing, so the write and the long-log
        // count can both call it.
        if (!m_log.isOpen()) {
            m_log.open();
            m_opened = true;
        }
    }

private:
    Table& m_log;
    bool m_opened = false;
};

// The profile and the hooks are moved in and owned; the tables, the query, the prompter and the
// clock are held by reference and must outlive this object.
StatusChanges::StatusChanges(Table& roster, Table& log, Query& lookup, Prompter& prompter, const Clock& clock,
                             StatusChangeProfile profile, StatusChangeHooks hooks)
    : m_roster(roster), m_log(log), m_lookup(lookup), m_prompter(prompter), m_clock(clock),
      m_profile(std::move(profile)), m_hooks(std::move(hooks))
{}

StatusChanges::Person StatusChanges::currentPerson() const
{
    // The notes are read from the Job_Site field of the roster's current row.
    return {m_roster.text(field::EmpName), m_roster.text(field::Job_Site)};
}

void StatusChanges::postAbsence(const QString& title, const Person& person)
{
    // The caller must already have put the log row into append or edit. Any failure cancels that
    // pending row before rethrowing, so the log handle is not left mid-edit.
    try {
        m_log.setValue(field::Logon, person.name);
        // Time_Out is set on a rewrite too, so re-using an open absence moves its start to now.
        m_log.setValue(field::Time_Out, m_clock.now());
        m_log.setValue(field::Situation, title);
        m_log.setValue(field::Job_Site, person.notes);
        m_log.post();
    } catch (...) {
        m_log.cancel();
        throw;
    }
}

void StatusChanges::appendAbsence(const QString& title, const Person& person)
{
    // Failures of both the append and the post come out as AppendFailed, which CollectTheInfo's
    // logFailed tells apart by type; an EngineError keeps its message and kind, and any other
    // exception keeps its what() text.
    try {
        m_log.append();
        postAbsence(title, person);
    } catch (const EngineError& failure) {
        throw AppendFailed(failure.message(), failure.kind());
    } catch (const std::exception& failure) {
        throw AppendFailed(QString::fromUtf8(failure.what()));
    }
}

void StatusChanges::rewriteAbsence(const QString& title, qint64 recNo, const Person& person)
{
    // Failures of edit or post below propagate as they are, not as AppendFailed.
    if (!m_log.locate(field::TheRecNo, recNo)) {
        return; // the row is gone: the log stays as it is
    }
    m_log.edit();
    postAbsence(title, person);
}

bool StatusChanges::logIsTooLong(LogSession& log)
{
    // A profile that does not warn, or a bulk change, skips the count and opens nothing.
    if (!m_profile.warnWhenLogIsLong || m_bulkChange) {
        return false;
    }
    try {
        // The count needs the log open, so the session is opened here when the write did not open
        // it.
        log.open();
        return m_log.hasMoreRowsThan(LogRowWarningLimit);
    } catch (const std::exception&) {
        return false; // a count that cannot be made warns of nothing; the change itself stands
    }
}

bool StatusChanges::writesTogether()
{
    try {
        // False when the roster is closed; otherwise the log's file says whether writes to the
        // roster's file share its transactions.
        return m_roster.isOpen() && m_lookup.file().writesTogetherWith(m_roster.file());
    } catch (const std::exception&) {
        return false; // a log that cannot be opened is reported by the change itself
    }
}

const ServerStatusChange* StatusChanges::oneCall()
{
    // A lookup that finds no function is remembered too, but one that throws is not, so the next
    // change tries again.
    if (!m_oneCallLookedUp) {
        try {
            m_oneCall = ServerStatusChange::of(m_roster);
            m_oneCallLookedUp = true;
        } catch (const std::exception&) {
            return nullptr; // written the other way, which reports what fails
        }
    }
    return m_oneCall ? &*m_oneCall : nullptr;
}

bool StatusChanges::writeChange(bool together, const ChangeWrites& writes, LogSession& log, bool* appended)
{
    // One call of the server's function writes all of it, unless an edit of the roster row waits.
    const ServerStatusChange* call =
        together && m_roster.hasCurrent() && m_roster.state() == Table::State::Browse ? oneCall() : nullptr;
    // True only while rosterPart runs, so that the catch can pick rosterFailed or logFailed.
    bool atRoster = false;
    try {
        if (call != nullptr) {
            ServerStatusChange::Change change = writes.oneCall();
            // The change names the roster row by its record id.
            change.rosterRow = m_roster.recordId();
            const bool added = call->send(change);
            if (appended != nullptr) {
                *appended = added;
            }
            // The roster handle reads back the row the server wrote, so that it shows what was
            // kept.
            showRosterRow();
            return true;
        }
        // Begun before the log handle opens, so that the reads of its opening share the change's lock.
        WriteTransaction transaction(m_lookup.file());
        log.open();
        writes.logPart();
        // When the roster is apart (a folder), rosterPart is not run here; the caller writes the
        // roster after this commit.
        if (together) {
            atRoster = true;
            writes.rosterPart();
            atRoster = false;
        }
        transaction.commit();
    } catch (const std::exception& failure) {
        // A roster write inside the taken-back change is cancelled and the row is read again, so
        // the handle does not show a status the database did not keep.
        if (together) {
            forgetRosterWrite();
        }
        if (call != nullptr) {
            // For the one call, the failure itself says which part failed: anything not at the
            // history counts as the roster's.
            atRoster = !ServerStatusChange::failedAtHistory(failure);
        }
        (atRoster ? writes.rosterFailed : writes.logFailed)(failure);
        return false;
    }
    return true;
}

ServerStatusChange::Change StatusChanges::oneCallAway(ServerStatusChange::LogPart part, const QString& title) const
{
    const Person person = currentPerson();
    ServerStatusChange::Change change;
    change.logPart = part;
    change.person = person.name;
    change.notes = person.notes;
    change.moment = m_clock.now();
    change.title = title;
    // During a bulk change the return time is not set, as writeStatus then leaves Back_At alone.
    // The return date comes from the same returnDateFor call that writeStatus makes.
    change.setsReturnTime = !m_bulkChange;
    change.returnDate = returnDateFor(title, m_clock.today(), m_profile.goneForTheDayCase);
    return change;
}

void StatusChanges::forgetRosterWrite()
{
    m_roster.cancel();
    showRosterRow();
}

void StatusChanges::showRosterRow()
{
    try {
        if (m_roster.hasCurrent()) {
            m_roster.gotoRecord(m_roster.recordId()); // the row as the database kept it
        }
    } catch (const std::exception&) {
        // the next refresh reads it
    }
}

// Used where the roster is written after the log's commit: the warning comes first, then the
// roster write, which reports its own failure.
void StatusChanges::afterNewAbsence(const QString& title, bool logTooLong)
{
    if (logTooLong) {
        m_prompter.information(logTooLongWarning());
    }
    UpdateInOutTable(title);
}

void StatusChanges::afterStatusWritten(const QString& title, bool together, bool logTooLong, const QDate& returnDate)
{
    // Apart from the log, the roster has not been written yet, so it is written now through
    // UpdateInOutTable.
    if (!together) {
        afterNewAbsence(title, logTooLong);
        return;
    }
    if (logTooLong) {
        m_prompter.information(logTooLongWarning());
    }
    // Together, the roster row was already written with the log, so only the hook for the return
    // date is left.
    m_hooks.returnDateSet(returnDate);
}

void StatusChanges::CollectTheInfo(const QString& title)
{
    if (refusedAsReadOnly()) {
        return;
    }
    const bool together = writesTogether();
    bool appended = false;
    QDate returnDate;
    ChangeWrites writes;
    writes.oneCall = [&] {
        ServerStatusChange::Change change = oneCallAway(ServerStatusChange::LogPart::Away, title);
        returnDate = change.returnDate;
        return change;
    };
    writes.logPart = [&] {
        const Person person = currentPerson();
        // The person's highest TheRecNo is their latest absence. It is re-used when its Time_In is
        // empty or the row cannot be read back. Otherwise, or when the person has no row at all, a
        // new absence is appended.
        const std::optional<qint64> latest = m_lookup.maxWhereEquals(field::TheRecNo, field::Logon, person.name);
        bool open = false;
        if (latest) {
            const std::optional<Record> row = m_lookup.rowWhereEquals(field::TheRecNo, *latest);
            open = !row || row->value(field::Time_In).isNull();
        }
        if (open) {
            rewriteAbsence(title, *latest, person);
        } else {
            appendAbsence(title, person);
            appended = true;
        }
    };
    writes.rosterPart = [&] { returnDate = writeStatus(title); };
    writes.logFailed = [this](const std::exception& failure) {
        // A failed append gets the new-row texts and the profile's repair-advice choice; a failed
        // rewrite gets the collect texts with repair advice.
        if (dynamic_cast<const AppendFailed*>(&failure) != nullptr) {
            report(m_profile.postNewFailed, m_profile.repairAdviceAfterPostNewFailure, &failure);
        } else {
            report(m_profile.collectFailed, true, &failure);
        }
    };
    writes.rosterFailed = [this](const std::exception& failure) { reportRosterFailure(failure); };
    LogSession log(m_log);
    // In the folder case returnDate stays a null QDate, which afterNewAbsence does not use. The
    // long-log count runs only after an appended row, because the && skips it otherwise.
    if (writeChange(together, writes, log, &appended)) {
        afterStatusWritten(title, together, appended && logIsTooLong(log), returnDate);
    }
}

void StatusChanges::PostNewRecord(const QString& title)
{
    if (refusedAsReadOnly()) {
        return;
    }
    const bool together = writesTogether();
    QDate returnDate;
    ChangeWrites writes;
    writes.oneCall = [&] {
        ServerStatusChange::Change change = oneCallAway(ServerStatusChange::LogPart::NewAbsence, title);
        returnDate = change.returnDate;
        return change;
    };
    writes.logPart = [&] { appendAbsence(title, currentPerson()); };
    writes.rosterPart = [&] { returnDate = writeStatus(title); };
    writes.logFailed = [this](const std::exception& failure) {
        report(m_profile.postNewFailed, m_profile.repairAdviceAfterPostNewFailure, &failure);
    };
    writes.rosterFailed = [this](const std::exception& failure) { reportRosterFailure(failure); };
    LogSession log(m_log);
    if (writeChange(together, writes, log)) {
        // The long-log check follows every kept change, without the appended test that
        // CollectTheInfo makes.
        afterStatusWritten(title, together, logIsTooLong(log), returnDate);
    }
}

void StatusChanges::EditCurrentRecord(const QString& title, const QString& recNo)
{
    if (refusedAsReadOnly()) {
        return;
    }
    const bool together = writesTogether();
    QDate returnDate;
    ChangeWrites writes;
    writes.oneCall = [&] {
        ServerStatusChange::Change change = oneCallAway(ServerStatusChange::LogPart::Rewrite, title);
        // recNo is decimal text; QString::toLongLong gives 0 for text that is not a number.
        change.logRow = recNo.toLongLong();
        returnDate = change.returnDate;
        return change;
    };
    // When no row has that number, rewriteAbsence writes nothing and the change still counts as
    // kept, so the roster is updated anyway.
    writes.logPart = [&] { rewriteAbsence(title, recNo.toLongLong(), currentPerson()); };
    writes.rosterPart = [&] { returnDate = writeStatus(title); };
    writes.logFailed = [this](const std::exception& failure) { report(m_profile.collectFailed, true, &failure); };
    writes.rosterFailed = [this](const std::exception& failure) { reportRosterFailure(failure); };
    LogSession log(m_log);
    if (!writeChange(together, writes, log)) {
        return;
    }
    // No long-log warning here, as a rewrite adds no row.
    if (together) {
        m_hooks.returnDateSet(returnDate);
    } else {
        UpdateInOutTable(title);
    }
}

QDate StatusChanges::writeStatus(const QString& title)
{
    // The date is computed once, so the date written and the date returned are the same.
    const QDate returnDate = returnDateFor(title, m_clock.today(), m_profile.goneForTheDayCase);
    m_roster.edit();
    m_roster.setValue(field::Situation, title);
    // A bulk change leaves Back_At as it was.
    if (!m_bulkChange) {
        m_roster.setValue(field::Back_At, QStringLiteral("?"));
    }
    m_roster.setValue(field::Return_Date, returnDate);
    m_roster.post();
    return returnDate;
}

void StatusChanges::UpdateInOutTable(const QString& title)
{
    try {
        // The hook hears of the date only after the post succeeded.
        m_hooks.returnDateSet(writeStatus(title));
    } catch (const std::exception& failure) {
        if (reportedAsReadOnly(failure)) {
            m_roster.cancel(); // nothing this person may save stays pending
            return;
        }
        // The edit stays pending: the refresh that the hook switches on posts it again.
        reportRosterFailure(failure);
        m_hooks.afterRosterPostFailed();
    }
}

int StatusChanges::changeEveryone(const QString& from, const QString& to, const std::function<void()>& beforeEach)
{
    if (refusedAsReadOnly()) {
        return 0;
    }
    // Moving to the In title checks each person in; any other title goes through CollectTheInfo.
    const bool checksIn = to == m_hooks.inTitle();
    int changed = 0;
    int leftAsTheyWere = 0;
    // The filter is turned off and the roster refreshed, so that every row is visited and not only
    // those shown.
    m_roster.setFiltered(false);
    m_roster.refresh();
    setBulkChange(true);
    m_changingEveryone = true;
    // Cleared so that a failure kept by an earlier run does not stop this one.
    m_stopped.reset();
    for (m_roster.first(); !m_roster.eof(); m_roster.next()) {
        if (m_roster.text(field::Situation) != from) {
            continue;
        }
        // After the first failure the remaining matches are only counted, so that the final box
        // can say how many of how many were changed.
        if (m_stopped) {
            ++leftAsTheyWere;
            continue;
        }
        beforeEach();
        if (checksIn) {
            Check_IN();
        } else {
            CollectTheInfo(to);
        }
        // A stop set earlier was skipped above, so a set m_stopped here means this person's change
        // failed.
        if (m_stopped) {
            m_roster.cancel(); // this person's roster row stays as it was
            ++leftAsTheyWere;
        } else {
            ++changed;
        }
    }
    m_changingEveryone = false;
    setBulkChange(false);
    m_roster.first();
    // std::exchange clears m_stopped while taking it, so a later single change starts with nothing
    // kept. For example, 3 changed and 2 left give everyoneStopped(3, 5, ...).
    if (const std::optional<StoppedChange> stopped = std::exchange(m_stopped, std::nullopt)) {
        m_hooks.restoreNormalCursor();
        m_prompter.information(everyoneStopped(changed, changed + leftAsTheyWere, stopped->diskFull, stopped->why));
    }
    return changed;
}

void StatusChanges::Check_IN()
{
    if (refusedAsReadOnly()) {
        return;
    }
    const bool together = writesTogether();
    // Asked before anything is written, where the change is one transaction: no box while it runs.
    const bool clearNotes = together && asksToClearNotes();
    // On a folder the roster follows the log's commit, and is checked in even when the log failed.
    bool rosterNext = !together;
    ChangeWrites writes;
    // The server's check-in carries the name, the time, the In title and the notes choice, with no
    // notes text or return date.
    writes.oneCall = [this, clearNotes] {
        ServerStatusChange::Change change;
        change.logPart = ServerStatusChange::LogPart::BackIn;
        change.person = m_roster.text(field::EmpName);
        change.moment = m_clock.now();
        change.title = m_hooks.inTitle();
        change.clearsNotes = clearNotes;
        return change;
    };
    writes.logPart = [this] {
        const QString name = m_roster.text(field::EmpName);
        // With no row for the name, value_or(0) looks for TheRecNo 0; when locate finds no row,
        // nothing is written and the log part still succeeds.
        const qint64 latest = m_lookup.maxWhereEquals(field::TheRecNo, field::Logon, name).value_or(0);
        if (m_log.locate(field::TheRecNo, latest)) {
            m_log.edit();
            m_log.setValue(field::Time_In, m_clock.now());
            m_log.post();
        }
    };
    writes.rosterPart = [this, clearNotes] { writeCheckIn(clearNotes); };
    writes.logFailed = [&](const std::exception& failure) {
        // The pending edit of the log row is dropped before anything is reported.
        m_log.cancel();
        if (reportedAsReadOnly(failure) || keptForChangeOfEveryone(m_profile.checkInLogFailed, &failure)) {
            rosterNext = false; // a change of everyone stops here: this person stays as they were
            return;
        }
        if (!reportedInOneBox(failure)) {
            // With a null failure, report shows the profile's text and the repair advice but no
            // error text.
            report(m_profile.checkInLogFailed, true, nullptr);
        }
    };
    writes.rosterFailed = [this](const std::exception& failure) { reportCheckInRosterFailure(failure); };
    LogSession log(m_log);
    // The result is not needed here: rosterNext already says whether the roster follows.
    writeChange(together, writes, log);
    if (rosterNext) {
        checkInRoster();
    }
}

bool StatusChanges::asksToClearNotes()
{
    // The order of the && matters: the question is asked only when the person has notes and no
    // bulk change runs.
    return !m_roster.text(field::Job_Site).isEmpty() && !m_bulkChange &&
           m_prompter.askYesNo(QStringLiteral("Do you wish to have the notes or comments cleared?"));
}

void StatusChanges::writeCheckIn(bool clearNotes)
{
    // A pending edit or insert is posted first, so that edit() starts from a saved row; in the
    // together case that post falls inside the log's transaction.
    if (m_roster.state() == Table::State::Edit || m_roster.state() == Table::State::Insert) {
        m_roster.post();
    }
    m_roster.edit();
    if (clearNotes) {
        m_roster.setValue(field::Job_Site, QString());
    }
    // Back_At and Return_Date become null rather than empty text.
    m_roster.setValue(field::Back_At, QVariant());
    m_roster.setValue(field::Return_Date, QVariant());
    m_roster.setValue(field::Situation, m_hooks.inTitle());
    m_roster.post();
}

void StatusChanges::checkInRoster()
{
    try {
        // Runs after the log's commit, so the notes question is asked here with no table held.
        writeCheckIn(asksToClearNotes());
    } catch (const std::exception& failure) {
        // The edit stays pending: the next refresh posts it again.
        reportCheckInRosterFailure(failure);
    }
}

void StatusChanges::DeleteBlankLogs()
{
    if (!m_profile.deletesBlankLogs) {
        return;
    }
    // Rows are chosen by an empty Logon field and deleted through the lookup query.
    m_lookup.deleteWhereEmpty(field::Logon);
}

} // namespace tarnbeck
