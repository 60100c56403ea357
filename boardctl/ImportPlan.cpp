/*
 * Turns a parsed CSV roster file into a plan against the current roster, without changing
 * anything: the people to add, the people whose fields change, the roster people the file leaves
 * out, and every problem found, by line. planImport reads the first record as the header and turns
 * each later record into a person. It then checks names and log-on names for repeats, and matches
 * lines to roster people by log-on name first and then by name. A line with any problem of its own
 * is dropped before matching, so it is neither added nor used as an update. Problems are sorted by
 * line at the end, and their order within a line is kept.
 */
#include "boardctl/ImportPlan.h"

#include "shared/BoardTables.h"
#include "shared/RosterRules.h"

#include <QHash>
#include <algorithm>

namespace tarnbeck::ctl {

namespace {

// The column names the header may use; header fields are trimmed and lowercased before they are
// compared with these.
const QStringList Columns{QStringLiteral("name"), QStringLiteral("login"), QStringLiteral("department"),
                          QStringLiteral("phone")};

// The position of each column in the file's records; -1 for a column the file does not give.
struct Header
{
    QHash<QString, int> positions;
    int width = 0;
    int at(const QString& column) const { return positions.value(column, -1); }
};

// Every header problem is collected before giving up, so one run reports them all. The header is
// returned only when `problems` is still empty, so the caller must pass an empty list, as
// planImport does.
std::optional<Header> readHeader(const CsvRecord& record, QList<CsvProblem>& problems)
{
    Header header;
    header.width = int(record.fields.size());
    for (int i = 0; i < record.fields.size(); ++i) {
        // " Name " and "NAME" both mean the name column, but the message for an unknown column
        // quotes the field as written.
        const QString column = record.fields.at(i).trimmed().toLower();
        if (!Columns.contains(column)) {
            problems.append({record.line, QStringLiteral("the header names a column \"%1\"; the columns are %2")
                                              .arg(record.fields.at(i), Columns.join(QStringLiteral(", ")))});
        } else if (header.positions.contains(column)) {
            problems.append({record.line, QStringLiteral("the header names the column \"%1\" twice").arg(column)});
        } else {
            header.positions.insert(column, i);
        }
    }
    // Name and login must be present; department and phone may be left out.
    for (const QString& needed : {QStringLiteral("name"), QStringLiteral("login")}) {
        if (!header.positions.contains(needed)) {
            problems.append({record.line, QStringLiteral("the header has no column \"%1\"").arg(needed)});
        }
    }
    return problems.isEmpty() ? std::optional<Header>(header) : std::nullopt;
}

// A line of the file as the person it gives, its problems added to `problems`.
RosterPerson personOn(const CsvRecord& record, const Header& header, QList<CsvProblem>& problems)
{
    // A record of the wrong width yields an empty person with only one problem. The caller drops
    // it because the problem count grew, so its fields are never checked.
    if (record.fields.size() != header.width) {
        problems.append(
            {record.line,
             QStringLiteral("%1 fields where the header has %2").arg(record.fields.size()).arg(header.width)});
        return {};
    }
    // A column missing from the header reads as an empty text.
    const auto field = [&](const QString& column) {
        const int at = header.at(column);
        return at < 0 ? QString() : record.fields.at(at);
    };
    // The widths of the roster's fields here: someone on the board may keep a longer name than a
    // new person may be given (see newcomerProblems).
    for (const QString& problem :
         {RosterRules::nameProblem(field(QStringLiteral("name")), RosterRules::widthOf(board::field::EmpName)),
          RosterRules::loginProblem(field(QStringLiteral("login")), RosterRules::widthOf(board::field::Logon)),
          RosterRules::departmentProblem(field(QStringLiteral("department"))),
          RosterRules::phoneProblem(field(QStringLiteral("phone")))}) {
        if (!problem.isEmpty()) {
            problems.append({record.line, problem});
        }
    }
    // Id 0 marks a line that is not yet a roster person; match copies the roster id into updates.
    return {0,
            record.line,
            RosterRules::storedName(field(QStringLiteral("name"))),
            RosterRules::storedLogin(field(QStringLiteral("login"))),
            RosterRules::storedDepartment(field(QStringLiteral("department"))),
            RosterRules::storedPhone(field(QStringLiteral("phone")))};
}

// A second line with the same name or log-on name as an earlier one is a problem of the later line.
void findRepeats(const QList<RosterPerson>& lines, QList<CsvProblem>& problems)
{
    QHash<QString, int> names;
    QHash<QString, int> logins;
    for (const RosterPerson& person : lines) {
        if (const int first = names.value(person.name); first != 0) {
            problems.append(
                {person.line, QStringLiteral("the name \"%1\" is on line %2 too").arg(person.name).arg(first)});
        } else {
            names.insert(person.name, person.line);
        }
        if (const int first = logins.value(person.login); first != 0) {
            problems.append(
                {person.line, QStringLiteral("the log-on name \"%1\" is on line %2 too").arg(person.login).arg(first)});
        } else {
            logins.insert(person.login, person.line);
        }
    }
}

// A person added is held to the widths of the Add Names boxes, and so is a new log-on name.
void newcomerProblems(const RosterPerson& line, bool added, QList<CsvProblem>& problems)
{
    // An existing person may keep a name wider than the Add Names box, so the name is checked only
    // for additions. A log-on name is checked both for additions and when it changes.
    for (const QString& problem :
         {added ? RosterRules::nameProblem(line.name) : QString(), RosterRules::loginProblem(line.login)}) {
        if (!problem.isEmpty()) {
            problems.append({line.line, problem});
        }
    }
}

// Matches each line to its roster person and sorts both into the plan.
void match(const QList<RosterPerson>& lines, const QList<RosterPerson>& roster, const Header& header,
           bool removeMissing, ImportPlan& plan)
{
    // Each line's log-on name, so that a roster person whose log-on name some line still gives is
    // never taken over by name.
    QHash<QString, int> lineOfLogin;
    for (int i = 0; i < lines.size(); ++i) {
        lineOfLogin.insert(lines.at(i).login, i);
    }
    QList<bool> matched(roster.size(), false);
    for (const RosterPerson& line : lines) {
        auto found = std::find_if(roster.begin(), roster.end(),
                                  [&](const RosterPerson& person) { return person.login == line.login; });
        // For example, a roster holds "Ann Lee" with log-on alee, and a line gives "Ann Lee" with
        // annl while no line gives alee; the line becomes an update that changes her log-on name.
        // If two such roster people qualify, the line is an addition.
        if (found == roster.end()) {
            // The one roster person of that name whose log-on name no line gives: the line changes it.
            const auto sameName = [&](const RosterPerson& person) {
                return person.name == line.name && !lineOfLogin.contains(person.login);
            };
            if (std::count_if(roster.begin(), roster.end(), sameName) == 1) {
                found = std::find_if(roster.begin(), roster.end(), sameName);
            }
        }
        if (found == roster.end()) {
            newcomerProblems(line, true, plan.problems);
            plan.additions << line;
            continue;
        }
        matched[found - roster.begin()] = true;
        // The update goes from the roster person to the line. It keeps the roster id, and columns
        // the header leaves out keep their roster values, so a file without a phone column does
        // not blank phone numbers.
        PersonUpdate update{*found, line};
        update.after.id = found->id;
        if (header.at(QStringLiteral("department")) < 0) {
            update.after.department = found->department;
        }
        if (header.at(QStringLiteral("phone")) < 0) {
            update.after.phone = found->phone;
        }
        if (update.loginChanges()) {
            newcomerProblems(line, false, plan.problems);
        }
        const RosterPerson& after = update.after;
        // A matched line that changes nothing is marked matched but gives no update.
        if (after.name != found->name || after.login != found->login || after.department != found->department ||
            after.phone != found->phone) {
            plan.updates << update;
        }
    }
    // Roster people left unmatched are missing, including those whose line was dropped for a
    // problem of its own.
    for (int i = 0; i < roster.size(); ++i) {
        if (!matched.at(i)) {
            plan.missing << roster.at(i);
        }
    }
    // When the missing are removed, their names become free to reuse.
    if (removeMissing) {
        return;
    }
    // A person who stays keeps their name: no line may give it to another.
    for (const RosterPerson& line : lines) {
        for (const RosterPerson& kept : plan.missing) {
            if (kept.name == line.name) {
                plan.problems.append({line.line, QStringLiteral("\"%1\" is the name of someone on the board (log-on "
                                                                "name \"%2\") who is not in the file and stays")
                                                     .arg(kept.name, kept.login)});
            }
        }
    }
}

} // namespace

ImportPlan planImport(const CsvText& csv, const QList<RosterPerson>& roster, bool removeMissing)
{
    ImportPlan plan;
    plan.problems = csv.problems;
    if (csv.records.isEmpty()) {
        plan.problems.append({1, QStringLiteral("the file has no header line")});
        return plan;
    }
    QList<CsvProblem> headerProblems;
    const std::optional<Header> header = readHeader(csv.records.first(), headerProblems);
    plan.problems += headerProblems;
    if (!header) {
        return plan;
    }
    QList<RosterPerson> lines;
    for (const CsvRecord& record : csv.records.mid(1)) {
        // A record is kept only if personOn added no problem for it.
        const qsizetype before = plan.problems.size();
        const RosterPerson person = personOn(record, *header, plan.problems);
        if (plan.problems.size() == before) {
            lines << person;
        }
    }
    // Only a file with a header and no records at all is refused here. Records that were all
    // dropped for problems do not trigger this, because the record count is then above one.
    if (lines.isEmpty() && csv.records.size() == 1 && removeMissing) {
        plan.problems.append({1, QStringLiteral("the file lists nobody; removing the missing would remove everyone")});
    }
    // Repeats are looked for among the kept lines only.
    findRepeats(lines, plan.problems);
    match(lines, roster, *header, removeMissing, plan);
    // The sort is stable, so the header's problems and the parser's problems keep their order
    // within each line.
    std::stable_sort(plan.problems.begin(), plan.problems.end(),
                     [](const CsvProblem& a, const CsvProblem& b) { return a.line < b.line; });
    return plan;
}

} // namespace tarnbeck::ctl
