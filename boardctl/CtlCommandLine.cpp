/*
 * Turns the boardctl command line into a call of one command function and returns its exit status:
 * Done, Failed or UsageError. run first rewrites the argument list: a leading --folder moves
 * behind the command, and a two-word person command is joined into one word. It then answers
 * program help and version itself and looks the command up in the commands() table. A
 * QCommandLineParser is built from that entry's options and positional names, and the argument
 * count, the format and the folder are checked. Last, run sets up the shared wait limit and, for
 * commands that only read, a read-only scope, then calls the entry's run function with a
 * CtlContext.
 */
#include "boardctl/CtlCommandLine.h"

#include "boardctl/CtlCommands.h"
#include "boardctl/FolderHealth.h"
#include "boardctl/LinkCommands.h"
#include "boardctl/PersonCommands.h"
#include "boardctl/RosterImport.h"
#include "engine/TableFile.h"
#include "engine/WaitLimit.h"
#include "shared/BoardTables.h"
#include "shared/RosterRules.h"
#include "shared/WebAddress.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <unistd.h>

namespace tarnbeck::ctl {

namespace {

// One entry of the command table. The help shows arguments and summary. positional both names and
// counts the arguments the parser must find. options are the only options the parser accepts
// besides --help and --folder.
struct Command
{
    QString summary;
    // This text is shown and never parsed: "person add" shows "NAME --login LOGIN" but has only
    // NAME as a positional.
    QString arguments; // as the help shows them
    QStringList positional;
    QList<QCommandLineOption> options;
    std::function<int(const CtlContext&, const QCommandLineParser&)> run;
};

const QCommandLineOption folderOption(QStringLiteral("folder"),
                                      QStringLiteral("The office folder (default: this folder)."),
                                      QStringLiteral("DIR"));
// The option defaults to "table", so parser.value gives a name even when --format is absent; run
// still checks any given name through formatNamed.
const QCommandLineOption formatOption(QStringLiteral("format"), QStringLiteral("table (default), csv or json."),
                                      QStringLiteral("FORMAT"), QStringLiteral("table"));
const QCommandLineOption inOption(QStringLiteral("in"), QStringLiteral("Only the people who are in."));
const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Only the people who are away."));
const QCommandLineOption deptOption(QStringLiteral("dept"), QStringLiteral("Only the people of one department."),
                                    QStringLiteral("NAME"));
// The width of the roster's return time, in characters.
const int BackAtWidth = [] {
    // The width comes from the in/out table definition of the Back_At field; if no field has that
    // name, the width is 0.
    for (const FieldDef& field : board::inOutDefinition().fields) {
        if (field.name == board::field::Back_At) {
            return field.width;
        }
    }
    return 0;
}();

const QCommandLineOption backOption(QStringLiteral("back"),
                                    QStringLiteral("The return time (at most %1 characters).").arg(BackAtWidth),
                                    QStringLiteral("TIME"));
const QCommandLineOption dateOption(QStringLiteral("date"), QStringLiteral("The return date."),
                                    QStringLiteral("YYYY-MM-DD"));
const QCommandLineOption notesOption(QStringLiteral("notes"), QStringLiteral("The person's notes."),
                                     QStringLiteral("TEXT"));
const QCommandLineOption clearNotesOption(QStringLiteral("clear-notes"),
                                          QStringLiteral("Checking in clears the person's notes."));
const QCommandLineOption keepNotesOption(QStringLiteral("keep-notes"),
                                         QStringLiteral("Checking in keeps the person's notes (the default)."));

const QCommandLineOption personOption(QStringLiteral("person"), QStringLiteral("Only one person's rows."),
                                      QStringLiteral("NAME"));
const QCommandLineOption fromOption(QStringLiteral("from"),
                                    QStringLiteral("Only absences that began on or after this day (with --to)."),
                                    QStringLiteral("YYYY-MM-DD"));
const QCommandLineOption toOption(QStringLiteral("to"),
                                  QStringLiteral("Only absences that began on or before this day (with --from)."),
                                  QStringLiteral("YYYY-MM-DD"));

const QCommandLineOption revokeOption(QStringLiteral("revoke"), QStringLiteral("Ends the link instead."));
const QCommandLineOption urlOption(QStringLiteral("url"),
                                   QStringLiteral("Where boardweb is reached (default: the address set with "
                                                  "boardsetup --web-address, else http://localhost:8080)."),
                                   QStringLiteral("URL"));
const QCommandLineOption noQrOption(QStringLiteral("no-qr"),
                                    QStringLiteral("No QR code (none is drawn unless the output is a terminal)."));

const QCommandLineOption loginOption(QStringLiteral("login"),
                                     QStringLiteral("The person's log-on name (stored in capitals, at most %1 "
                                                    "characters); a new one ends their web link.")
                                         .arg(RosterRules::LoginLength),
                                     QStringLiteral("LOGIN"));
// This option shares the name "dept" with deptOption. No command lists both, so a parser never
// holds the two together.
const QCommandLineOption personDeptOption(
    QStringLiteral("dept"),
    QStringLiteral("The person's department (at most %1 characters).").arg(RosterRules::DepartmentLength),
    QStringLiteral("DEPT"));
const QCommandLineOption
    phoneOption(QStringLiteral("phone"),
                QStringLiteral("The person's phone (at most %1 characters).").arg(RosterRules::phoneLength()),
                QStringLiteral("PHONE"));
const QCommandLineOption applyOption(QStringLiteral("apply"),
                                     QStringLiteral("Makes the changes (without it, only lists them)."));
const QCommandLineOption removeMissingOption(
    QStringLiteral("remove-missing"),
    QStringLiteral("Removes the people on the board who are not in the file (without it, they stay)."));

// A person command as the command line gives it.
PersonRequest personFromLine(const QCommandLineParser& parser, PersonRequest::Action action)
{
    PersonRequest request;
    request.action = action;
    // QStringList::value gives an empty text for a missing index. Only rename has a second
    // positional, so newName is empty for the other actions.
    request.name = parser.positionalArguments().value(0);
    request.newName = parser.positionalArguments().value(1);
    if (action != PersonRequest::Action::Add && action != PersonRequest::Action::Set) {
        return request; // the fields are options of these two only
    }
    // Each field is assigned only when its option is on the line, so options not given leave the
    // request's own defaults untouched.
    if (parser.isSet(loginOption)) {
        request.login = parser.value(loginOption);
    }
    if (parser.isSet(personDeptOption)) {
        request.department = parser.value(personDeptOption);
    }
    if (parser.isSet(phoneOption)) {
        request.phone = parser.value(phoneOption);
    }
    return request;
}

int linkFromLine(const CtlContext& context, const QCommandLineParser& parser, const QString& person)
{
    // The saved address, or else the localhost default, is used without checking. Only a --url
    // value is trimmed and checked.
    QString base = WebAddress::read(context.folder).value_or(QStringLiteral("http://localhost:8080"));
    if (parser.isSet(urlOption)) {
        base = parser.value(urlOption).trimmed();
        if (const QString mistake = WebAddress::mistakeIn(base); !mistake.isEmpty()) {
            context.err << "boardctl: --url takes the address of boardweb as http://HOST:PORT or https://HOST:PORT: "
                        << mistake << Qt::endl;
            return UsageError;
        }
    }
    LinkRequest request;
    request.person = person;
    request.baseUrl = base;
    request.revoke = parser.isSet(revokeOption);
    // isatty returns 1 only when standard output is a terminal, so piping the output turns the QR
    // code off even without --no-qr.
    request.qrCode = !parser.isSet(noQrOption) && ::isatty(STDOUT_FILENO) == 1;
    return webLink(context, request);
}

// The history filter of the command line; none after a mistake, which is then reported.
std::optional<LogFilter> logFilterFromLine(const CtlContext& context, const QCommandLineParser& parser)
{
    LogFilter filter;
    if (parser.isSet(personOption)) {
        filter.person = parser.value(personOption);
    }
    // The two isSet results must match. --from alone gives true != false and is refused; neither
    // option, or both, passes on.
    if (parser.isSet(fromOption) != parser.isSet(toOption)) {
        context.err << "boardctl: --from and --to go together" << Qt::endl;
        return std::nullopt;
    }
    if (parser.isSet(fromOption)) {
        filter.from = QDate::fromString(parser.value(fromOption), Qt::ISODate);
        filter.to = QDate::fromString(parser.value(toOption), Qt::ISODate);
        if (!filter.from.isValid() || !filter.to.isValid()) {
            context.err << "boardctl: --from and --to take dates as YYYY-MM-DD" << Qt::endl;
            return std::nullopt;
        }
        // Equal dates pass, so --from 2024-03-01 --to 2024-03-01 selects one day.
        if (filter.from > filter.to) {
            context.err << "boardctl: the starting date is after the ending date" << Qt::endl;
            return std::nullopt;
        }
    }
    return filter;
}

// Builds the status request shared by "set" and "in". takesReturn is false for "in", whose title
// is empty. Its option list lacks --back and --date, so the parser already refuses them there.
int setFromLine(const CtlContext& context, const QCommandLineParser& parser, const QString& title, bool takesReturn)
{
    SetRequest request;
    request.name = parser.positionalArguments().value(0);
    request.title = title;
    if (takesReturn && parser.isSet(backOption)) {
        const QString backAt = parser.value(backOption);
        // A value that cutToWidth would shorten is longer than the roster field. With a width of
        // 5, "12:30pm" (7 characters) would come back cut and be refused.
        if (cutToWidth(backAt, BackAtWidth) != backAt) {
            context.err << "boardctl: --back takes at most " << BackAtWidth << " characters, not \"" << backAt << '"'
                        << Qt::endl;
            return UsageError;
        }
        request.backAt = backAt;
    }
    if (takesReturn && parser.isSet(dateOption)) {
        const QDate date = QDate::fromString(parser.value(dateOption), Qt::ISODate);
        if (!date.isValid()) {
            context.err << "boardctl: --date takes a date as YYYY-MM-DD, not \"" << parser.value(dateOption) << '"'
                        << Qt::endl;
            return UsageError;
        }
        request.returnDate = date;
    }
    if (parser.isSet(notesOption)) {
        request.notes = parser.value(notesOption);
    }
    // Only --clear-notes is passed on; when it is absent, the request keeps its default.
    request.clearNotes = parser.isSet(clearNotesOption);
    return setStatus(context, request);
}

const std::map<QString, Command>& commands()
{
    // The table is built on first call and then kept. std::map keeps its keys in sorted order, so
    // help and the unknown-command message list the commands alphabetically, for example
    // "board-link" before "check".
    static const std::map<QString, Command> all{
        {QStringLiteral("list"),
         {QStringLiteral("The board in name order: name, status, return time and date, notes, department, phone."),
          QString(),
          {},
          {inOption, outOption, deptOption, formatOption},
          [](const CtlContext& context, const QCommandLineParser& parser) {
              BoardView view;
              // --dept wins over --in and --out, and --in over --out; with none of them the view
              // stays at its default.
              if (parser.isSet(deptOption)) {
                  view = {BoardView::Kind::Department, parser.value(deptOption)};
              } else if (parser.isSet(inOption)) {
                  view.kind = BoardView::Kind::In;
              } else if (parser.isSet(outOption)) {
                  view.kind = BoardView::Kind::Out;
              }
              // formatNamed is dereferenced unchecked because run has already refused an unknown
              // format for every command listing formatOption.
              return listBoard(context, view, *formatNamed(parser.value(formatOption)));
          }}},
        {QStringLiteral("set"),
         {QStringLiteral("Changes one person's status to one of the nine event titles (the In title checks them in)."),
          QStringLiteral("NAME TITLE"),
          {QStringLiteral("NAME"), QStringLiteral("TITLE")},
          {backOption, dateOption, notesOption, clearNotesOption, keepNotesOption},
          [](const CtlContext& context, const QCommandLineParser& parser) {
              return setFromLine(context, parser, parser.positionalArguments().value(1), true);
          }}},
        {QStringLiteral("in"),
         {QStringLiteral("Checks one person in (the same as set NAME with the In title)."),
          QStringLiteral("NAME"),
          {QStringLiteral("NAME")},
          {notesOption, clearNotesOption, keepNotesOption},
          [](const CtlContext& context, const QCommandLineParser& parser) {
              return setFromLine(context, parser, QString(), false);
          }}},
        {QStringLiteral("everyone-in"),
         {QStringLiteral("Checks in everyone who is \"Gone For The Day\"."),
          QString(),
          {},
          {},
          [](const CtlContext& context, const QCommandLineParser&) { return everyoneIn(context); }}},
        {QStringLiteral("everyone-out"),
         {QStringLiteral("Changes everyone who is \"In\" to TITLE."),
          QStringLiteral("TITLE"),
          {QStringLiteral("TITLE")},
          {},
          [](const CtlContext& context, const QCommandLineParser& parser) {
              return everyoneOut(context, parser.positionalArguments().value(0));
          }}},
        {QStringLiteral("log"),
         {QStringLiteral("The history as the logs window shows it, by person: name, status, time out and in, notes."),
          QString(),
          {},
          {personOption, fromOption, toOption, formatOption},
          [](const CtlContext& context, const QCommandLineParser& parser) {
              const std::optional<LogFilter> filter = logFilterFromLine(context, parser);
              // UsageError is cast to int so that both branches of the conditional have the same
              // type.
              return filter ? listLog(context, *filter, *formatNamed(parser.value(formatOption))) : int(UsageError);
          }}},
        {QStringLiteral("export"),
         {QStringLiteral(
              "The history, through the same filters, into a workbook (.xlsx) as the logs window exports it."),
          QStringLiteral("FILE.xlsx"),
          {QStringLiteral("FILE.xlsx")},
          {personOption, fromOption, toOption},
          [](const CtlContext& context, const QCommandLineParser& parser) {
              const std::optional<LogFilter> filter = logFilterFromLine(context, parser);
              if (!filter) {
                  return int(UsageError);
              }
              // The count check in run ensures one argument is present, but it may be blank; "   "
              // is refused here.
              if (parser.positionalArguments().value(0).trimmed().isEmpty()) {
                  context.err << "boardctl: export takes the name of the workbook to write" << Qt::endl;
                  return int(UsageError);
              }
              return exportLog(context, *filter, parser.positionalArguments().value(0));
          }}},
        {QStringLiteral("web-link"),
         {QStringLiteral("A new sign-in link to the web board for one person (replacing theirs), with its QR code; "
                         "--revoke ends it."),
          QStringLiteral("NAME"),
          {QStringLiteral("NAME")},
          {revokeOption, urlOption, noQrOption},
          [](const CtlContext& context, const QCommandLineParser& parser) {
              return linkFromLine(context, parser, parser.positionalArguments().value(0));
          }}},
        {QStringLiteral("board-link"),
         {QStringLiteral("A new link that opens the lobby board where boardweb protects it (--board-link); "
                         "--revoke ends it."),
          QString(),
          {},
          {revokeOption, urlOption, noQrOption},
          [](const CtlContext& context, const QCommandLineParser& parser) {
              // The same path as web-link, with an empty person name.
              return linkFromLine(context, parser, QString());
          }}},
        {QStringLiteral("person add"),
         {QStringLiteral("Adds a person to the board, in, as the receptionist's Add Names does (name at most %1 "
                         "characters).")
              .arg(RosterRules::NameLength),
          QStringLiteral("NAME --login LOGIN"),
          {QStringLiteral("NAME")},
          {loginOption, personDeptOption, phoneOption},
          [](const CtlContext& context, const QCommandLineParser& parser) {
              // The parser cannot make an option mandatory, so add checks for --login itself.
              if (!parser.isSet(loginOption)) {
                  context.err << "boardctl: person add takes --login LOGIN" << Qt::endl;
                  return int(UsageError);
              }
              return personCommand(context, personFromLine(parser, PersonRequest::Action::Add));
          }}},
        {QStringLiteral("person rename"),
         {QStringLiteral("Gives a person another display name; the history before stays under the old name."),
          QStringLiteral("NAME NEWNAME"),
          {QStringLiteral("NAME"), QStringLiteral("NEWNAME")},
          {},
          [](const CtlContext& context, const QCommandLineParser& parser) {
              return personCommand(context, personFromLine(parser, PersonRequest::Action::Rename));
          }}},
        {QStringLiteral("person set"),
         {QStringLiteral("Changes a person's department, phone or log-on name (an empty text clears the first two)."),
          QStringLiteral("NAME"),
          {QStringLiteral("NAME")},
          {personDeptOption, phoneOption, loginOption},
          [](const CtlContext& context, const QCommandLineParser& parser) {
              // set needs at least one of its three options; otherwise there would be nothing to
              // change.
              if (!parser.isSet(personDeptOption) && !parser.isSet(phoneOption) && !parser.isSet(loginOption)) {
                  context.err << "boardctl: person set takes --dept, --phone or --login" << Qt::endl;
                  return int(UsageError);
              }
              return personCommand(context, personFromLine(parser, PersonRequest::Action::Set));
          }}},
        {QStringLiteral("person remove"),
         {QStringLiteral("Removes a person from the board; their history stays in the log, their web link ends."),
          QStringLiteral("NAME"),
          {QStringLiteral("NAME")},
          {},
          [](const CtlContext& context, const QCommandLineParser& parser) {
              return personCommand(context, personFromLine(parser, PersonRequest::Action::Remove));
          }}},
        {QStringLiteral("import"),
         {QStringLiteral("Makes the board's people those of a CSV file with the header name,login,department,phone: "
                         "lists who would be added, changed, removed or kept; --apply does it, all or nothing."),
          QStringLiteral("FILE.csv"),
          {QStringLiteral("FILE.csv")},
          {applyOption, removeMissingOption},
          [](const CtlContext& context, const QCommandLineParser& parser) {
              return importPeople(context, {parser.positionalArguments().value(0), parser.isSet(applyOption),
                                            parser.isSet(removeMissingOption)});
          }}},
        {QStringLiteral("check"),
         {QStringLiteral("The health of the office folder; exit status 0 when healthy, 1 when not."),
          QString(),
          {},
          {},
          [](const CtlContext& context, const QCommandLineParser&) {
              // The health check's true or false becomes exit status 0 or 1.
              return checkFolder(context.folder, context.out, context.clock) ? Done : Failed;
          }}},
    };
    return all;
}

// The commands that only read the tables: they open them read-only (so does a dry run of import).
const QStringList ReadingCommands = {QStringLiteral("list"), QStringLiteral("log"), QStringLiteral("export"),
                                     QStringLiteral("check")};

QString programHelp()
{
    QString text = QStringLiteral("Usage: boardctl COMMAND [options]\n\n"
                                  "The office's in/out board from the command line, through the tables of the\n"
                                  "office folder, beside the boards that have it open.\n\nCommands:\n");
    for (const auto& [name, command] : commands()) {
        // Each command takes two help lines: its name and argument pattern, then its summary
        // indented below.
        text += QStringLiteral("  %1 %2\n      %3\n").arg(name, command.arguments, command.summary);
    }
    text += QStringLiteral("\nEvery command takes --folder DIR. \"boardctl COMMAND --help\" describes one.\n"
                           "Exit status: 0 done, 1 failed (nothing half-written), 2 usage error.\n");
    return text;
}

int usageError(QTextStream& err, const QString& message, const QString& help)
{
    err << "boardctl: " << message << Qt::endl << "Try '" << help << "'." << Qt::endl;
    return UsageError;
}

// How many words name the command at the start of `words`: "person add" is two.
int commandWords(const QStringList& words)
{
    // "person" counts as the start of a two-word command only when a second word follows and is
    // not an option. ["person","add","Ann"] gives 2, ["person","--help"] gives 1, and ["person"]
    // alone gives 1 because value(1) is empty and the size test fails.
    return words.value(0) == QLatin1String("person") && !words.value(1).startsWith(QLatin1Char('-')) && words.size() > 1
               ? 2
               : 1;
}

// The command line with a --folder given before the command moved behind it, where every command
// takes it.
QStringList withFolderAfterCommand(QStringList arguments)
{
    // Only the word right after the program name is examined, either as "--folder DIR" or as
    // "--folder=DIR". ["boardctl","--folder","/x","person","add","Ann"] becomes
    // ["boardctl","person","add","--folder","/x","Ann"].
    QStringList folder;
    if (arguments.value(1) == QLatin1String("--folder") && arguments.size() > 2) {
        folder = arguments.mid(1, 2);
        arguments.remove(1, 2);
    } else if (arguments.value(1).startsWith(QLatin1String("--folder="))) {
        folder = arguments.mid(1, 1);
        arguments.remove(1);
    }
    // When nothing follows the program name once the folder is taken out, the folder is dropped;
    // run then sees no command and prints the program help as a usage error.
    if (!folder.isEmpty() && arguments.size() > 1) {
        const int end = 1 + commandWords(arguments.mid(1));
        arguments = arguments.mid(0, end) + folder + arguments.mid(end);
    }
    return arguments;
}

} // namespace

int run(const QStringList& commandLine, QTextStream& out, QTextStream& err, const Clock& clock)
{
    QStringList arguments = withFolderAfterCommand(commandLine);
    // A command of two words ("person add") is one word for the parser below.
    if (const int words = commandWords(arguments.mid(1)); words == 2) {
        arguments[1] += QLatin1Char(' ') + arguments.takeAt(2);
    }
    const QString first = arguments.value(1);
    if (first.isEmpty() || first == QLatin1String("--help") || first == QLatin1String("-h")) {
        (first.isEmpty() ? err : out) << programHelp() << Qt::flush;
        return first.isEmpty() ? UsageError : Done;
    }
    if (first == QLatin1String("--version") || first == QLatin1String("-v")) {
        out << "boardctl " << QCoreApplication::applicationVersion() << Qt::endl;
        return Done;
    }
    // "person" arrives here alone only when no word follows it or the next word is an option; any
    // other word was joined to it above.
    if (first == QLatin1String("person")) {
        // The word alone: the person commands.
        QString help = QStringLiteral("Usage: boardctl person add|rename|set|remove ...\n\n");
        for (const auto& [name, command] : commands()) {
            if (name.startsWith(QLatin1String("person "))) {
                help += QStringLiteral("  %1 %2\n      %3\n").arg(name, command.arguments, command.summary);
            }
        }
        // Only --help or -h right after "person" counts as asking; anything else prints the same
        // list as a usage error.
        const bool asked = arguments.value(2) == QLatin1String("--help") || arguments.value(2) == QLatin1String("-h");
        (asked ? out : err) << help << Qt::flush;
        return asked ? Done : UsageError;
    }
    const auto found = commands().find(first);
    if (found == commands().end()) {
        QStringList names;
        for (const auto& [name, command] : commands()) {
            names << name;
        }
        return usageError(err,
                          QStringLiteral("unknown command \"%1\"; the commands are %2").arg(first, names.join(", ")),
                          QStringLiteral("boardctl --help"));
    }
    const Command& command = found->second;
    const QString commandHelp = QStringLiteral("boardctl %1 --help").arg(first);
    QCommandLineParser parser;
    parser.setApplicationDescription(command.summary);
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help and end."));
    parser.addOption(helpOption);
    parser.addOption(folderOption);
    parser.addOptions(command.options);
    for (const QString& name : command.positional) {
        parser.addPositionalArgument(name, QString());
    }
    // The parser skips the first element as the program name, so the command word in that place is
    // replaced with a program-style name.
    QStringList line = arguments.mid(1);
    line.first() = QStringLiteral("boardctl ") + first;
    if (!parser.parse(line)) {
        return usageError(err, parser.errorText(), commandHelp);
    }
    if (parser.isSet(helpOption)) {
        // The parser names the program by its path; the usage line names the command as it is typed.
        QString help = parser.helpText();
        // The parser's first help line is its own usage line; it is cut so that the line written
        // below names the command as typed.
        help.remove(0, help.indexOf(QLatin1Char('\n')) + 1);
        out << "Usage: boardctl " << first << " [options]" << (command.arguments.isEmpty() ? "" : " ")
            << command.arguments << "\n"
            << help << Qt::flush;
        return Done;
    }
    // The parser accepts any number of positionals, so the exact count is checked here: "set Ann"
    // with one argument is refused as "set takes NAME TITLE".
    if (parser.positionalArguments().size() != command.positional.size()) {
        return usageError(err,
                          command.positional.isEmpty()
                              ? QStringLiteral("%1 takes no arguments").arg(first)
                              : QStringLiteral("%1 takes %2").arg(first, command.positional.join(QLatin1Char(' '))),
                          commandHelp);
    }
    // Options are compared by their names, because only commands that list --format have it
    // checked here.
    const bool takesFormat =
        std::any_of(command.options.begin(), command.options.end(),
                    [](const QCommandLineOption& option) { return option.names() == formatOption.names(); });
    if (takesFormat && !formatNamed(parser.value(formatOption))) {
        return usageError(
            err,
            QStringLiteral("unknown format \"%1\"; the formats are table, csv, json").arg(parser.value(formatOption)),
            commandHelp);
    }
    // Without --folder, the current directory is the office folder. The message then tells a path
    // that is not a folder apart from one that does not exist.
    const QString folder = parser.isSet(folderOption) ? parser.value(folderOption) : QDir::currentPath();
    if (const QFileInfo folderInfo(folder); !folderInfo.isDir()) {
        return usageError(err,
                          folderInfo.exists() ? QStringLiteral("\"%1\" is not a folder").arg(folder)
                                              : QStringLiteral("the folder \"%1\" does not exist").arg(folder),
                          commandHelp);
    }
    // One time limit for all that a command waits for, however many tables it opens.
    const WaitLimit limit(CommandTimeLimitMs);
    // The read-only scope, when made, lives until run returns and so spans the whole command call.
    // import without --apply is a dry run and gets it as well.
    std::optional<TableFile::ReadingOnly> reading;
    if (ReadingCommands.contains(first) || (first == QLatin1String("import") && !parser.isSet(applyOption))) {
        reading.emplace(folder);
    }
    // The CtlContext is built from the folder, both streams and the clock, in that order, and the
    // limit and reading scope above are still alive during this call.
    return command.run({folder, out, err, clock}, parser);
}

} // namespace tarnbeck::ctl
