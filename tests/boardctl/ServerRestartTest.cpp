// A server office whose server is stopped and started again while programs have it open: what
// they try while it is away is refused with a message and writes nothing, and afterwards each
// carries on by itself: the receptionist's board, whose connection the restart ended, connects
// again at its next action. While the server is away the receptionist's board stays: a banner over
// its grid and the reason in its status bar, every change refused with that reason, and the first
// refresh that reaches the server again takes the banner away.

#include "engine/Database.h"
#include "engine/Table.h"
#include "shared/BoardTables.h"
#include "support/OfficeHome.h"
#include "support/ProgramOutcome.h"
#include "support/Worker.h"

#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;

namespace {

// Passed as text in the receptionist's "status" request; the rows checks after it expect the
// person to show Lunch, so item 1 is taken to be Lunch in the sample office's menu.
constexpr int LunchItem = 1; // of the receptionist's status menu

// Runs the boardctl program built for the tests in the office folder through runIn; the tests read
// its exitCode, out and err.
ProgramOutcome boardctl(const QString& folder, const QStringList& arguments)
{
    return runIn(folder, QStringLiteral(TARNBECK_BOARDCTL), arguments);
}

// How many absences each person has open in the history.
QMap<QString, int> openAbsences(const QString& folder)
{
    // Opens the folder's database on each call, so the counts reflect what the server holds at
    // that moment, after any restart.
    Database database(folder);
    Table log(database, EventLogTable);
    log.open();
    QMap<QString, int> open;
    for (const Record& row : log.readAll()) {
        // A null Time_In marks an absence not yet ended: one Lunch for Abbott adds one such row,
        // so open["Abbott, Rosalind"] becomes 1.
        if (row.value(field::Time_In).isNull()) {
            ++open[row.text(field::Logon)];
        }
    }
    return open;
}

TEST(ServerRestart, TheProgramsThatRunCarryOnAfterTheServerComesBack)
{
    // The test gets its own PostgreSQL cluster to halt and resume; when none can be started the
    // test is skipped, not failed.
    const PgTestCluster::OwnCluster cluster;
    if (!cluster.started()) {
        GTEST_SKIP() << "PostgreSQL is not installed";
    }
    const QTemporaryDir office;
    const QString folder = office.path();
    // makeSampleOffice returns an empty string on success, otherwise a message that the assertion
    // prints.
    ASSERT_EQ(cluster.makeSampleOffice(folder), QString());
    Worker receptionist(QStringList{folder},
                        [](QProcess& process) { process.setProgram(QStringLiteral(TARNBECK_RECEPTIONIST)); });
    ASSERT_TRUE(receptionist.waitReady()) << receptionist.errors().toStdString();
    // This listing, taken while the server runs, is the baseline compared after resume; Abbott
    // must start In so the later Lunch is a change.
    const QString listed = boardctl(folder, {"list", "--format", "csv"}).out;
    ASSERT_TRUE(listed.contains(QStringLiteral("\"Abbott, Rosalind\",In"))) << listed.toStdString();

    // The receptionist keeps running through the halt; its connection ends here, while boardctl
    // must refuse with exit code 1 and a message naming the server.
    cluster.halt();
    const ProgramOutcome refused = boardctl(folder, {"set", "Whitlock, Nora", "Lunch"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("server"))) << refused.err.toStdString();

    cluster.resume();
    // The comparison waits for resume because listing itself needs the server; an equal listing
    // shows the refused set wrote nothing.
    EXPECT_EQ(boardctl(folder, {"list", "--format", "csv"}).out, listed) << "nothing was written while it was away";
    // The receptionist's first action after the restart; it succeeds only if the board connects
    // again by itself.
    ASSERT_TRUE(receptionist.ask({"status", "Abbott, Rosalind", QString::number(LunchItem)}))
        << receptionist.errors().toStdString();
    const ProgramOutcome set = boardctl(folder, {"set", "Whitlock, Nora", "Lunch"});
    EXPECT_EQ(set.exitCode, 0) << set.err.toStdString();
    // Rows are tab-separated; seeing Whitlock's Lunch, set by a separate boardctl, shows the board
    // reads the server afresh rather than its own copy.
    const std::optional<QStringList> rows = receptionist.ask({"rows"});
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->contains(QStringLiteral("Abbott, Rosalind\tLunch\t?\t"))) << rows->join('\n').toStdString();
    EXPECT_TRUE(rows->contains(QStringLiteral("Whitlock, Nora\tLunch\t?\t"))) << rows->join('\n').toStdString();
    EXPECT_EQ(receptionist.end(), 0) << receptionist.errors().toStdString();

    // Exactly one open absence for each of the two, and none above one for anyone, so neither
    // change was recorded twice across the restart.
    const QMap<QString, int> open = openAbsences(folder);
    EXPECT_EQ(open.value(QStringLiteral("Abbott, Rosalind")), 1);
    EXPECT_EQ(open.value(QStringLiteral("Whitlock, Nora")), 1);
    for (auto each = open.cbegin(); each != open.cend(); ++each) {
        EXPECT_LE(each.value(), 1) << each.key().toStdString();
    }
}

TEST(ServerRestart, TheReceptionistsBoardStaysWhileTheServerIsAway)
{
    const PgTestCluster::OwnCluster cluster;
    if (!cluster.started()) {
        GTEST_SKIP() << "PostgreSQL is not installed";
    }
    const QTemporaryDir office;
    const QString folder = office.path();
    ASSERT_EQ(cluster.makeSampleOffice(folder), QString());
    Worker receptionist(QStringList{folder},
                        [](QProcess& process) { process.setProgram(QStringLiteral(TARNBECK_RECEPTIONIST)); });
    ASSERT_TRUE(receptionist.waitReady()) << receptionist.errors().toStdString();
    const QString listed = boardctl(folder, {"list", "--format", "csv"}).out;
    // The rows before the halt; each refresh while away must return these unchanged.
    const std::optional<QStringList> before = receptionist.ask({"rows"});
    ASSERT_TRUE(before);

    cluster.halt();
    for (int tick = 0; tick < 2; ++tick) { // the refresh that loses the connection, then one that finds no server
        const std::optional<QStringList> rows = receptionist.ask({"rows"});
        ASSERT_TRUE(rows) << "the board ended: " << receptionist.errors().toStdString();
        EXPECT_EQ(*rows, *before) << "the board keeps what it last read";
        const std::optional<QStringList> notice = receptionist.ask({"notice"});
        // The notice must be one line, and the board must still answer; a missing reply means the
        // receptionist ended.
        ASSERT_TRUE(notice && notice->size() == 1)
            << (notice ? notice->join('\n').toStdString() : "ended: " + receptionist.errors().toStdString());
        // The reason after "server away\t" depends on the tick: the first refresh sees the
        // connection lost, the second finds no server to reach.
        EXPECT_TRUE(notice->first().startsWith(QStringLiteral("server away\t")) &&
                    (notice->first().contains(QStringLiteral("cannot be reached")) ||
                     notice->first().contains(QStringLiteral("The connection to the database server was lost"))))
            << notice->first().toStdString();
    }
    // Message boxes are reported in the receptionist's errors with the prefix "box: "; a refresh
    // while away must add none.
    EXPECT_FALSE(receptionist.errors().contains(QStringLiteral("box: ")))
        << "a refresh shows no box: " << receptionist.errors().toStdString();
    // A change while away is refused with exactly one box, and that box names the unreachable
    // server.
    ASSERT_TRUE(receptionist.ask({"status", "Abbott, Rosalind", QString::number(LunchItem)}));
    const QString refusal = receptionist.errors();
    EXPECT_EQ(refusal.count(QStringLiteral("box: ")), 1) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("box: The database server named in")) &&
                refusal.contains(QStringLiteral("cannot be reached")))
        << refusal.toStdString();

    cluster.resume();
    EXPECT_EQ(boardctl(folder, {"list", "--format", "csv"}).out, listed) << "nothing was written while it was away";
    // Abbott has no open absence, so the refused status wrote nothing to the history either.
    EXPECT_EQ(openAbsences(folder).value(QStringLiteral("Abbott, Rosalind")), 0);
    ASSERT_TRUE(receptionist.ask({"rows"}));
    // The first refresh that reaches the server again replaces the away notice with "reached".
    EXPECT_EQ(receptionist.ask({"notice"}), QStringList{QStringLiteral("reached")});
    ASSERT_TRUE(receptionist.ask({"status", "Abbott, Rosalind", QString::number(LunchItem)}));
    const std::optional<QStringList> rows = receptionist.ask({"rows"});
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->contains(QStringLiteral("Abbott, Rosalind\tLunch\t?\t"))) << rows->join('\n').toStdString();
    // Now that the server is back the same status change is written, opening one absence for
    // Abbott.
    EXPECT_EQ(openAbsences(folder).value(QStringLiteral("Abbott, Rosalind")), 1);
    EXPECT_EQ(receptionist.end(), 3) << "the one box is the refusal: " << receptionist.errors().toStdString();
}

} // namespace
