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

#include <optional>
#include <utility>

namespace tarnbeck {

namespace {

using namespace board;

// Keeps the log handle open for one operation, closing it again only if it was closed before.
class LogSession
{
public:
    explicit LogSession(Table& log) : m_log(log), m_opened(!log.isOpen()) { m_log.open(); }
    ~LogSession()
    {
        if (m_opened) {
            m_log.close();
        }
    }
    LogSession(const LogSession&) = delete;
    LogSession& operator=(const LogSession&) = delete;

private:
    Table& m_log;
    bool m_opened;
};

// A failure of the append itself, reported with the append's own texts; it keeps the engine's kind.
struct AppendFailed : EngineError
{
    using EngineError::EngineError;
};

} // namespace

StatusChanges::StatusChanges(Table& roster, Table& log, Query& lookup, Prompter& prompter, const Clock& clock,
                             StatusChangeProfile profile, StatusChangeHooks hooks)
    : m_roster(roster), m_log(log), m_lookup(lookup), m_prompter(prompter), m_clock(clock),
      m_profile(std::move(profile)), m_hooks(std::move(hooks))
{}

StatusChanges::Person StatusChanges::currentPerson() const
{
    return {m_roster.text(field::EmpName), m_roster.text(field::Job_Site)};
}

bool StatusChanges::tellReadOnly(const std::function<std::optional<QString>(const TableFile&)>& message)
{
    std::optional<QString> text;
    try {
        text = message(m_lookup.file());
        if (!text && m_roster.isOpen()) {
            text = message(m_roster.file());
        }
    } catch (const std::exception&) {
        return false; // a log that cannot be opened is reported by the change itself
    }
    if (!text) {
        return false;
    }
    if (!keptForChangeOfEveryone(*text, nullptr)) {
        m_hooks.restoreNormalCursor();
        m_prompter.information(*text);
    }
    return true;
}

bool StatusChanges::keptForChangeOfEveryone(const QString& text, const std::exception* failure)
{
    if (!m_changingEveryone) {
        return false;
    }
    if (!m_stopped) {
        const auto* engineFailure = dynamic_cast<const EngineError*>(failure);
        const bool diskFull = engineFailure != nullptr && engineFailure->kind() == EngineError::Kind::DiskFull;
        m_stopped = StoppedChange{diskFull, failure != nullptr ? QString::fromUtf8(failure->what()) : text};
    }
    return true;
}

bool StatusChanges::reportedAsBusy(const std::exception& failure)
{
    const auto* engineFailure = dynamic_cast<const EngineError*>(&failure);
    if (engineFailure == nullptr || (engineFailure->kind() != EngineError::Kind::Busy &&
                                     engineFailure->kind() != EngineError::Kind::ServerUnreachable)) {
        return false;
    }
    if (!keptForChangeOfEveryone(engineFailure->message(), &failure)) {
        m_hooks.restoreNormalCursor();
        m_prompter.information(engineFailure->message());
    }
    return true;
}

bool StatusChanges::refusedAsReadOnly()
{
    return tellReadOnly(&ReadOnlyOffice::refusedChange);
}

bool StatusChanges::reportedAsReadOnly(const std::exception& failure)
{
    return tellReadOnly([&failure](const TableFile& table) { return ReadOnlyOffice::refusal(failure, table); });
}

void StatusChanges::report(const QString& text, bool repairAdvice, const std::exception* failure)
{
    if (failure != nullptr && (reportedAsReadOnly(*failure) || reportedAsBusy(*failure))) {
        return;
    }
    if (keptForChangeOfEveryone(text, failure)) {
        return;
    }
    m_hooks.restoreNormalCursor();
    m_prompter.information(text);
    if (repairAdvice) {
        m_prompter.information(board::repairAdvice());
    }
    if (failure != nullptr) {
        m_prompter.error(QString::fromUtf8(failure->what()));
    }
}

void StatusChanges::postAbsence(const QString& title, const Person& person)
{
    try {
        m_log.setValue(field::Logon, person.name);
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
    if (!m_log.locate(field::TheRecNo, recNo)) {
        return; // the row is gone: the log stays as it is
    }
    m_log.edit();
    postAbsence(title, person);
}

bool StatusChanges::logIsTooLong() const
{
    return m_profile.warnWhenLogIsLong && !m_bulkChange && m_log.hasMoreRowsThan(LogRowWarningLimit);
}

void StatusChanges::afterNewAbsence(const QString& title, bool logTooLong)
{
    if (logTooLong) {
        m_prompter.information(logTooLongWarning());
    }
    UpdateInOutTable(title);
}

void StatusChanges::CollectTheInfo(const QString& title)
{
    if (refusedAsReadOnly()) {
        return;
    }
    bool appended = false;
    bool logTooLong = false;
    try {
        const Person person = currentPerson();
        LogSession session(m_log);
        WriteTransaction transaction(m_lookup.file());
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
        transaction.commit();
        logTooLong = appended && logIsTooLong();
    } catch (const AppendFailed& failure) {
        report(m_profile.postNewFailed, m_profile.repairAdviceAfterPostNewFailure, &failure);
        return;
    } catch (const std::exception& failure) {
        report(m_profile.collectFailed, true, &failure);
        return;
    }
    if (appended) {
        afterNewAbsence(title, logTooLong);
    } else {
        UpdateInOutTable(title);
    }
}

void StatusChanges::PostNewRecord(const QString& title)
{
    if (refusedAsReadOnly()) {
        return;
    }
    bool logTooLong = false;
    try {
        const Person person = currentPerson();
        LogSession session(m_log);
        WriteTransaction transaction(m_log.file());
        appendAbsence(title, person);
        transaction.commit();
        logTooLong = logIsTooLong();
    } catch (const std::exception& failure) {
        report(m_profile.postNewFailed, m_profile.repairAdviceAfterPostNewFailure, &failure);
        return;
    }
    afterNewAbsence(title, logTooLong);
}

void StatusChanges::EditCurrentRecord(const QString& title, const QString& recNo)
{
    if (refusedAsReadOnly()) {
        return;
    }
    try {
        const Person person = currentPerson();
        LogSession session(m_log);
        WriteTransaction transaction(m_log.file());
        rewriteAbsence(title, recNo.toLongLong(), person);
        transaction.commit();
    } catch (const std::exception& failure) {
        report(m_profile.collectFailed, true, &failure);
        return;
    }
    UpdateInOutTable(title);
}

void StatusChanges::UpdateInOutTable(const QString& title)
{
    try {
        const QDate returnDate = returnDateFor(title, m_clock.today(), m_profile.goneForTheDayCase);
        m_roster.edit();
        m_roster.setValue(field::Situation, title);
        if (!m_bulkChange) {
            m_roster.setValue(field::Back_At, QStringLiteral("?"));
        }
        m_roster.setValue(field::Return_Date, returnDate);
        m_roster.post();
        m_hooks.returnDateSet(returnDate);
    } catch (const std::exception& failure) {
        if (reportedAsReadOnly(failure)) {
            m_roster.cancel(); // nothing this person may save stays pending
            return;
        }
        // The edit stays pending: the refresh that the hook switches on posts it again.
        report(m_profile.updateInOutFailed, true, &failure);
        m_hooks.afterRosterPostFailed();
    }
}

int StatusChanges::changeEveryone(const QString& from, const QString& to, const std::function<void()>& beforeEach)
{
    if (refusedAsReadOnly()) {
        return 0;
    }
    const bool checksIn = to == m_hooks.inTitle();
    int changed = 0;
    int leftAsTheyWere = 0;
    m_roster.setFiltered(false);
    m_roster.refresh();
    setBulkChange(true);
    m_changingEveryone = true;
    m_stopped.reset();
    for (m_roster.first(); !m_roster.eof(); m_roster.next()) {
        if (m_roster.text(field::Situation) != from) {
            continue;
        }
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
    try {
        const QString name = m_roster.text(field::EmpName);
        LogSession session(m_log);
        WriteTransaction transaction(m_lookup.file());
        const qint64 latest = m_lookup.maxWhereEquals(field::TheRecNo, field::Logon, name).value_or(0);
        if (m_log.locate(field::TheRecNo, latest)) {
            m_log.edit();
            m_log.setValue(field::Time_In, m_clock.now());
            m_log.post();
        }
        transaction.commit();
    } catch (const std::exception& failure) {
        m_log.cancel();
        if (reportedAsReadOnly(failure)) {
            return;
        }
        if (keptForChangeOfEveryone(m_profile.checkInLogFailed, &failure)) {
            return; // the change of everyone stops here: this person stays as they were
        }
        if (!reportedAsBusy(failure)) {
            report(m_profile.checkInLogFailed, true, nullptr);
        }
    }
    checkInRoster();
}

void StatusChanges::checkInRoster()
{
    try {
        if (m_roster.state() == Table::State::Edit || m_roster.state() == Table::State::Insert) {
            m_roster.post();
        }
        if (!m_roster.text(field::Job_Site).isEmpty() && !m_bulkChange &&
            m_prompter.askYesNo(QStringLiteral("Do you wish to have the notes or comments cleared?"))) {
            m_roster.edit();
            m_roster.setValue(field::Job_Site, QString());
            m_roster.post();
        }
        m_roster.edit();
        m_roster.setValue(field::Back_At, QVariant());
        m_roster.setValue(field::Return_Date, QVariant());
        m_roster.setValue(field::Situation, m_hooks.inTitle());
        m_roster.post();
    } catch (const std::exception& failure) {
        if (reportedAsReadOnly(failure)) {
            m_roster.cancel(); // nothing this person may save stays pending
            return;
        }
        // The edit stays pending: the next refresh posts it again.
        if (!keptForChangeOfEveryone(m_profile.checkInRosterFailed, &failure) && !reportedAsBusy(failure)) {
            report(m_profile.checkInRosterFailed, true, nullptr);
        }
    }
}

void StatusChanges::DeleteBlankLogs()
{
    if (!m_profile.deletesBlankLogs) {
        return;
    }
    m_lookup.deleteWhereEmpty(field::Logon);
}

} // namespace tarnbeck
