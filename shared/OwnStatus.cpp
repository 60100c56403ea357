/*
 * Reads and changes one person's board row, found by log-on name, from outside the status window.
 * `change` refuses while a repair marker lies in the folder. Otherwise it opens an OfficeDesk with
 * a CollectingPrompter, so that messages are gathered instead of shown. `changeRow` then finds the
 * row and checks the whole change with `mistakeIn` before writing. It writes notes, status, return
 * time and return date in that order, each only when it differs from what is stored. Engine
 * failures come back as an Outcome instead of escaping.
 */
#include "shared/OwnStatus.h"

#include "engine/EngineError.h"
#include "engine/FieldDef.h"
#include "shared/BoardTables.h"
#include "shared/CollectingPrompter.h"
#include "shared/EventTitles.h"
#include "shared/OfficeDesk.h"
#include "shared/PersonLog.h"
#include "shared/RepairMarkers.h"

namespace tarnbeck::OwnStatus {

using namespace board;

namespace {

using Kind = Outcome::Kind;

// The offered return times in the back-at table's row order; rows whose time is blank after
// trimming are left out.
QStringList returnTimes(Database& database)
{
    Table backAt(database, BackAtTable);
    backAt.open();
    QStringList times;
    for (const Record& row : backAt.readAll()) {
        if (const QString time = row.text(field::ReturnTime).trimmed(); !time.isEmpty()) {
            times << time;
        }
    }
    return times;
}

// Writes one field of the roster's current row as an edit and post of its own.
void postRoster(Table& roster, const QString& field, const QVariant& value)
{
    roster.edit();
    roster.setValue(field, value);
    roster.post();
}

// A mistake found before anything is written; nothing when the change can be tried.
std::optional<Outcome> mistakeIn(const Change& change, const QString& title, const QString& finalStatus,
                                 const QString& inTitle)
{
    if (change.title && title.isEmpty()) {
        return Outcome{Kind::Mistake, QStringLiteral("no event is titled \"%1\"").arg(*change.title)};
    }
    // A return time that cutting to the field's width would shorten is refused instead of being
    // stored cut: with a width of 8, "10:00 am" fits and "10:30 am ok" does not.
    if (change.backAt && cutToWidth(*change.backAt, backAtWidth()) != *change.backAt) {
        return Outcome{Kind::Mistake, QStringLiteral("a return time holds at most %1 characters").arg(backAtWidth())};
    }
    // An empty return time or an invalid date clears the value, so only a value that would be
    // stored counts as given.
    const bool returnGiven =
        (change.backAt && !change.backAt->isEmpty()) || (change.returnDate && change.returnDate->isValid());
    // finalStatus is the status the row will have. A person staying In, or being checked in, with
    // a return time or date given is a mistake; one staying away may set it.
    if (returnGiven && finalStatus == inTitle) {
        return Outcome{Kind::Mistake,
                       QStringLiteral("a return time or date goes with a status other than \"%1\"").arg(inTitle)};
    }
    return std::nullopt;
}

// Places the roster on the row of the person with that log-on name; false when nobody has it.
bool locatePerson(Table& roster, const QString& logon)
{
    // An empty log-on name never matches, so a row with a blank Logon cannot be reached this way.
    return !logon.isEmpty() && roster.locate(field::Logon, logon);
}

Outcome changeRow(OfficeDesk& desk, CollectingPrompter& prompter, const QString& logon, const Change& change)
{
    const QStringList titles = desk.titles();
    // The first title is the In title; the list must not be empty.
    const QString inTitle = titles.constFirst();
    // An empty result means the asked-for title matched none, which mistakeIn reports.
    const QString title = change.title ? EventTitles::match(titles, *change.title) : QString();
    desk.roster.open();
    if (!locatePerson(desk.roster, logon)) {
        return {Kind::NotOnBoard, QStringLiteral("nobody with the log-on name \"%1\" is on the board").arg(logon)};
    }
    const QString name = desk.roster.text(field::EmpName);
    const QString status = desk.roster.text(field::Situation);
    // Example: status "Out" and a change with only backAt "2:00 pm". The title is empty, so
    // finalStatus is "Out", which is not the In title, and the change goes on.
    if (std::optional<Outcome> mistake = mistakeIn(change, title, title.isEmpty() ? status : title, inTitle)) {
        return *mistake;
    }
    const bool notesChanged = change.notes && *change.notes != desk.roster.text(field::Job_Site);
    // Notes first, so that an absence opened now carries them into the log as well.
    if (notesChanged) {
        postRoster(desk.roster, field::Job_Site, *change.notes);
    }
    // A title equal to the current status changes nothing here. Checking in and going away go
    // through the desk's status changes, which report through the prompter.
    if (!title.isEmpty() && title != status) {
        if (title == inTitle) {
            desk.changes.Check_IN();
        } else {
            desk.changes.CollectTheInfo(title);
        }
        // The prompter collected the failure's texts; they are joined into one message.
        if (prompter.failed()) {
            return {Kind::Failed, prompter.texts().join(QLatin1Char(' '))};
        }
    } else if (notesChanged && status != inTitle) {
        postNotesToLastAbsence(desk.log, name, *change.notes);
    }
    if (change.backAt && *change.backAt != desk.roster.text(field::Back_At)) {
        // An empty return time is stored as a null value rather than an empty text.
        postRoster(desk.roster, field::Back_At, change.backAt->isEmpty() ? QVariant() : QVariant(*change.backAt));
    }
    if (change.returnDate && *change.returnDate != desk.roster.value(field::Return_Date).toDate()) {
        postRoster(desk.roster, field::Return_Date,
                   change.returnDate->isValid() ? QVariant(*change.returnDate) : QVariant());
    }
    return {};
}

} // namespace

// Looked up once in the roster's field definition and kept; 0 when no field of that name is
// defined.
int backAtWidth()
{
    static const int width = [] {
        for (const FieldDef& field : inOutDefinition().fields) {
            if (field.name == field::Back_At) {
                return field.width;
            }
        }
        return 0;
    }();
    return width;
}

// Opens its own Database for this one read; the choices table gives the event titles and the
// back-at table the return times.
std::optional<Row> read(const QString& folder, const QString& logon)
{
    Database database(folder);
    Table roster(database, InOutTable);
    roster.open();
    if (!locatePerson(roster, logon)) {
        return std::nullopt;
    }
    Table choices(database, ChoicesTable);
    choices.open();
    return Row{roster.text(field::EmpName),  roster.text(field::Situation),
               roster.text(field::Back_At),  roster.value(field::Return_Date).toDate(),
               roster.text(field::Job_Site), EventTitles::read(choices),
               returnTimes(database)};
}

Outcome change(const QString& folder, const QString& logon, const Change& change, const Clock& clock)
{
    // Checked before any table is opened, so nothing is written while a repair would copy its rows
    // over the change.
    if (const QString marker = repairUnderWay(folder); !marker.isEmpty()) {
        return {Kind::Busy, QStringLiteral("a repair or upgrade of the office folder is under way (%1 is present); "
                                           "nothing was changed")
                                .arg(marker)};
    }
    CollectingPrompter prompter;
    try {
        OfficeDesk desk(folder, prompter, clock, StatusChangeProfile::individualUser());
        return changeRow(desk, prompter, logon, change);
    } catch (const EngineError& failure) {
        // Busy, read-only and missing-file failures mean the tables could not be opened or
        // written, and are reported as Busy; every other engine failure is Failed. simplified()
        // puts the message on one line.
        const bool busy = failure.kind() == EngineError::Kind::Busy || failure.kind() == EngineError::Kind::ReadOnly ||
                          failure.kind() == EngineError::Kind::MissingFile;
        return {busy ? Kind::Busy : Kind::Failed, failure.message().simplified()};
    } catch (const std::exception& failure) {
        return {Kind::Failed, QString::fromUtf8(failure.what()).simplified()};
    }
}

} // namespace tarnbeck::OwnStatus
