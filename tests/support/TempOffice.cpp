/*
 * Builds a throwaway office for one test and gives the test ways to fill, read, damage and rename
 * its tables in either home. A folder office is plain files in a temporary folder; a server office
 * also gets its own database from PgTestCluster, a server file and a catalog, and then the same
 * OfficeSetup::createOffice. Each reading or writing helper opens its own Database and Table, so
 * every call sees what earlier calls posted. Removing and renaming work on files for a folder
 * office, and on the catalog tables tarnbeck_tables and tarnbeck_indexes for a server office.
 */
#include "support/TempOffice.h"

#include "engine/Database.h"
#include "engine/FileNames.h"
#include "engine/Table.h"
#include "engine/server/ServerOffice.h"
#include "shared/BoardTables.h"
#include "shared/OfficeSetup.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

namespace tarnbeck::test {

using namespace board;

namespace {

// A run on the server with no cluster skips every test, saying why.
class ServerRunNeedsCluster : public ::testing::Environment
{
public:
    // A global environment's SetUp runs before any test, so skipping here skips every test of a
    // server run without a cluster.
    void SetUp() override
    {
        if (runHome() == OfficeHome::Server && !PgTestCluster::available()) {
            GTEST_SKIP() << "No PostgreSQL cluster for this run (scripts/pg-cluster; PostgreSQL not installed?)";
        }
    }
};

// The call runs during static initialisation and gtest takes ownership of the environment; the
// pointer itself is never read.
[[maybe_unused]] const ::testing::Environment* const serverRunCheck =
    ::testing::AddGlobalTestEnvironment(new ServerRunNeedsCluster);

} // namespace

OfficeHome runHome()
{
    // Read once per process; any value other than "server", an unset variable included, gives a
    // folder office.
    static const OfficeHome home = qEnvironmentVariable("TARNBECK_TEST_OFFICE_HOME") == QLatin1String("server")
                                       ? OfficeHome::Server
                                       : OfficeHome::Folder;
    return home;
}

// m_dir is declared before m_folder, so the temporary folder exists before its path is copied.
TempOffice::TempOffice(OfficeHome home) : m_folder(m_dir.path())
{
    if (home == OfficeHome::Server) {
        // The database, the server file and the catalog all come first, so
        // OfficeSetup::createOffice runs on a folder that already names its server.
        m_conninfo = PgTestCluster::createDatabase();
        ServerOffice::writeServerFile(m_folder, m_conninfo);
        ServerOffice::of(m_folder)->createCatalog();
    }
    OfficeSetup::createOffice(m_folder);
}

TempOffice::~TempOffice()
{
    // Only a server office has a connection string, so a folder office has nothing to drop.
    if (!m_conninfo.isEmpty()) {
        PgTestCluster::dropDatabase(m_conninfo);
    }
}

void OfficeTest::SetUp()
{
    // In this case the fixture's `office` member has already been built as a folder office, and
    // the skip keeps the test from running on it as if it were the server case.
    if (GetParam() == OfficeHome::Server && !PgTestCluster::available()) {
        GTEST_SKIP() << "No PostgreSQL cluster for this run (scripts/pg-cluster; PostgreSQL not installed?)";
    }
}

QString TempOffice::path(const QString& name) const
{
    return m_folder + QLatin1Char('/') + name;
}

void TempOffice::addPerson(const QString& name, const QString& logon, const QString& status, const QString& notes)
{
    Database database(m_folder);
    Table roster(database, InOutTable);
    roster.open();
    // Nothing is written until post(); the fields between append() and post() fill the new row.
    roster.append();
    roster.setValue(field::EmpName, name);
    roster.setValue(field::Logon, logon);
    roster.setValue(field::Situation, status);
    roster.setValue(field::Job_Site, notes);
    roster.post();
}

void TempOffice::addAbsence(const QString& name, const QString& title, const QDateTime& out, const QDateTime& in)
{
    Database database(m_folder);
    Table log(database, EventLogTable);
    log.open();
    log.append();
    log.setValue(field::Logon, name);
    log.setValue(field::Situation, title);
    log.setValue(field::Time_Out, out);
    // An invalid time becomes a null value, which leaves the absence open.
    log.setValue(field::Time_In, in.isValid() ? QVariant(in) : QVariant());
    log.post();
}

QByteArray TempOffice::tablesDigest() const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Hashes the raw bytes of the four files in a fixed order; a missing or unreadable file adds
    // nothing.
    if (home() == OfficeHome::Folder) {
        for (const QString& name : {InOutTable, EventLogTable, ChoicesTable, BackAtTable}) {
            QFile file(path(name));
            if (file.open(QIODevice::ReadOnly)) {
                hash.addData(file.readAll());
            }
        }
        return hash.result();
    }
    // A server office has no table files, so the digest is built from each row's id and its
    // fields' texts.
    Database database(m_folder);
    for (const QString& name : {InOutTable, EventLogTable, ChoicesTable, BackAtTable}) {
        // Skipped like a missing file, so a table that is absent on both homes changes the digest
        // the same way, by nothing.
        if (!has(name)) {
            continue; // as a missing file adds nothing
        }
        try {
            Table table(database, name);
            table.open();
            for (const Record& row : table.readAll()) {
                hash.addData(QByteArray::number(row.id()));
                for (int i = 0; i < table.fieldCount(); ++i) {
                    // The separator after each value keeps neighbouring fields apart: "ab","c" and
                    // "a","bc" hash differently.
                    hash.addData(row.value(i).toString().toUtf8() + '\x1f');
                }
            }
        } catch (const std::exception& failure) {
            // The failure's text goes into the hash in place of the rows.
            hash.addData(failure.what()); // a table that cannot be read, as its file's bytes would stay
        }
    }
    return hash.result();
}

Record TempOffice::person(const QString& name) const
{
    // A linear search; with duplicate names, the first row read wins.
    for (const Record& row : people()) {
        if (row.text(field::EmpName) == name) {
            return row;
        }
    }
    // The test is marked failed but goes on, with an empty Record.
    ADD_FAILURE() << "no roster row for " << name.toStdString();
    return {};
}

std::vector<Record> TempOffice::people() const
{
    Database database(m_folder);
    Table roster(database, InOutTable);
    roster.open();
    return roster.readAll();
}

std::vector<Record> TempOffice::logRows() const
{
    Database database(m_folder);
    Table log(database, EventLogTable);
    log.open();
    return log.readAll();
}

void TempOffice::corrupt(const QString& name) const
{
    QFile file(path(name));
    // WriteOnly truncates the file, so the 4096 written bytes replace the whole file.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    file.write(QByteArray(4096, '\x33'));
}

bool TempOffice::has(const QString& name) const
{
    // Uses the programs' own FileNames rule, so the answer matches what the office code would
    // find.
    return FileNames::exists(m_folder, name);
}

namespace {

QString sqlLiteral(QString text)
{
    // Doubles every quote and wraps the result in quotes: O'Hara becomes 'O''Hara'.
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

} // namespace

bool TempOffice::remove(const QString& name) const
{
    if (home() == OfficeHome::Folder) {
        return QFile::remove(path(name));
    }
    // A missing table or index gives false, as QFile::remove does for a missing file.
    if (!has(name)) {
        return false;
    }
    // In one DO block, deletes the table's catalog row matched case-insensitively, drops the SQL
    // table it named (quoted with %I), then deletes any index entry with that file name. Index
    // entries that only point at the table through table_file stay.
    PgTestCluster::runAsOwner(m_conninfo,
                              QStringLiteral("DO $$ DECLARE dropped text; BEGIN "
                                             "DELETE FROM tarnbeck_tables WHERE lower(file_name) = lower(%1) "
                                             "RETURNING table_name INTO dropped; "
                                             "IF dropped IS NOT NULL THEN EXECUTE format('DROP TABLE %I', "
                                             "dropped); END IF; "
                                             "DELETE FROM tarnbeck_indexes WHERE lower(file_name) = lower(%1); "
                                             "END $$")
                                  .arg(sqlLiteral(name)));
    return true;
}

bool TempOffice::rename(const QString& from, const QString& to) const
{
    if (home() == OfficeHome::Folder) {
        return QFile::rename(path(from), path(to));
    }
    // Refuses when the source is missing or the target is taken, as QFile::rename will not
    // overwrite.
    if (!has(from) || has(to)) {
        return false;
    }
    // Moves the table's own entry, every index whose table_file points at it, and an index whose
    // own name it is; old names match case-insensitively and the new name is stored as given.
    PgTestCluster::runAsOwner(
        m_conninfo, QStringLiteral("UPDATE tarnbeck_tables SET file_name = %2 WHERE lower(file_name) = lower(%1); "
                                   "UPDATE tarnbeck_indexes SET table_file = %2 WHERE lower(table_file) = "
                                   "lower(%1); "
                                   "UPDATE tarnbeck_indexes SET file_name = %2 WHERE lower(file_name) = "
                                   "lower(%1)")
                        .arg(sqlLiteral(from), sqlLiteral(to)));
    return true;
}

void TempOffice::markRepair(const QString& table, const QString& marker) const
{
    if (home() == OfficeHome::Folder) {
        // QFile::copy fails when the marker already exists, and the EXPECT reports it.
        EXPECT_TRUE(QFile::copy(path(table), path(marker))) << marker.toStdString();
        return;
    }
    // A server table has no file to copy, so the marker is a small file with fixed text.
    QFile file(path(marker));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << marker.toStdString();
    file.write("set aside by a repair");
}

} // namespace tarnbeck::test
