// The real board program, ended before its window exists: what it shows and the status it ends with.

#include "lobbyboard/LobbyTexts.h"
#include "shared/BoardTables.h"
#include "shared/BoardTexts.h"
#include "support/ProgramOutcome.h"
#include "support/TempOffice.h"

#include <QFile>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>

using namespace tarnbeck;
using tarnbeck::test::TempOffice;

namespace {

struct EndCase
{
    const char* name;
    std::function<void(TempOffice&)> prepare;
    QStringList boxes; // as the unattended program writes them
    int exitCode;
};

void PrintTo(const EndCase& c, std::ostream* out)
{
    *out << c.name;
}

void overwrite(TempOffice& office, const QString& table)
{
    QFile file(office.path(table));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, '\x33'));
}

QString information(const QString& text)
{
    return QStringLiteral("information: ") + QString(text).replace(QLatin1Char('\r'), QLatin1String("\\r"));
}

class ProgramEndTest : public ::testing::TestWithParam<EndCase>
{};

TEST_P(ProgramEndTest, ShowsWhyAndEndsWithAStatusThatSaysWhetherItFailed)
{
    const EndCase& c = GetParam();
    TempOffice office;
    office.addPerson(QStringLiteral("Anna"));
    office.addPerson(QStringLiteral("Ben"));
    c.prepare(office);

    QProcess board;
    test::startUnattended(board, QStringLiteral(TARNBECK_LOBBYBOARD), office.folder());
    ASSERT_TRUE(board.waitForFinished(30000));

    EXPECT_EQ(board.exitStatus(), QProcess::NormalExit) << "the program crashed";
    const QStringList shown = QString::fromUtf8(board.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(shown, c.boxes);
    EXPECT_EQ(board.exitCode(), c.exitCode);
}

INSTANTIATE_TEST_SUITE_P(Lobbyboard, ProgramEndTest,
                         ::testing::Values(EndCase{"RepairUnderWay",
                                                   [](TempOffice& o) { overwrite(o, board::RosterRepairMarker); },
                                                   {information(lobby::RepairRunning)},
                                                   1},
                                           EndCase{"RosterUnreadable",
                                                   [](TempOffice& o) { overwrite(o, board::InOutTable); },
                                                   {information(lobby::RosterOpenFailed),
                                                    information(board::repairAdvice())},
                                                   1},
                                           EndCase{"TitlesUnreadable",
                                                   [](TempOffice& o) { overwrite(o, board::ChoicesTable); },
                                                   {information(lobby::networkRefused())},
                                                   1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
