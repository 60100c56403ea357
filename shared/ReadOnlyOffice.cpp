/*
 * Builds the plain-language messages shown when this person can read an office's tables but not
 * change them. `message` assembles each one from an optional "Nothing was changed." opening, what
 * the program cannot do, the reason, and advice chosen by the read-only cause. The parts are
 * separated by "\r\r", which the prompter's boxes show as blank lines. `closedToThisPerson` gates
 * the table-based entries, so a table marked read-only, or read-only because it only reads, yields
 * nothing.
 */
#include "shared/ReadOnlyOffice.h"

#include "engine/EngineError.h"
#include "engine/OfficePresence.h"
#include "engine/TableFile.h"
#include "shared/Prompter.h"

#include <QFileInfo>

namespace tarnbeck::ReadOnlyOffice {

namespace {

// Said before a change is tried; a change that was refused says first that nothing was saved.
enum class When
{
    AtStart,
    ChangeRefused
};

// What the person can do about it, by why the tables are read-only here.
QString advice(TableFile::ReadOnlyCause cause, const QString& folder)
{
    if (cause == TableFile::ReadOnlyCause::LocksStayHere) {
        return QStringLiteral("Whoever looks after the office can mount the folder with locking on, or you can "
                              "use the board on the computer that holds the folder, or the office can move to a "
                              "database server. Run\r\r        boardsetup --check \"%1\"\r\rto see how the folder "
                              "is mounted here.")
            .arg(folder);
    }
    return QStringLiteral("Everyone who uses the board must be able to write the office folder and its files. Run"
                          "\r\r        boardsetup --check \"%1\"\r\ras yourself to see what you cannot use; whoever "
                          "looks after the office can add you to the folder's group.")
        .arg(folder);
}

// What the program cannot do, as the person sees it.
QString whatCannotBeDone(Teller teller)
{
    return teller == Teller::Reminder
               ? QStringLiteral("The \"Reminder\" cannot check you back in: the board cannot be changed from here.")
               : QStringLiteral("You can see the board, but you cannot change it:");
}

QString message(When when, const QString& reason, TableFile::ReadOnlyCause cause, const QString& folder,
                Teller teller = Teller::Board)
{
    const QString opening = when == When::ChangeRefused ? QStringLiteral("Nothing was changed. ") : QString();
    return opening + QStringLiteral("%1\r\r%2\r\r%3").arg(whatCannotBeDone(teller), reason, advice(cause, folder));
}

QString message(When when, const QString& reason, const TableFile& table, Teller teller = Teller::Board)
{
    return message(when, reason, table.readOnlyCause(), QFileInfo(table.path()).absolutePath(), teller);
}

} // namespace

bool closedToThisPerson(const TableFile& table)
{
    // A file marked read-only and a table whose cause is OnlyReads are left out; only a table that
    // is read-only for this person for another cause qualifies.
    return table.isReadOnly() && !table.isMarkedReadOnly() &&
           table.readOnlyCause() != TableFile::ReadOnlyCause::OnlyReads;
}

std::optional<QString> notice(const TableFile& table, Teller teller)
{
    if (!closedToThisPerson(table)) {
        return std::nullopt;
    }
    return message(When::AtStart, table.readOnlyReason(), table, teller);
}

std::optional<QString> refusedChange(const TableFile& table)
{
    if (!closedToThisPerson(table)) {
        return std::nullopt;
    }
    return message(When::ChangeRefused, table.readOnlyReason(), table);
}

bool tellIfReadOnly(Prompter& prompter, const TableFile& table, Teller teller)
{
    const std::optional<QString> text = notice(table, teller);
    if (text) {
        prompter.information(*text);
    }
    return text.has_value();
}

std::optional<QString> refusal(const std::exception& failure, const TableFile& table)
{
    // Only an EngineError of kind ReadOnly on a table closed to this person is answered; its own
    // message becomes the reason.
    const auto* error = dynamic_cast<const EngineError*>(&failure);
    if (error == nullptr || error->kind() != EngineError::Kind::ReadOnly || !closedToThisPerson(table)) {
        return std::nullopt;
    }
    return message(When::ChangeRefused, error->message(), table);
}

std::unique_ptr<OfficePresence> keepPresence(Prompter& prompter, const QString& folder, const QString& program,
                                             Teller teller)
{
    // Made absolute once, when the presence is made, so the advice names the same folder whatever
    // the working folder later is.
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    return std::make_unique<OfficePresence>(
        absolute, program, true, [&prompter, absolute, teller](const QString& reason) {
            prompter.warning(message(When::AtStart, reason, TableFile::ReadOnlyCause::LocksStayHere, absolute, teller));
        });
}

} // namespace tarnbeck::ReadOnlyOffice
