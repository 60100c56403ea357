/*
 * Reads boardsetup's command line and runs exactly one command for one office folder. Mistakes in
 * how the options are combined are refused as usage errors before the QCoreApplication exists and
 * before any folder is touched. The command is then chosen in a fixed order: --web-address,
 * --upgrade, --check, --server or --move-to-server, --launchers, and otherwise making a folder
 * office. An option that belongs to a later command is ignored when an earlier one is set. The
 * chosen command's return value becomes the process's exit status.
 */
#include "boardsetup/ServerMove.h"
#include "boardsetup/ServerSetup.h"
#include "boardsetup/ServerUpgrade.h"
#include "boardsetup/SetupCommands.h"
#include "engine/server/ServerOffice.h"
#include "shared/ProgramCommandLine.h"
#include "shared/WebAddress.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

using namespace tarnbeck;

int main(int argc, char* argv[])
{
    // The Console kind and the long description are handed to ProgramCommandLine, which owns the
    // parser filled in below.
    ProgramCommandLine commandLine(
        QStringLiteral("boardsetup"),
        QStringLiteral("Creates the tables of a new Tarnbeck office folder.\n\n"
                       "In FOLDER it creates InOut.dat (the roster) with its name index Namesidx.ind,\n"
                       "EventLog.dat (the history log) with its index files EventLog.inr, EventLog.id,\n"
                       "Logonidx.ind, Outidx.ind and Inidx.ind, Choices.dat with the nine event titles\n"
                       "and BackAt.dat with the return times (every half hour from 7:00 am to 6:30 pm,\n"
                       "and a few words such as \"Tomorrow\"). The folder is made when it is missing.\n"
                       "If any of the four tables already exists, nothing is created or changed.\n\n"
                       "The folder becomes an office folder for a group of people (--group, else the group\n"
                       "the folder has): it gets the setgid bit and group write, so every file that any\n"
                       "member's program makes there belongs to the group and stays readable and writable\n"
                       "by it. --group NAME on a folder that already holds an office's tables creates\n"
                       "nothing: it hands the folder and its files to that group. With --check it changes nothing: it "
                       "lists what in FOLDER you could not read\n"
                       "or write (exit code 0 when you can use everything, 1 otherwise).\n\n"
                       "With --launchers it creates no table: it writes, for the office in FOLDER, desktop\n"
                       "launchers for lobbyboard and myboard that start them in FOLDER (in the user's\n"
                       "applications folder), and with --autostart also an entry that runs boardnudge in\n"
                       "FOLDER at each log-on (in the user's autostart folder); with --remove it removes\n"
                       "them again.\n\n"
                       "With --web-address URL it creates no table: it keeps the address at which people's\n"
                       "phones reach the office's boardweb (http:// or https://) in the file WebAddress.txt of\n"
                       "FOLDER, from which myboard's \"Use on my phone...\" makes each person's link."),
        ProgramCommandLine::Kind::Console);
    QCommandLineParser& parser = commandLine.parser();
    // Only the first positional argument is used later. Any further folder names are ignored.
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("The office folder to set up."));
    // --sample is read only when making a new office, either in a folder or on a server. With the
    // other commands it has no effect.
    const QCommandLineOption sample(QStringLiteral("sample"),
                                    QStringLiteral("Also add about ten sample people in several departments, some in "
                                                   "and some out, and three weeks of history; then list them."));
    parser.addOption(sample);
    const QCommandLineOption launchers(QStringLiteral("launchers"),
                                       QStringLiteral("Write desktop launchers for lobbyboard and myboard that start "
                                                      "them in FOLDER; create no table."));
    parser.addOption(launchers);
    const QCommandLineOption autostart(QStringLiteral("autostart"),
                                       QStringLiteral("With --launchers: also run boardnudge in FOLDER at log-on."));
    parser.addOption(autostart);
    const QCommandLineOption remove(QStringLiteral("remove"),
                                    QStringLiteral("With --launchers: remove the launchers and the log-on entry of "
                                                   "FOLDER instead (before the package is removed)."));
    parser.addOption(remove);
    // --group serves two commands: the folder office's group and the server office's staff role.
    const QCommandLineOption group(QStringLiteral("group"),
                                   QStringLiteral("The group whose members use the office (default: the folder's "
                                                  "group)."),
                                   QStringLiteral("NAME"));
    parser.addOption(group);
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("Create nothing: list what in FOLDER you could not read or write."));
    parser.addOption(check);
    const QCommandLineOption server(QStringLiteral("server"),
                                    QStringLiteral("Keep the new office's tables in the empty PostgreSQL database that "
                                                   "the libpq connection string CONNINFO names (without a password: "
                                                   "that belongs in each person's ~/.pgpass); the folder keeps a file "
                                                   "naming it. --group names the office's staff role (default: "
                                                   "tarnbeck_DATABASE), --receptionists the receptionists' role "
                                                   "(default: GROUP_reception), --schema a schema of the office's own "
                                                   "in a shared database."),
                                    QStringLiteral("CONNINFO"));
    parser.addOption(server);
    const QCommandLineOption schema(QStringLiteral("schema"),
                                    QStringLiteral("With --server or --move-to-server: keep the office in the schema "
                                                   "NAME of its own (made when missing), in a database that holds "
                                                   "other things too."),
                                    QStringLiteral("NAME"));
    parser.addOption(schema);
    const QCommandLineOption receptionists(QStringLiteral("receptionists"),
                                           QStringLiteral("With --server or --move-to-server: the database role whose "
                                                          "members may change everyone's status (default: the group's "
                                                          "name and \"_reception\")."),
                                           QStringLiteral("ROLE"));
    parser.addOption(receptionists);
    const QCommandLineOption moveToServer(QStringLiteral("move-to-server"),
                                          QStringLiteral("Move the office in FOLDER into the empty PostgreSQL database "
                                                         "that CONNINFO names, in one transaction, then set the old "
                                                         "table files aside and write the file naming the server. "
                                                         "Refused while any program has a table open."),
                                          QStringLiteral("CONNINFO"));
    parser.addOption(moveToServer);
    const QCommandLineOption upgrade(QStringLiteral("upgrade"),
                                     QStringLiteral("For an office on a PostgreSQL server made by an earlier version: "
                                                    "close every open absence of a person but the newest, then make "
                                                    "\"at most one open absence per person\" a rule of the database. "
                                                    "Run as the database's owner; create no table."));
    parser.addOption(upgrade);
    const QCommandLineOption webAddress(QStringLiteral("web-address"),
                                        QStringLiteral("Keep URL (http:// or https://) as the address of the office's "
                                                       "boardweb, for the phone links that people make in myboard; "
                                                       "create no table."),
                                        QStringLiteral("URL"));
    parser.addOption(webAddress);
    // When reading the arguments already ended the program, for example by answering a request for
    // help or rejecting an option, its status is returned here and nothing else runs.
    if (const std::optional<int> ended = commandLine.read(argc, argv, 1)) {
        return *ended;
    }
    const QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty()) {
        return commandLine.usageError(QStringLiteral("name one office folder"));
    }
    // Options that only qualify --launchers are refused without it, rather than silently doing
    // nothing.
    if (parser.isSet(autostart) && !parser.isSet(launchers)) {
        return commandLine.usageError(QStringLiteral("--autostart goes with --launchers"));
    }
    if (parser.isSet(remove) && !parser.isSet(launchers)) {
        return commandLine.usageError(QStringLiteral("--remove goes with --launchers"));
    }
    if (parser.isSet(webAddress)) {
        // The address is validated before the application object is made, so a mistaken URL is a
        // usage error and no file is written.
        if (const QString mistake = WebAddress::mistakeIn(parser.value(webAddress)); !mistake.isEmpty()) {
            return commandLine.usageError(QStringLiteral("--web-address: ") + mistake);
        }
    }
    // The application object is made only once the arguments pass.
    // QCoreApplication::applicationDirPath, which writeLaunchers uses, needs it.
    const QCoreApplication app(argc, argv);
    // A relative folder is resolved against the current directory, so every command and message
    // sees one absolute path.
    const QString folder = QDir(arguments.first()).absolutePath();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const setup::Streams streams{out, err};
    // --web-address comes first: with it, --check, --upgrade, --launchers or --server are not
    // acted on.
    if (parser.isSet(webAddress)) {
        return setup::setWebAddress(folder, parser.value(webAddress), streams);
    }
    // --upgrade comes before --check, so a run with both upgrades the office and does not check
    // it.
    if (parser.isSet(upgrade)) {
        return setup::upgradeServerOffice(folder, streams);
    }
    if (parser.isSet(check)) {
        // The check is chosen by what the folder holds: a folder that names a server is checked
        // through the server, any other through its files.
        return ServerOffice::isNamedIn(folder) ? setup::checkServerOffice(folder, streams)
                                               : setup::checkOffice(folder, streams);
    }
    // This test only runs after the three commands above have returned. So --schema or
    // --receptionists given with --check, --upgrade or --web-address are ignored rather than
    // refused.
    if ((parser.isSet(schema) || parser.isSet(receptionists)) && !parser.isSet(server) && !parser.isSet(moveToServer)) {
        return commandLine.usageError(
            QStringLiteral("--schema and --receptionists go with --server or --move-to-server"));
    }
    for (const QCommandLineOption& named : {group, schema, receptionists}) {
        // A name that is only blanks counts as missing. For example, --group " " is refused as
        // "--group needs a name".
        if (parser.isSet(named) && parser.value(named).trimmed().isEmpty()) {
            return commandLine.usageError(QStringLiteral("--%1 needs a name").arg(named.names().first()));
        }
    }
    if (parser.isSet(server) || parser.isSet(moveToServer)) {
        // When both --server and --move-to-server are set, --server's CONNINFO is used and a new
        // office is made. Options that are not set give empty strings, which the server commands
        // take as asking for their defaults.
        const setup::ServerPlace place{parser.value(parser.isSet(server) ? server : moveToServer), parser.value(schema),
                                       parser.value(group), parser.value(receptionists)};
        return parser.isSet(server) ? setup::makeServerOffice(place, folder, parser.isSet(sample), streams)
                                    : setup::moveToServer(place, folder, streams);
    }
    if (parser.isSet(launchers)) {
        // --remove takes precedence over --autostart, since removing drops the log-on entry too.
        return parser.isSet(remove) ? setup::removeLaunchers(folder, streams)
                                    : setup::writeLaunchers(folder, parser.isSet(autostart), streams);
    }
    // With no --group the value is empty, which makeOffice takes as the folder's own group.
    return setup::makeOffice(folder, parser.value(group), parser.isSet(sample), streams);
}
