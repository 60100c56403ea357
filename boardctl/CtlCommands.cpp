/*
 * Carries out the command line's board commands on an office folder: listing the board and the
 * history log, exporting the log to a workbook, and changing statuses one person at a time or for
 * everyone. Each command builds its own OfficeDesk on the context's folder, with a CtlPrompter
 * that turns the desk's boxes into lines on the error stream, so the desk's status-change code
 * runs unchanged and any failure it reports becomes the Failed exit status through outcome.
 * Commands that change statuses first refuse while a repair marker is present. They then match the
 * wanted title against the desk's titles, the first of which is taken as the In title. findPerson
 * puts the roster on one person before a change is made.
 */
#include "boardctl/CtlCommands.h"

#include "boardctl/CtlPrompter.h"
#include "boardctl/NameMatch.h"
#include "engine/Condition.h"
#include "engine/EngineError.h"
#include "reports/ExportTarget.h"
#include "reports/LogsWorkbook.h"
#include "shared/BoardListing.h"
#include "shared/BoardTables.h"
#include "shared/BoardTexts.h"
#include "shared/EventTitles.h"
#include "shared/LogFilters.h"
#include "shared/OfficeDesk.h"
#include "shared/RepairMarkers.h"
#include "shared/RosterRules.h"

namespace tarnbeck::ctl {

using namespace board;

namespace {

// Lists the titles quoted and comma-separated. It returns UsageError, so a wrong title counts as a
// mistake in the command line rather than a failed change.
int unknownTitle(const CtlContext& context, const QString& wanted, const QStringList& titles)
{
    QStringList unique;
    for (const QString& title : titles) {
        if (!unique.contains(title)) {
            unique << QLatin1Char('"') + title + QLatin1Char('"');
        }
    }
    context.err << "boardctl: no event titled \"" << wanted << "\"; the titles are "
                << unique.join(QStringLiteral(", ")) << Qt::endl;
    return UsageError;
}

// Whether a status may be changed now: not while a repair or upgrade is under way, which would
// copy its own rows over the change. Reports the refusal.
bool mayChangeStatuses(const CtlContext& context)
{
    // An empty marker name means no repair is running; otherwise the marker's name is quoted in
    // the refusal.
    const QString marker = repairUnderWay(context.folder);
    if (marker.isEmpty()) {
        return true;
    }
    context.err << "boardctl: a repair or upgrade of the office folder is under way (" << marker
                << " is present); no status was changed. Try again when boardmend has finished." << Qt::endl;
    return false;
}

// Writes fields of the person's roster row as the receptionist types them into the grid.
void postRosterFields(Table& roster, const QList<QPair<QString, QVariant>>& fields)
{
    // With nothing to write, the roster is not put into edit, so setStatus may pass an empty list
    // without causing a post.
    if (fields.isEmpty()) {
        return;
    }
    // All fields go into one edit and one post, as a single change of the current row, so the
    // roster must already stand on the person (see findPerson).
    roster.edit();
    for (const auto& [name, value] : fields) {
        roster.setValue(name, value);
    }
    roster.post();
}

// Done unless the prompter received a box that reports a failure; the warning that the log grows
// long leaves it Done.
int outcome(const CtlPrompter& prompter)
{
    return prompter.failed() ? Failed : Done;
}

} // namespace

bool findPerson(const CtlContext& context, OfficeDesk& desk, const QString& name)
{
    Table& roster = desk.roster;
    if (!roster.isOpen()) {
        // Opened on the person alone, the roster's first read finds them (the name as the field
        // holds it, as a look-up compares it).
        roster.setFilter(Condition::equals(field::EmpName, cutToWidth(name, RosterRules::widthOf(field::EmpName))));
        roster.setFiltered(true);
        roster.open();
        if (roster.hasCurrent()) {
            return true;
        }
        // Without the filter, the read below sees every roster name, not only the one that was not
        // found.
        roster.setFiltered(false);
    } else if (roster.locate(field::EmpName, name)) {
        return true;
    }
    QStringList names;
    // Every roster name is collected for closestNames, and the suggestions go on the same error
    // line as the refusal.
    for (const Record& row : desk.roster.readAll()) {
        names << row.text(field::EmpName);
    }
    const QStringList closest = closestNames(name, names);
    context.err << "boardctl: nobody named \"" << name << "\" is on the board";
    if (!closest.isEmpty()) {
        context.err << "; closest: \"" << closest.join(QStringLiteral("\", \"")) << '"';
    }
    context.err << Qt::endl;
    return false;
}

int listBoard(const CtlContext& context, const BoardView& view, Format format)
{
    // The prompter answers every question with no; listing asks nothing of the user.
    CtlPrompter prompter(context.err, false);
    OfficeDesk desk(context.folder, prompter, context.clock);
    // The view's condition first: the roster opens on it, instead of moving again after opening.
    BoardListing::applyView(desk.roster, view);
    desk.roster.open();
    writeRows(context.out, format, BoardListing::read(desk.roster));
    return Done;
}

namespace {

// Opens the desk's log handle by person, on the filter.
void openFilteredLog(OfficeDesk& desk, const LogFilter& filter)
{
    // Each part is empty when its filter is not given (a null person, an invalid start date). When
    // the joined condition is empty, the log opens unfiltered on every row.
    const QString condition =
        LogFilters::both(filter.person.isNull() ? QString() : LogFilters::person(filter.person),
                         filter.from.isValid() ? LogFilters::dateRange(filter.from, filter.to) : QString());
    if (!condition.isEmpty()) {
        desk.log.setFilter(condition);
        desk.log.setFiltered(true);
    }
    desk.log.open();
}

// A null or invalid time becomes an empty cell instead of the text of an invalid date.
QString isoDateTime(const QVariant& value)
{
    const QDateTime moment = value.toDateTime();
    return moment.isValid() ? moment.toString(Qt::ISODate) : QString();
}

} // namespace

int listLog(const CtlContext& context, const LogFilter& filter, Format format)
{
    CtlPrompter prompter(context.err, false);
    OfficeDesk desk(context.folder, prompter, context.clock);
    openFilteredLog(desk, filter);
    // The header, the values filled in below, and the column shapes. Shapes are given for the
    // first four columns, with the two times as DateTime.
    Rows rows{{QStringLiteral("name"), QStringLiteral("status"), QStringLiteral("time_out"), QStringLiteral("time_in"),
               QStringLiteral("notes")},
              {},
              {Rows::Shape::Text, Rows::Shape::Text, Rows::Shape::DateTime, Rows::Shape::DateTime}};
    desk.log.forEachRow([&rows](const Record& row) {
        rows.values << QStringList{row.text(field::Logon), row.text(field::Situation),
                                   isoDateTime(row.value(field::Time_Out)), isoDateTime(row.value(field::Time_In)),
                                   row.text(field::Job_Site)};
    });
    writeRows(context.out, format, rows);
    return Done;
}

int exportLog(const CtlContext& context, const LogFilter& filter, const QString& chosenName)
{
    const QString fileName = ExportTarget::workbookName(chosenName);
    // The name is refused before any table is opened, so a rejected workbook name leaves the
    // folder untouched.
    if (const QString refused = ExportTarget::refusal(fileName, context.folder); !refused.isEmpty()) {
        context.err << "boardctl: " << refused << Qt::endl;
        return Failed;
    }
    CtlPrompter prompter(context.err, false);
    OfficeDesk desk(context.folder, prompter, context.clock);
    openFilteredLog(desk, filter);
    QString error;
    if (!saveLogsToWorkbook(desk.log, fileName, &error)) {
        context.err << "boardctl: unable to create the workbook " << fileName << ": " << error << Qt::endl;
        return Failed;
    }
    return Done;
}

int setStatus(const CtlContext& context, const SetRequest& request)
{
    if (!mayChangeStatuses(context)) {
        return Failed;
    }
    // clearNotes becomes the prompter's answer to every question the desk asks, among them whether
    // to clear the notes.
    CtlPrompter prompter(context.err, request.clearNotes);
    OfficeDesk desk(context.folder, prompter, context.clock);
    const QStringList titles = desk.titles();
    // No title asked for means the first title (In). Otherwise EventTitles::match picks one of the
    // desk's titles, or returns empty when none matches.
    const QString title = request.title.isEmpty() ? titles.constFirst() : EventTitles::match(titles, request.title);
    if (title.isEmpty()) {
        return unknownTitle(context, request.title, titles);
    }
    if (!findPerson(context, desk, request.name)) {
        return Failed;
    }
    // Notes first, so that an absence opened now carries them into the log as well.
    if (request.notes) {
        postRosterFields(desk.roster, {{field::Job_Site, *request.notes}});
    }
    // Going In runs the check-in path. Its result comes from the prompter, because Check_IN
    // reports failures only through boxes.
    if (title == titles.constFirst()) {
        desk.changes.Check_IN();
        return outcome(prompter);
    }
    // The absence is made first. Back-at and return date are written to the person's roster row
    // only when it did not fail.
    desk.changes.CollectTheInfo(title);
    if (prompter.failed()) {
        return Failed;
    }
    QList<QPair<QString, QVariant>> fields;
    if (request.backAt) {
        fields << qMakePair(field::Back_At, QVariant(*request.backAt));
    }
    if (request.returnDate) {
        fields << qMakePair(field::Return_Date, QVariant(*request.returnDate));
    }
    postRosterFields(desk.roster, fields);
    return Done;
}

int everyoneIn(const CtlContext& context)
{
    if (!mayChangeStatuses(context)) {
        return Failed;
    }
    CtlPrompter prompter(context.err, false);
    OfficeDesk desk(context.folder, prompter, context.clock);
    desk.roster.open();
    // The roster is opened unfiltered first. Then everyone whose status is GoneForTheDay becomes
    // In.
    desk.changes.changeEveryone(GoneForTheDay, QStringLiteral("In"));
    return outcome(prompter);
}

int everyoneOut(const CtlContext& context, const QString& wanted)
{
    if (!mayChangeStatuses(context)) {
        return Failed;
    }
    CtlPrompter prompter(context.err, false);
    OfficeDesk desk(context.folder, prompter, context.clock);
    const QStringList titles = desk.titles();
    const QString title = EventTitles::match(titles, wanted);
    // The first title (In) is refused as a target, and it is left out of the titles listed in the
    // error, because moving In to In would change nothing.
    if (title.isEmpty() || title == titles.constFirst()) {
        return unknownTitle(context, wanted, titles.mid(1));
    }
    desk.roster.open();
    desk.changes.changeEveryone(QStringLiteral("In"), title);
    return outcome(prompter);
}

} // namespace tarnbeck::ctl
