#include "shared/Version.h"
#include "support/ProgramOutcome.h"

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

struct Program
{
    const char* name;
    const char* path;
};

const Program Programs[] = {
    {"lobbyboard", TARNBECK_LOBBYBOARD}, {"myboard", TARNBECK_MYBOARD},       {"boardnudge", TARNBECK_BOARDNUDGE},
    {"boardmend", TARNBECK_BOARDMEND},   {"boardsetup", TARNBECK_BOARDSETUP},
};

// Runs a program in an empty working folder with no display to open a window on (a program that
// tried would fail), and checks that it leaves the folder empty.
Outcome runWithoutDisplay(const Program& program, const QStringList& arguments)
{
    QTemporaryDir folder;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.path());
    process.start(QString::fromUtf8(program.path), arguments);
    const Outcome outcome = finishProgram(process);
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        << program.name << " made a file in its working folder";
    return outcome;
}

// The long options ("--name") that a text names; a manual page writes each dash as "\-".
QSet<QString> longOptions(QString text)
{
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
    QFile page(QStringLiteral(TARNBECK_MANUAL_PAGES "/%1.1").arg(program));
    EXPECT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
    return QString::fromUtf8(page.readAll());
}

TEST(CommandLine, HelpAndVersionAnswerWithoutAWindowOrATable)
{
    for (const Program& program : Programs) {
        SCOPED_TRACE(program.name);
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
    const QList<Case> cases = {
        {"lobbyboard", {"--bogus"}},           {"myboard", {"--bogus"}},    {"myboard", {"-jdoe"}},
        {"myboard", {"jdoe", "extra"}},        {"boardnudge", {"-x"}},      {"boardmend", {"somewhere"}},
        {"boardsetup", {"--bogus", "office"}}, {"boardsetup", {"--group"}}, {"boardsetup", {}},
    };
    for (const Case& mistake : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(mistake.program, mistake.arguments.join(' ')).toStdString());
        const Program& program = *std::find_if(std::begin(Programs), std::end(Programs),
                                               [&](const Program& p) { return qstrcmp(p.name, mistake.program) == 0; });
        const Outcome run = runWithoutDisplay(program, mistake.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith(QString::fromLatin1(mistake.program) + QStringLiteral(": ")))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("--help"))) << run.err.toStdString();
    }
}

TEST(CommandLine, QtWindowingOptionsAreTakenByTheWindowedPrograms)
{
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
        const qsizetype optionsEnd = page.indexOf(QStringLiteral(".SH "), optionsStart + 1);
        const QSet<QString> documented = longOptions(page.mid(optionsStart, optionsEnd - optionsStart));
        const QSet<QString> offered = longOptions(runWithoutDisplay(program, {"--help"}).out);
        EXPECT_EQ(documented, offered);
    }
}

} // namespace
