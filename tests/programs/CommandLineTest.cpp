/*
 * Runs each built program as a child process and checks how it answers its command line. Help and
 * version print on standard output and end with status 0. A usage mistake prints one line on
 * standard error and ends with status 2. A refusal to start outside an office ends with status 1
 * and exactly one information box. The tests also check that no binary holds a placeholder site
 * and that each manual page's OPTIONS section names the same long options as --help.
 * runWithoutDisplay gives each run an empty temporary working folder and no display, and it fails
 * the test if that folder is not empty afterwards. Program paths and the manual page folder come
 * from TARNBECK_* macros.
 */
#include "shared/Version.h"
#include "support/ProgramOutcome.h"
#include "support/TempOffice.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tarnbeck::test::finishProgram;
using Outcome = tarnbeck::test::ProgramOutcome;

namespace {

// name is the text expected in usage and error messages; path is the built binary to start.
struct Program
{
    const char* name;
    const char* path;
};

// Programs[0] is the entry that the windowing-options test runs.
const Program Programs[] = {
    {"lobbyboard", TARNBECK_LOBBYBOARD}, {"myboard", TARNBECK_MYBOARD},       {"boardnudge", TARNBECK_BOARDNUDGE},
    {"boardmend", TARNBECK_BOARDMEND},   {"boardsetup", TARNBECK_BOARDSETUP}, {"boardweb", TARNBECK_BOARDWEB},
};

// Runs a program in an empty working folder with no display to open a window on (a program that
// tried would fail), and checks that it leaves the folder empty.
Outcome runWithoutDisplay(const Program& program, const QStringList& arguments)
{
    // The folder is deleted when this function returns, so its emptiness is checked before then.
    QTemporaryDir folder;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // With both display variables removed, naming xcb leaves the platform no server to connect to.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.path());
    process.start(QString::fromUtf8(program.path), arguments);
    const Outcome outcome = finishProgram(process);
    // These flags count hidden files and skip "." and "..", so any file created at all fails the
    // check.
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        << program.name << " made a file in its working folder";
    return outcome;
}

// The long options ("--name") that a text names; a manual page writes each dash as "\-".
QSet<QString> longOptions(QString text)
{
    // For example, "\-\-folder" becomes "--folder" before matching.
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    QSet<QString> options;
    for (const QRegularExpressionMatch& match :
         QRegularExpression(QStringLiteral("--[a-z][a-z-]*")).globalMatch(text)) {
        options << match.captured();
    }
    return options;
}

QString manualPage(const QString& program)
{
    // The macro's string joins the literal, giving a path such as ".../myboard.1". If the file
    // fails to open, readAll returns empty text, and the caller's search for ".SH OPTIONS" then
    // fails as well.
    QFile page(QStringLiteral(TARNBECK_MANUAL_PAGES "/%1.1").arg(program));
    EXPECT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
    return QString::fromUtf8(page.readAll());
}

TEST(CommandLine, HelpAndVersionAnswerWithoutAWindowOrATable)
{
    for (const Program& program : Programs) {
        SCOPED_TRACE(program.name);
        // Both spellings must exit 0 and write nothing on standard error. Standard output must
        // begin "Usage: <name> " and mention --version.
        for (const char* help : {"--help", "-h"}) {
            const Outcome run = runWithoutDisplay(program, {QString::fromLatin1(help)});
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_TRUE(run.out.startsWith(QStringLiteral("Usage: %1 ").arg(program.name))) << run.out.toStdString();
            EXPECT_TRUE(run.out.contains(QStringLiteral("--version"))) << run.out.toStdString();
            EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        }
        for (const char* version : {"--version", "-v"}) {
            const Outcome run = runWithoutDisplay(program, {QString::fromLatin1(version)});
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            // The whole output is a single line: the name, a space, the version and a newline.
            EXPECT_EQ(run.out, QStringLiteral("%1 %2\n").arg(program.name, tarnbeck::TarnbeckVersion));
        }
    }
}

TEST(CommandLine, AMistakeIsOneLineThatPointsAtHelp)
{
    struct Case
    {
        const char* program;
        QStringList arguments;
    };
    // The mistakes cover unknown options, extra arguments, paths that are missing or not folders,
    // options with a missing or unusable value, and boardsetup given no arguments.
    const QList<Case> cases = {
        {"lobbyboard", {"--bogus"}},
        {"myboard", {"--bogus"}},
        {"myboard", {"-jdoe"}},
        {"lobbyboard", {"one", "two"}},
        {"lobbyboard", {"/no/such/folder"}},
        {"myboard", {"--folder", "/etc/passwd"}},
        {"boardnudge", {"-x"}},
        {"boardmend", {"somewhere"}},
        {"boardsetup", {"--bogus", "office"}},
        {"boardsetup", {"--group"}},
        {"boardsetup", {}},
        {"boardweb", {"--listen", "nowhere"}},
        {"boardweb", {"--cert", "server.pem"}},
        {"boardweb", {"--folder", "/no/such/folder"}},
    };
    for (const Case& mistake : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(mistake.program, mistake.arguments.join(' ')).toStdString());
        // The result is dereferenced without a check, so every program named in the cases must
        // appear in Programs.
        const Program& program = *std::find_if(std::begin(Programs), std::end(Programs),
                                               [&](const Program& p) { return qstrcmp(p.name, mistake.program) == 0; });
        const Outcome run = runWithoutDisplay(program, mistake.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        // Exactly one newline, so the whole message is one line.
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith(QString::fromLatin1(mistake.program) + QStringLiteral(": ")))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("--help"))) << run.err.toStdString();
    }
}

// A board started outside an office folder says so and how to start it in one; the folder can be
// named on the command line instead of being the working folder, and myboard ignores further arguments.
// A program that cannot start there ends with the status of a failure, as a script or launcher sees it.
TEST(StartingPlace, TheBoardsOpenTheFolderTheyAreGivenAndSayWhenItIsNoOffice)
{
    QTemporaryDir empty;
    // This folder holds only an empty InOut1.dat. Its expected message shows that the boards read
    // it as a repair under way.
    QTemporaryDir repairing; // enough of an office for the start-up to end at its first check
    QFile marker(QDir(repairing.path()).filePath(QStringLiteral("InOut1.dat")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    // This is a full temporary office minus its EventLog.dat.
    tarnbeck::test::TempOffice noLog(tarnbeck::test::OfficeHome::Folder);
    ASSERT_TRUE(noLog.remove(QStringLiteral("EventLog.dat")));
    const QString notAnOffice = QStringLiteral("is not an office folder");
    const QString repairRuns = QStringLiteral("repair / update procedure is currently running");
    const QString logMissing = QStringLiteral("the file \"EventLog.dat\"");
    const QString nudgeRosterMissing = QStringLiteral("the file \"Inout.dat\" is missing");
    const QString nudgeLogMissing = QStringLiteral("the file \"Eventlog.dat\" is missing");
    struct Case
    {
        const char* program;
        QString workingFolder;
        QStringList arguments;
        QString expected;
    };
    // A folder given as an argument overrides the working folder both ways: an empty folder passed
    // as an argument gives "not an office" even when started in the repairing folder.
    const QList<Case> cases = {
        {TARNBECK_LOBBYBOARD, empty.path(), {}, notAnOffice},
        {TARNBECK_MYBOARD, empty.path(), {}, notAnOffice},
        {TARNBECK_LOBBYBOARD, empty.path(), {repairing.path()}, repairRuns},
        {TARNBECK_LOBBYBOARD, repairing.path(), {empty.path()}, notAnOffice},
        {TARNBECK_MYBOARD, empty.path(), {"--folder", repairing.path(), "jdoe", "extra"}, repairRuns},
        {TARNBECK_MYBOARD, repairing.path(), {"--folder", empty.path()}, notAnOffice},
        {TARNBECK_LOBBYBOARD, noLog.folder(), {}, logMissing},
        {TARNBECK_MYBOARD, empty.path(), {"--folder", noLog.folder()}, logMissing},
        {TARNBECK_BOARDNUDGE, empty.path(), {}, nudgeRosterMissing},
        {TARNBECK_BOARDNUDGE, noLog.folder(), {}, nudgeLogMissing},
        {TARNBECK_BOARDNUDGE, repairing.path(), {}, repairRuns},
    };
    for (const Case& start : cases) {
        SCOPED_TRACE((QString::fromUtf8(start.program) + ' ' + start.arguments.join(' ')).toStdString());
        QProcess process;
        tarnbeck::test::startUnattended(process, QString::fromUtf8(start.program), start.workingFolder,
                                        start.arguments);
        const Outcome run = finishProgram(process);
        // Status 1 sets these refusals apart from the usage mistakes, which end with 2.
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        // Unattended, each box shows on standard output with an "information: " prefix, and each
        // refusal must show exactly one.
        EXPECT_EQ(run.out.count(QStringLiteral("information: ")), 1) << "one box: " << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(start.expected)) << run.out.toStdString();
        if (start.expected == notAnOffice) {
            // The folder named in the box is the last argument when there is one, such as the
            // folder after "--folder", and otherwise the working folder.
            const QString named = start.arguments.isEmpty() ? start.workingFolder : start.arguments.last();
            EXPECT_TRUE(run.out.contains(named)) << "the box names the folder: " << run.out.toStdString();
            EXPECT_FALSE(run.out.contains(QStringLiteral("Namesidx.ind"))) << run.out.toStdString();
        }
    }
}

// A build that names no site of the maker shows none: every text points at the installed help.
TEST(Programs, NoTextPointsAtAPlaceholderSite)
{
    for (const Program& program : Programs) {
        SCOPED_TRACE(program.name);
        QFile binary(QString::fromUtf8(program.path));
        ASSERT_TRUE(binary.open(QIODevice::ReadOnly));
        const QByteArray bytes = binary.readAll();
        for (const char* placeholder : {"example.org", "example.com", "example.net"}) {
            // Texts are kept as UTF-16 literals as well as UTF-8.
            const QString text = QString::fromLatin1(placeholder);
            EXPECT_FALSE(bytes.contains(placeholder)) << placeholder;
            // The same name is searched for again as raw UTF-16 code units, two bytes each, in the
            // host's byte order.
            EXPECT_FALSE(bytes.contains(QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)))
                << placeholder;
        }
    }
}

TEST(CommandLine, QtWindowingOptionsAreTakenByTheWindowedPrograms)
{
    // Qt's own options come before --version. Exit 0, not the 2 of a mistake, shows that they are
    // consumed rather than rejected.
    const Outcome run = runWithoutDisplay(Programs[0], {"-style", "fusion", "-reverse", "--version"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
}

TEST(CommandLine, EachManualPageNamesTheOptionsThatHelpNames)
{
    for (const Program& program : Programs) {
        SCOPED_TRACE(program.name);
        const QString page = manualPage(QString::fromLatin1(program.name));
        const qsizetype optionsStart = page.indexOf(QStringLiteral(".SH OPTIONS"));
        ASSERT_GE(optionsStart, 0);
        // If no further ".SH " follows, indexOf gives -1, the length passed to mid is negative,
        // and mid takes the rest of the page.
        const qsizetype optionsEnd = page.indexOf(QStringLiteral(".SH "), optionsStart + 1);
        const QSet<QString> documented = longOptions(page.mid(optionsStart, optionsEnd - optionsStart));
        const QSet<QString> offered = longOptions(runWithoutDisplay(program, {"--help"}).out);
        // Sets are compared, so order and repeats do not matter, but an option found on only one
        // side fails.
        EXPECT_EQ(documented, offered);
    }
}

} // namespace
