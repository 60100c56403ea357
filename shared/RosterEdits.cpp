/*
 * Edits roster rows: adds, renames and changes a person, and changes a log-on name or removes a
 * person. The last two run in one write transaction and reread the row first. They then end the
 * old log-on name's person web link, either at once or, when a LinksToEnd is passed, by recording
 * it for the caller's `endAll` after the caller's own change.
 */
#include "shared/RosterEdits.h"

#include "engine/EngineError.h"
#include "engine/Table.h"
#include "engine/WriteTransaction.h"
#include "shared/BoardTables.h"
#include "shared/RosterRules.h"
#include "shared/WebLinks.h"

namespace tarnbeck::RosterEdits {

using namespace board;

namespace {

// Reads the person on the current row afresh inside the change, so that what goes with their row
// (their link) is theirs as stored now.
void reread(Table& roster)
{
    // Moving to the row's own id fails when the row is gone from the file.
    if (!roster.gotoRecord(roster.recordId())) {
        throw EngineError(QStringLiteral("The person is no longer on the board."));
    }
}

// Ends the web link of the log-on name, if it had one: now, or with the caller's change.
void endLinkOf(Database& database, const QString& login, LinksToEnd* later)
{
    // With a collector the login is handed over as it is; add() drops an empty one.
    if (later != nullptr) {
        later->add(login);
    } else if (!login.isEmpty()) {
        WebLinks::revoke(database, WebLinks::Kind::Person, login);
    }
}

} // namespace

void LinksToEnd::add(const QString& login)
{
    // Empty and repeated log-on names are skipped, so adding "x" twice revokes it only once.
    if (!login.isEmpty() && !m_logins.contains(login)) {
        m_logins << login;
    }
}

void LinksToEnd::endAll(Database& database) const
{
    for (const QString& login : m_logins) {
        WebLinks::revoke(database, WebLinks::Kind::Person, login);
    }
}

void add(Table& roster, const NewPerson& person)
{
    try {
        roster.append();
        roster.setValue(field::EmpName, RosterRules::storedName(person.name));
        roster.setValue(field::Logon, RosterRules::storedLogin(person.login));
        // A new person always starts In with no return time.
        roster.setValue(field::Situation, QStringLiteral("In"));
        roster.setValue(field::Back_At, QString());
        roster.setValue(field::AM_PM, RosterRules::storedDepartment(person.department));
        const QString phone = RosterRules::storedPhone(person.phone);
        // A blank phone leaves the field unset instead of storing an empty text.
        if (!phone.isEmpty()) {
            roster.setValue(field::Cell_Phone, phone);
        }
        roster.post();
    } catch (...) {
        // The appended row is dropped so that a failure leaves no half-filled person.
        roster.cancel();
        throw;
    }
}

void rename(Table& roster, const QString& typedName)
{
    roster.edit();
    roster.setValue(field::EmpName, RosterRules::storedName(typedName));
    roster.post();
}

void change(Table& roster, const std::optional<QString>& typedDepartment, const std::optional<QString>& typedPhone)
{
    // When neither is given, no edit is opened at all.
    if (!typedDepartment && !typedPhone) {
        return;
    }
    roster.edit();
    if (typedDepartment) {
        roster.setValue(field::AM_PM, RosterRules::storedDepartment(*typedDepartment));
    }
    if (typedPhone) {
        roster.setValue(field::Cell_Phone, RosterRules::storedPhone(*typedPhone));
    }
    roster.post();
}

void changeLogin(Table& roster, const QString& typedLogin, LinksToEnd* later)
{
    WriteTransaction transaction(roster.file());
    reread(roster);
    const QString oldLogin = roster.text(field::Logon);
    roster.edit();
    roster.setValue(field::Logon, RosterRules::storedLogin(typedLogin));
    roster.post();
    // Compared in stored form, so a typed name that stores the same as the old one keeps the link.
    if (oldLogin != RosterRules::storedLogin(typedLogin)) {
        endLinkOf(roster.database(), oldLogin, later);
    }
    transaction.commit();
}

void remove(Table& roster, LinksToEnd* later)
{
    WriteTransaction transaction(roster.file());
    reread(roster);
    const QString login = roster.text(field::Logon);
    roster.deleteRecord();
    // The link ends after the row is deleted, within the same transaction; commit is reached only
    // when both succeed.
    endLinkOf(roster.database(), login, later);
    transaction.commit();
}

} // namespace tarnbeck::RosterEdits
