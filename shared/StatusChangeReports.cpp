/*
 * Each failure of a status change is checked in a fixed order: first as a read-only refusal, then
 * as one of the engine kinds that get a single box, and last through the caller's own text.
 * keptForChangeOfEveryone sits under every path, so that during a change of everyone nothing is
 * shown and only the first failure is recorded in m_stopped. That record is what changeEveryone
 * later turns into its closing box. Every path restores the normal cursor before its box appears.
 */
#include "engine/EngineError.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "shared/BoardTexts.h"
#include "shared/Prompter.h"
#include "shared/ReadOnlyOffice.h"
#include "shared/StatusChanges.h"

#include <optional>

// How the status changes report what failed: one box per cause, in the profile's order, none while
// everyone is being changed (the first failure is kept for the one box at the end).
namespace tarnbeck {

bool StatusChanges::tellReadOnly(const std::function<std::optional<QString>(const TableFile&)>& message)
{
    std::optional<QString> text;
    try {
        text = message(m_lookup.file());
        // The roster is asked only when the log gave no text, so at most one read-only message
        // results; a closed roster is never asked.
        if (!text && m_roster.isOpen()) {
            text = message(m_roster.file());
        }
    } catch (const std::exception&) {
        return false; // a log that cannot be opened is reported by the change itself
    }
    if (!text) {
        return false;
    }
    // True is returned whether the text was kept or shown, so the caller stops its own reporting
    // either way.
    if (!keptForChangeOfEveryone(*text, nullptr)) {
        m_hooks.restoreNormalCursor();
        m_prompter.information(*text);
    }
    return true;
}

bool StatusChanges::keptForChangeOfEveryone(const QString& text, const std::exception* failure)
{
    // Outside a change of everyone nothing is kept and the caller shows its box.
    if (!m_changingEveryone) {
        return false;
    }
    // Only the first failure is recorded; later ones still return true but leave m_stopped as it
    // is.
    if (!m_stopped) {
        const auto* engineFailure = dynamic_cast<const EngineError*>(failure);
        const bool diskFull = engineFailure != nullptr && engineFailure->kind() == EngineError::Kind::DiskFull;
        // diskFull is set only for an EngineError of kind DiskFull; the kept reason is the
        // failure's what() text when there is a failure, else `text`.
        m_stopped = StoppedChange{diskFull, failure != nullptr ? QString::fromUtf8(failure->what()) : text};
    }
    return true;
}

bool StatusChanges::reportedInOneBox(const std::exception& failure)
{
    const auto* engineFailure = dynamic_cast<const EngineError*>(&failure);
    // Any exception that is not an EngineError, or any other kind, returns false and is left to
    // the caller.
    if (engineFailure == nullptr || (engineFailure->kind() != EngineError::Kind::Busy &&
                                     engineFailure->kind() != EngineError::Kind::ServerUnreachable &&
                                     engineFailure->kind() != EngineError::Kind::NotAllowed)) {
        return false;
    }
    // The box shows the engine's message(), while a kept copy takes what() of the same failure.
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
    // The read-only and one-box checks come before keeping, so each can keep its own text; only
    // when none applies are up to three boxes shown: the text, the repair advice, then the error's
    // what().
    if (failure != nullptr && (reportedAsReadOnly(*failure) || reportedInOneBox(*failure))) {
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

void StatusChanges::reportRosterFailure(const std::exception& failure)
{
    report(m_profile.updateInOutFailed, true, &failure);
}

void StatusChanges::reportCheckInRosterFailure(const std::exception& failure)
{
    if (reportedAsReadOnly(failure)) {
        m_roster.cancel(); // nothing this person may save stays pending
        return;
    }
    // Keeping is tried first, so that during a change of everyone no one-box message appears;
    // outside it, a one-box failure gets its box, and anything else gets the profile's text with
    // repair advice but no error text, since the failure is passed as null.
    if (!keptForChangeOfEveryone(m_profile.checkInRosterFailed, &failure) && !reportedInOneBox(failure)) {
        report(m_profile.checkInRosterFailed, true, nullptr);
    }
}

} // namespace tarnbeck
