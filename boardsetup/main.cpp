#include "boardsetup/Launchers.h"
#include "engine/EngineError.h"
#include "engine/FileNames.h"
#include "engine/OfficeFolder.h"
#include "shared/BoardTables.h"
#include "shared/Clock.h"
#include "shared/LoginNames.h"
#include "shared/OfficeSetup.h"
#include "shared/ProgramCommandLine.h"
#include "shared/SampleOffice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

using namespace tarnbeck;

int main(int argc, char* argv[])
{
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
                       "by it. With --check it changes nothing: it lists what in FOLDER you could not read\n"
                       "or write (exit code 0 when you can use everything, 1 otherwise).\n\n"
                       "With --launchers it creates no table: it writes, for the office in FOLDER, desktop\n"
                       "launchers for lobbyboard and myboard that start them in FOLDER (in the user's\n"
                       "applications folder), and with --autostart also an entry that runs boardnudge in\n"
                       "FOLDER at each log-on (in the user's autostart folder)."),
        ProgramCommandLine::Kind::Console);
    QCommandLineParser& parser = commandLine.parser();
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("The office folder to set up."));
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
    const QCommandLineOption group(QStringLiteral("group"),
                                   QStringLiteral("The group whose members use the office (default: the folder's "
                                                  "group)."),
                                   QStringLiteral("NAME"));
    parser.addOption(group);
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("Create nothing: list what in FOLDER you could not read or write."));
    parser.addOption(check);
    if (const std::optional<int> ended = commandLine.read(argc, argv, 1)) {
        return *ended;
    }
    const QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty()) {
        return commandLine.usageError(QStringLiteral("name one office folder"));
    }
    if (parser.isSet(autostart) && !parser.isSet(launchers)) {
        return commandLine.usageError(QStringLiteral("--autostart goes with --launchers"));
    }
    const QCoreApplication app(argc, argv);
    const QString folder = QDir(arguments.first()).absolutePath();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (parser.isSet(check)) {
        if (!QFileInfo(folder).isDir()) {
            err << "boardsetup: there is no office folder " << folder << "\n";
            return 1;
        }
        const QStringList problems = OfficeFolder::problemsForCurrentUser(folder);
        for (const QString& problem : problems) {
            out << problem << "\n";
        }
        if (problems.isEmpty()) {
            out << "You (" << LoginNames::loggedOnUserName() << ") can read and write everything in " << folder
                << ".\n";
        }
        return problems.isEmpty() ? 0 : 1;
    }
    if (parser.isSet(launchers)) {
        if (!QFileInfo(folder).isDir()) {
            err << "boardsetup: there is no office folder " << folder << "\n";
            return 1;
        }
        if (!FileNames::exists(folder, board::InOutTable)) {
            err << "boardsetup: " << folder << " holds no office tables (there is no " << board::InOutTable
                << "); make them first with: boardsetup " << folder << "\n";
            return 1;
        }
        try {
            const QString programs = QCoreApplication::applicationDirPath();
            for (const QString& file : Launchers::writeDesktopLaunchers(folder, programs)) {
                out << "Wrote " << file << "\n";
            }
            if (parser.isSet(autostart)) {
                out << "Wrote " << Launchers::writeAutostartEntry(folder, programs) << "\n";
            }
        } catch (const EngineError& error) {
            err << "boardsetup: " << error.message() << "\n";
            return 1;
        }
        return 0;
    }
    if (!QDir().mkpath(folder)) {
        err << "boardsetup: cannot make the folder " << folder << "\n";
        return 1;
    }
    try {
        OfficeSetup::createOffice(folder, parser.value(group));
        out << "Created the tables of a new office in " << folder << "\n";
        if (parser.isSet(sample)) {
            SampleOffice::addSamplePeople(folder, SystemClock().now());
            out << SampleOffice::describe(folder);
        }
    } catch (const EngineError& error) {
        err << "boardsetup: " << error.message() << "\n";
        return 1;
    }
    return 0;
}
