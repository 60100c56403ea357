// How many times a program waits on the database server of a server office: over a real network
// each wait is a delay, so the commands and the board's own steps are held to a count of them.

#include "engine/Database.h"
#include "engine/Table.h"
#include "engine/server/PgConnection.h"
#include "engine/server/ServerOffice.h"
#include "shared/BoardTables.h"
#include "support/ProgramOutcome.h"
#include "support/TempOffice.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <optional>

using namespace tarnbeck;
using namespace tarnbeck::board;
using namespace tarnbeck::test;

namespace {

const QString roundTripCategory = QStringLiteral("tarnbeck.server.roundtrip");

// boardctl run in the office's folder with every connection it makes and every exchange it waits
// for written to its standard error, one line each.
ProgramOutcome boardctlCounted(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), roundTripCategory + QStringLiteral(".debug=true"));
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{category}: %{message}"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(TARNBECK_BOARDCTL), arguments);
    process.closeWriteChannel();
    return finishProgram(process);
}

// The lines of the program's round-trip log: "connect" and "exchange: WHAT".
QStringList roundTripLines(const QString& err)
{
    QStringList lines;
    for (const QString& line : err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(roundTripCategory + QLatin1Char(':'))) {
            lines << line.mid(roundTripCategory.size() + 1).trimmed();
        }
    }
    return lines;
}

class RoundTripsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PgTestCluster::available()) {
            GTEST_SKIP() << "No PostgreSQL cluster for this run (scripts/pg-cluster; PostgreSQL not installed?)";
        }
        office.emplace(OfficeHome::Server);
        office->addPerson(QStringLiteral("Anna"), QStringLiteral("ANNA"));
        office->addPerson(QStringLiteral("Bob Smith"), QStringLiteral("BOB"), QStringLiteral("Lunch"));
        office->addPerson(QStringLiteral("Cleo"), QStringLiteral("CLEO"));
    }

    // Runs boardctl with these arguments, expecting it to succeed over one connection and at most
    // `mostRoundTrips` round trips, the connection included.
    ProgramOutcome runCounted(const QStringList& arguments, int mostRoundTrips)
    {
        const ProgramOutcome outcome = boardctlCounted(office->folder(), arguments);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        const QStringList trips = roundTripLines(outcome.err);
        EXPECT_EQ(trips.count(QStringLiteral("connect")), 1) << "one connection, kept for the whole command";
        EXPECT_LE(trips.size(), mostRoundTrips) << trips.join(QLatin1Char('\n')).toStdString();
        return outcome;
    }

    std::optional<TempOffice> office;
};

// Where they go: the connection and its settings with the catalog, the titles, the roster opened on
// the person, the history's opening, the call, the row read back, and the marks let go at the end.
TEST_F(RoundTripsTest, SettingAPersonWhoWasInAwayIsAtMostTenRoundTrips)
{
    runCounted({"set", "Anna", "Lunch"}, 10);
    EXPECT_EQ(office->person(QStringLiteral("Anna")).text(field::Situation), "Lunch");
    ASSERT_EQ(office->logRows().size(), 1u);
    EXPECT_EQ(office->logRows().front().text(field::Logon), "Anna");
}

// The connection with its settings and catalog, the roster's opening with its rows, the rest of its
// rows, and the mark let go at the end.
TEST_F(RoundTripsTest, ListingTheBoardIsAtMostFiveRoundTrips)
{
    const ProgramOutcome outcome = runCounted({"list", "--format", "csv"}, 5);
    EXPECT_EQ(outcome.out.count(QLatin1Char('\n')), 4) << outcome.out.toStdString(); // the keys and three people
    EXPECT_TRUE(outcome.out.contains("Bob Smith,Lunch")) << outcome.out.toStdString();
}

// The board asks every few seconds whether anything changed: with nothing changed, one exchange.
TEST_F(RoundTripsTest, ABoardRefreshWithNothingChangedIsOneRoundTrip)
{
    Database database(office->folder());
    Table roster(database, InOutTable);
    roster.setIndexName(NamesIndex);
    roster.open();
    ASSERT_TRUE(roster.locate(field::EmpName, QStringLiteral("Bob Smith")));
    PgConnection& server = ServerOffice::of(office->folder())->connection();
    for (int refresh = 0; refresh < 3; ++refresh) {
        const quint64 before = server.roundTrips();
        EXPECT_FALSE(roster.refresh());
        EXPECT_EQ(server.roundTrips() - before, 1u);
    }
    EXPECT_EQ(roster.text(field::EmpName), "Bob Smith") << "the cursor stays on its row";
}

} // namespace
