/*
 * Makes one addition, rename, change of fields or removal on the roster from the command line. The
 * given fields are checked against the roster rules before anything is opened, so a bad field is a
 * usage error. RosterAccess then refuses the change during a repair or on a read-only roster.
 * Inside one write transaction the person is found (except for an addition), names and log-on
 * names are checked against everyone else, and RosterEdits makes the change. Only a Done result
 * commits.
 */
#include "boardctl/PersonCommands.h"

#include "boardctl/RosterAccess.h"
#include "engine/Table.h"
#include "engine/WriteTransaction.h"
#include "shared/BoardTables.h"
#include "shared/RosterEdits.h"
#include "shared/RosterRules.h"

namespace tarnbeck::ctl {

using namespace board;

namespace {

// The problems of the fields given, each a phrase; empty when there are none.
QStringList problemsOf(const PersonRequest& request)
{
    QStringList problems;
    // The rule checks return an empty phrase for a field with no problem, and such phrases are
    // dropped.
    const auto add = [&problems](const QString& problem) {
        if (!problem.isEmpty()) {
            problems << problem;
        }
    };
    if (request.action == PersonRequest::Action::Add) {
        add(RosterRules::nameProblem(request.name));
    }
    if (request.action == PersonRequest::Action::Rename) {
        add(RosterRules::nameProblem(request.newName, RosterRules::widthOf(field::EmpName)));
    }
    // Optional fields are checked only when the command gives them.
    if (request.login) {
        add(RosterRules::loginProblem(*request.login));
    }
    if (request.department) {
        add(RosterRules::departmentProblem(*request.department));
    }
    if (request.phone) {
        add(RosterRules::phoneProblem(*request.phone));
    }
    return problems;
}

// Whether someone other than the person on row `self` has this stored value in `field`; reports it.
bool takenByAnother(const CtlContext& context, Table& roster, const QString& field, const QString& value,
                    std::optional<qint64> self)
{
    // Callers pass stored forms, so values that the rules store alike collide. With no self, every
    // row counts. Otherwise the person's own row is skipped, so keeping one's own name or log-on
    // name is not taken.
    for (const Record& row : roster.readAll()) {
        if (row.text(field) == value && row.id() != self) {
            if (field == field::EmpName) {
                context.err << "boardctl: \"" << value << "\" is already on the board";
            } else {
                context.err << "boardctl: the log-on name \"" << value << "\" is already \"" << row.text(field::EmpName)
                            << "\"'s";
            }
            context.err << "; nothing was changed" << Qt::endl;
            return true;
        }
    }
    return false;
}

QString described(const Table& roster)
{
    // Describes the roster's current row.
    return QStringLiteral("\"%1\" (%2)").arg(roster.text(field::EmpName), roster.text(field::Logon));
}

int addPerson(const CtlContext& context, RosterAccess& access, const PersonRequest& request)
{
    Table& roster = access.roster();
    // The stored forms are compared with the roster's fields, while RosterEdits::add receives the
    // fields as typed.
    const QString name = RosterRules::storedName(request.name);
    const QString login = RosterRules::storedLogin(*request.login);
    if (takenByAnother(context, roster, field::EmpName, name, std::nullopt) ||
        takenByAnother(context, roster, field::Logon, login, std::nullopt)) {
        return Failed;
    }
    // A department or phone that is not given is added as empty text.
    RosterEdits::add(roster, {request.name, *request.login, request.department.value_or(QString()),
                              request.phone.value_or(QString())});
    context.out << "Added " << described(roster) << '.' << Qt::endl;
    return Done;
}

int renamePerson(const CtlContext& context, RosterAccess& access, const PersonRequest& request)
{
    Table& roster = access.roster();
    const QString newName = RosterRules::storedName(request.newName);
    // A rename to the same stored name changes nothing but still reports Done, so the transaction
    // commits with no change.
    if (newName == roster.text(field::EmpName)) {
        context.out << '"' << newName << "\" has that name already." << Qt::endl;
        return Done;
    }
    if (takenByAnother(context, roster, field::EmpName, newName, roster.recordId())) {
        return Failed;
    }
    // Read before the rename, which changes this row's name.
    const QString oldName = roster.text(field::EmpName);
    RosterEdits::rename(roster, request.newName);
    context.out << "Renamed \"" << oldName << "\" to \"" << newName << "\"; the history before stays under \""
                << oldName << "\"." << Qt::endl;
    return Done;
}

int setFields(const CtlContext& context, RosterAccess& access, const PersonRequest& request)
{
    Table& roster = access.roster();
    if (request.login) {
        const QString login = RosterRules::storedLogin(*request.login);
        if (takenByAnother(context, roster, field::Logon, login, roster.recordId())) {
            return Failed;
        }
    }
    // Department and phone go as the command gives them, including absent ones.
    RosterEdits::change(roster, request.department, request.phone);
    // The log-on name is changed only when its stored form differs, so restating the current one
    // leaves its web link alone.
    if (request.login && RosterRules::storedLogin(*request.login) != roster.text(field::Logon)) {
        RosterEdits::changeLogin(roster, *request.login);
    }
    context.out << "Changed " << described(roster) << '.' << Qt::endl;
    return Done;
}

int removePerson(const CtlContext& context, RosterAccess& access)
{
    Table& roster = access.roster();
    // Captured before removal, because afterwards the row is gone.
    const QString who = described(roster);
    RosterEdits::remove(roster);
    context.out << "Removed " << who << "; their history stays in the log." << Qt::endl;
    return Done;
}

int changeRoster(const CtlContext& context, RosterAccess& access, const PersonRequest& request)
{
    // An addition is the only action that needs no existing person. The others first find
    // request.name, and findPerson reports a miss.
    if (request.action == PersonRequest::Action::Add) {
        return addPerson(context, access, request);
    }
    if (!findPerson(context, access.desk(), request.name)) {
        return Failed;
    }
    switch (request.action) {
    case PersonRequest::Action::Rename:
        return renamePerson(context, access, request);
    case PersonRequest::Action::Set:
        return setFields(context, access, request);
    case PersonRequest::Action::Remove:
        return removePerson(context, access);
    // Never reached, because additions return above. It is listed so the switch covers every
    // action.
    case PersonRequest::Action::Add:
        break;
    }
    return Done;
}

} // namespace

int personCommand(const CtlContext& context, const PersonRequest& request)
{
    // These problems are reported before the office is opened, as a usage error.
    if (const QStringList problems = problemsOf(request); !problems.isEmpty()) {
        context.err << "boardctl: " << problems.join(QStringLiteral("; ")) << Qt::endl;
        return UsageError;
    }
    RosterAccess access(context);
    if (!access.mayChange()) {
        return Failed;
    }
    // What is looked up and what is written are one transaction: no other program's change comes
    // between the test for a name already taken and the change.
    WriteTransaction transaction(access.roster().file());
    // Any status other than Done leaves the transaction uncommitted.
    const int status = changeRoster(context, access, request);
    if (status == Done) {
        transaction.commit();
    }
    return status;
}

} // namespace tarnbeck::ctl
