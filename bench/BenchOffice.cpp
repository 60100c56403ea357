/*
 * Builds a benchmark office in a temporary folder and supplies the measuring loops that run on it.
 * The BenchOffice constructor fills the roster and the event log, either through the engine's
 * tables or, when a server connection is given, with one server-side INSERT. BoardHandles then
 * opens the receptionist's status changes on that folder, and measureStatusChangeAwayOnly drives
 * them. measureBareDurableCommit times a plain SQLite commit for comparison, and residentBytes
 * reads the process's memory from /proc.
 */
#include "BenchOffice.h"

#include "engine/TableFile.h"
#include "engine/WriteTransaction.h"
#include "engine/server/PgConnection.h"
#include "engine/server/ServerOffice.h"
#include "shared/BoardTables.h"
#include "shared/OfficeSetup.h"

#include <QFile>
#include <SQLiteCpp/SQLiteCpp.h>
#include <unistd.h>

namespace tarnbeck::bench {

using namespace board;

QString personName(int index)
{
    // The number is zero-padded to width 4, so 42 gives "Person 0042"; wider numbers are not cut,
    // so 12345 gives "Person 12345".
    return QStringLiteral("Person %1").arg(index, 4, 10, QLatin1Char('0'));
}

QString personLogin(int index)
{
    return QStringLiteral("P%1").arg(index, 4, 10, QLatin1Char('0'));
}

BenchOffice::BenchOffice(int people, int logRows, const QString& conninfo) : m_folder(m_dir.path())
{
    if (!conninfo.isEmpty()) {
        // On a server, the server file and the catalog come before createOffice, so the office is
        // made in that database.
        ServerOffice::writeServerFile(m_folder, conninfo);
        ServerOffice::of(m_folder)->createCatalog();
    }
    OfficeSetup::createOffice(m_folder);
    Database database(m_folder);
    Table roster(database, InOutTable);
    roster.open();
    {
        // One transaction around all appends gives a single commit rather than one per person.
        WriteTransaction transaction(roster.file());
        for (int i = 0; i < people; ++i) {
            roster.append();
            // This scatters the append order away from name order; for 1000 people, i=1 gives
            // person 919 and i=2 gives person 838.
            const int person = (i * 7919) % people; // not in name order
            roster.setValue(field::EmpName, personName(person));
            roster.setValue(field::Logon, personLogin(person));
            roster.setValue(field::Situation, QStringLiteral("In"));
            // The AM_PM field gets one of twelve "Dept" labels in turn, so row 13 gets "Dept 1".
            roster.setValue(field::AM_PM, QStringLiteral("Dept %1").arg(i % 12));
            roster.post();
        }
        transaction.commit();
    }
    if (!conninfo.isEmpty()) {
        // A long history made by the server itself: the same rows, without a million round trips.
        ServerOffice::of(m_folder)->connection().runScript(
            QStringLiteral(
                "INSERT INTO \"EventLog\" (\"Logon\", \"Time_Out\", \"Time_In\", \"Situation\") "
                "SELECT 'Person ' || lpad(mod(i, %1)::text, 4, '0'), "
                "to_char(timestamp '2024-01-01 08:00' + i * interval '1 minute', 'YYYY-MM-DD\"T\"HH24:MI:SS'), "
                "to_char(timestamp '2024-01-01 08:00:30' + i * interval '1 minute', 'YYYY-MM-DD\"T\"HH24:MI:SS'), "
                "'Lunch' FROM generate_series(0, %2) AS i; ANALYZE")
                .arg(people)
                .arg(logRows - 1)
                .toUtf8(),
            QStringLiteral("the benchmark's history"));
        // The server has already written the history, so the local EventLog loop below is skipped.
        // generate_series(0, logRows-1) is inclusive and yields exactly logRows rows, or none when
        // logRows is 0.
        return;
    }
    Table log(database, EventLogTable);
    log.open();
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
    WriteTransaction transaction(log.file());
    for (int i = 0; i < logRows; ++i) {
        log.append();
        log.setValue(field::Logon, personName(i % people));
        // Each absence starts one minute after the previous one and ends 30 seconds after it
        // starts; row 2 runs from 08:02:00 to 08:02:30.
        log.setValue(field::Time_Out, start.addSecs(60LL * i));
        log.setValue(field::Time_In, start.addSecs(60LL * i + 30));
        log.setValue(field::Situation, QStringLiteral("Lunch"));
        log.post();
    }
    transaction.commit();
}

// roster, log and lookup are built on database, which the header declares before them; changes is
// made last because it holds all of them.
BoardHandles::BoardHandles(const QString& folder)
    : database(folder), roster(database, InOutTable), log(database, EventLogTable), lookup(database, EventLogTable)
{
    // Index names are set before open; only the roster is opened here.
    roster.setIndexName(NamesIndex);
    log.setIndexName(LogonIndex);
    roster.open();
    StatusChangeHooks hooks;
    hooks.inTitle = [] { return QStringLiteral("In"); };
    changes = std::make_unique<StatusChanges>(roster, log, lookup, prompter, clock, StatusChangeProfile::receptionist(),
                                              hooks);
}

void measureStatusChangeAwayOnly(benchmark::State& state, const QString& folder, int person)
{
    BoardHandles board(folder);
    // The located row is the current record that every CollectTheInfo call then changes.
    board.roster.locate(field::EmpName, personName(person));
    int i = 0;
    for (auto _ : state) {
        // The titles alternate, Lunch when i is 1 and In Meeting when i is 2, so every iteration
        // is a real change.
        board.changes->CollectTheInfo(++i % 2 ? QStringLiteral("Lunch") : QStringLiteral("In Meeting"));
    }
    state.counters["durable_commits"] = 2;
}

void measureBareDurableCommit(benchmark::State& state, const QString& folder)
{
    SQLite::Database db((folder + QStringLiteral("/bare.db")).toStdString(),
                        SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA journal_mode=DELETE");
    db.exec("PRAGMA synchronous=FULL");
    db.exec("CREATE TABLE IF NOT EXISTS t (v INTEGER)");
    // Clearing the table and inserting 0 leave exactly one row, even when the file is left from an
    // earlier run.
    db.exec("DELETE FROM t");
    db.exec("INSERT INTO t VALUES (0)");
    SQLite::Statement update(db, "UPDATE t SET v = v + 1");
    for (auto _ : state) {
        // BEGIN IMMEDIATE takes the write lock up front, so each iteration is one full durable
        // write transaction.
        db.exec("BEGIN IMMEDIATE");
        update.exec();
        // The reset lets the prepared UPDATE run again in the next iteration.
        update.reset();
        db.exec("COMMIT");
    }
}

long residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm is the resident size in pages. A missing or unreadable field gives
    // 0, as a failed open does.
    return fields.value(1).toLong() * sysconf(_SC_PAGESIZE);
}

} // namespace tarnbeck::bench
