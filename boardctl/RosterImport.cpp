/*
 * Makes the roster match a CSV list of people. The file is decoded as strict UTF-8, the roster's
 * people are taken as a snapshot, and planImport turns both into additions, updates and missing
 * people; any problem stops the import there. Every planned step is listed. Without apply the
 * import ends as a dry run. With apply, the plan is made and applied inside one write transaction
 * opened before the snapshot. Web links to end are gathered while the plan is applied and ended
 * only after the commit.
 */
#include "boardctl/RosterImport.h"

#include "boardctl/ImportPlan.h"
#include "boardctl/RosterAccess.h"
#include "engine/EngineError.h"
#include "engine/Table.h"
#include "engine/WriteTransaction.h"
#include "shared/BoardTables.h"
#include "shared/RosterEdits.h"

#include <QFile>
#include <QStringDecoder>

namespace tarnbeck::ctl {

using namespace board;

namespace {

std::optional<CsvText> readFile(const CtlContext& context, const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        context.err << "boardctl: cannot read " << fileName << ": " << file.errorString() << Qt::endl;
        return std::nullopt;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The whole file is decoded before hasError is checked, so one invalid byte rejects the file
    // instead of being replaced.
    const QString text = utf8(file.readAll());
    if (utf8.hasError()) {
        context.err << "boardctl: " << fileName << " is not UTF-8 text; nothing was changed" << Qt::endl;
        return std::nullopt;
    }
    return readCsv(text);
}

QList<RosterPerson> peopleOf(Table& roster)
{
    QList<RosterPerson> people;
    for (const Record& row : roster.readAll()) {
        people.append({row.id(), 0, row.text(field::EmpName), row.text(field::Logon), row.text(field::AM_PM),
                       row.text(field::Cell_Phone)});
    }
    return people;
}

QString described(const RosterPerson& person)
{
    QString text = QStringLiteral("\"%1\" (%2)").arg(person.name, person.login);
    if (!person.department.isEmpty()) {
        text += QStringLiteral(", department \"%1\"").arg(person.department);
    }
    if (!person.phone.isEmpty()) {
        text += QStringLiteral(", phone \"%1\"").arg(person.phone);
    }
    return text;
}

// Only changed fields are listed, and fields the file omits equal before. For example: "Ann"
// (ann): phone "1" -> "2".
QString differences(const PersonUpdate& update)
{
    QStringList changes;
    const auto compare = [&changes](const QString& what, const QString& before, const QString& after) {
        if (before != after) {
            changes << QStringLiteral("%1 \"%2\" -> \"%3\"").arg(what, before, after);
        }
    };
    compare(QStringLiteral("name"), update.before.name, update.after.name);
    compare(QStringLiteral("log-on name"), update.before.login, update.after.login);
    compare(QStringLiteral("department"), update.before.department, update.after.department);
    compare(QStringLiteral("phone"), update.before.phone, update.after.phone);
    return QStringLiteral("\"%1\" (%2): %3")
        .arg(update.before.name, update.before.login, changes.join(QStringLiteral(", ")));
}

void listPlan(const CtlContext& context, const ImportPlan& plan, const ImportRequest& request)
{
    for (const RosterPerson& person : plan.additions) {
        context.out << "add     " << described(person) << "  [line " << person.line << ']' << Qt::endl;
    }
    for (const PersonUpdate& update : plan.updates) {
        context.out << "change  " << differences(update) << "  [line " << update.after.line << ']' << Qt::endl;
    }
    for (const RosterPerson& person : plan.missing) {
        // Missing people are listed as removals or as kept, depending on removeMissing.
        context.out << (request.removeMissing ? "remove  " : "keep    ") << described(person)
                    << (request.removeMissing ? "  [not in the file; the history stays]"
                                              : "  [not in the file; --remove-missing removes]")
                    << Qt::endl;
    }
}

// Makes every change of the plan on the roster, inside the caller's transaction.
void applyPlan(RosterAccess& access, const ImportPlan& plan, bool removeMissing, RosterEdits::LinksToEnd& links)
{
    Table& roster = access.roster();
    // Each planned row is found again by its id. A row that is gone throws, importPeople catches
    // it, and the transaction is not committed.
    const auto onRow = [&roster](qint64 id) {
        if (!roster.gotoRecord(id)) {
            throw EngineError(QStringLiteral("A person of the board was removed meanwhile."));
        }
    };
    // Removals come first, then changes, then additions, so any name or log-on name a person gives
    // up is given up before a later step gives it to someone else.
    if (removeMissing) {
        for (const RosterPerson& person : plan.missing) {
            onRow(person.id);
            RosterEdits::remove(roster, &links);
        }
    }
    for (const PersonUpdate& update : plan.updates) {
        onRow(update.before.id);
        if (update.nameChanges()) {
            RosterEdits::rename(roster, update.after.name);
        }
        // Department and phone are always written from the plan. Name and log-on name are written
        // only when they differ, and a log-on change records its link to end.
        RosterEdits::change(roster, update.after.department, update.after.phone);
        if (update.loginChanges()) {
            RosterEdits::changeLogin(roster, update.after.login, &links);
        }
    }
    for (const RosterPerson& person : plan.additions) {
        RosterEdits::add(roster, {person.name, person.login, person.department, person.phone});
    }
}

} // namespace

int importPeople(const CtlContext& context, const ImportRequest& request)
{
    const std::optional<CsvText> csv = readFile(context, request.fileName);
    if (!csv) {
        return Failed;
    }
    RosterAccess access(context);
    // Only an applied import is checked, so a dry run still lists the plan during a repair or on a
    // read-only roster.
    if (request.apply && !access.mayChange()) {
        return Failed;
    }
    // The plan is made from the roster as it stands inside the change, so that it is what is changed.
    std::optional<WriteTransaction> transaction;
    // A dry run opens no transaction, and transaction stays empty.
    if (request.apply) {
        transaction.emplace(access.roster().file());
    }
    const ImportPlan plan = planImport(*csv, peopleOf(access.roster()), request.removeMissing);
    if (!plan.problems.isEmpty()) {
        for (const CsvProblem& problem : plan.problems) {
            context.err << "boardctl: " << request.fileName << " line " << problem.line << ": " << problem.text
                        << Qt::endl;
        }
        context.err << "boardctl: " << plan.problems.size() << (plan.problems.size() == 1 ? " problem" : " problems")
                    << " in " << request.fileName << "; nothing was changed" << Qt::endl;
        return Failed;
    }
    listPlan(context, plan, request);
    // Missing people count as removed only when the import removes them.
    const qsizetype removed = request.removeMissing ? plan.missing.size() : 0;
    if (!request.apply) {
        context.out << "Dry run: " << plan.additions.size() << " to add, " << plan.updates.size() << " to change, "
                    << removed << " to remove; nothing was changed. --apply makes these changes." << Qt::endl;
        return Done;
    }
    RosterEdits::LinksToEnd links;
    try {
        applyPlan(access, plan, request.removeMissing, links);
        // If applyPlan throws, the commit is never reached and the roster stays as it was.
        transaction->commit();
    } catch (const std::exception& failure) {
        context.err << "boardctl: " << QString::fromUtf8(failure.what()).simplified() << "; nothing was changed"
                    << Qt::endl;
        return Failed;
    }
    try {
        // The links are ended only after the commit, so a failure here leaves the roster changed
        // and is reported as such, with status Failed.
        links.endAll(access.desk().database);
    } catch (const std::exception& failure) {
        context.err << "boardctl: the roster was changed, but the web links of the people removed or given "
                       "another log-on name could not all be ended (they sign nobody in meanwhile): "
                    << QString::fromUtf8(failure.what()).simplified() << Qt::endl;
        return Failed;
    }
    context.out << "Done: " << plan.additions.size() << " added, " << plan.updates.size() << " changed, " << removed
                << " removed." << Qt::endl;
    return Done;
}

} // namespace tarnbeck::ctl
