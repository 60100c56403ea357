/*
 * Checks the repair that rebuilds the event log's three index files. Each repair takes the open
 * log handle, the office folder, a list of files to make writable and three callbacks: one at the
 * start, one per index built, one at the end. The fixture records these as steps so the tests can
 * compare what the repair did. CheckIndexes does nothing while all three files exist, and rebuilds
 * all three when any one is missing. Fix3Indexes reports failure as false, still calls the end
 * callback, and leaves the log's rows in place.
 */
#include "shared/LogIndexRepair.h"

#include "engine/Database.h"
#include "engine/Table.h"
#include "shared/BoardTables.h"
#include "support/TempOffice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;

namespace {

// The three index files on the log's fields; the tests remove or block them by these names.
const QStringList LogIndexFiles = {LogonIndex, OutIndex, InIndex};

// The receptionist's repair on a small office with a few absences.
class LogIndexRepairTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Ben's absence is closed and starts a day before Anna's open one, so the by-logon order
        // is Anna, Ben and the by-time-out order is Ben, Anna.
        office.addPerson("Anna");
        office.addPerson("Ben");
        office.addAbsence("Ben", "Lunch", QDateTime(QDate(2026, 12, 1), QTime(12, 0)),
                          QDateTime(QDate(2026, 12, 1), QTime(13, 0)));
        office.addAbsence("Anna", "Vacation", QDateTime(QDate(2026, 12, 2), QTime(9, 0)));
        log.setIndexName(LogonIndex);
    }

    LogIndexRepair repair()
    {
        // The callbacks push "started", "index" and "finished" into steps, so a full rebuild reads
        // started, index, index, index, finished.
        return LogIndexRepair(
            log, office.folder(), LogIndexRepair::receptionistFiles(),
            {[this] { steps << "started"; }, [this] { steps << "index"; }, [this] { steps << "finished"; }});
    }

    void makeReadOnly(const QString& name)
    {
        // Only read bits are left, so the owner loses write permission, which ownerMayWrite reads
        // back.
        ASSERT_TRUE(QFile::setPermissions(office.path(name), QFile::ReadOwner | QFile::ReadGroup));
    }
    bool ownerMayWrite(const QString& name) { return QFileInfo(office.path(name)).permission(QFile::WriteOwner); }

    // The names in the order of an index, read through a handle of its own.
    QStringList namesInOrderOf(const QString& index)
    {
        // A database and table of its own, so the order comes from the index file on disk and not
        // from the repaired handle.
        Database database(office.folder());
        Table reader(database, EventLogTable);
        reader.setIndexName(index);
        reader.open();
        QStringList names;
        for (const Record& row : reader.readAll()) {
            names << row.text(field::Logon);
        }
        return names;
    }

    // Members are built in declaration order, so office must come before database, which needs its
    // folder.
    TempOffice office;
    Database database{office.folder()};
    Table log{database, EventLogTable};
    QStringList steps;
};

TEST_F(LogIndexRepairTest, AnyMissingIndexFileBringsAllThreeBackOnTheirFields)
{
    for (const QString& missing : LogIndexFiles) {
        SCOPED_TRACE(missing.toStdString());
        // Each pass removes one more file by name, and the previous pass's repair has brought all
        // three back, so exactly one is missing each time.
        ASSERT_TRUE(office.remove(missing));
        steps.clear();
        repair().CheckIndexes();
        // A single missing file still gives three index steps: the repair rebuilds the whole set.
        EXPECT_EQ(steps, (QStringList{"started", "index", "index", "index", "finished"}));
        for (const QString& index : LogIndexFiles) {
            EXPECT_TRUE(office.has(index)) << index.toStdString();
        }
        EXPECT_EQ(namesInOrderOf(LogonIndex), (QStringList{"Anna", "Ben"}));
        EXPECT_EQ(namesInOrderOf(OutIndex), (QStringList{"Ben", "Anna"}));
        EXPECT_EQ(office.logRows().size(), 2u);
        EXPECT_TRUE(log.isOpen()) << "the log handle stays open after a rebuild";
    }
}

TEST_F(LogIndexRepairTest, WithAllThreePresentNothingIsTouched)
{
    SKIP_ON_A_SERVER_OFFICE(office); // file permissions and times
    // The roster is made read-only to show whether a check with nothing to do touches its
    // permissions.
    makeReadOnly(InOutTable);
    // Every file dated long ago: a file written now would show.
    QDir folder(office.folder());
    QHash<QString, QDateTime> before;
    for (const QFileInfo& info : folder.entryInfoList(QDir::Files)) {
        QFile file(info.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
        file.close();
        before.insert(info.fileName(), QFileInfo(info.filePath()).lastModified());
    }

    repair().CheckIndexes();
    EXPECT_TRUE(steps.isEmpty());
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files)) {
        EXPECT_EQ(file.lastModified(), before.value(file.fileName())) << file.fileName().toStdString();
    }
    EXPECT_FALSE(ownerMayWrite(InOutTable)) << "a read-only roster stays read-only when no index is missing";

    // Once a file is really missing, the same read-only roster comes out writable.
    ASSERT_TRUE(QFile::remove(office.path(OutIndex)));
    repair().CheckIndexes();
    EXPECT_TRUE(ownerMayWrite(InOutTable)) << "the repair makes the roster writable";
}

TEST_F(LogIndexRepairTest, ARepairThatFailsLeavesTheRowsAndTheNextCheckFinishesIt)
{
    SKIP_ON_A_SERVER_OFFICE(office); // file permissions and times
    makeReadOnly(EventLogTable);
    ASSERT_TRUE(QFile::remove(office.path(InIndex)));
    // What stands where the by-time-out index belongs cannot be deleted nor read as an index.
    ASSERT_TRUE(QFile::remove(office.path(OutIndex)));
    ASSERT_TRUE(QDir(office.folder()).mkdir(OutIndex));

    // The directory in OutIndex's place makes the rebuild fail, so this returns false.
    EXPECT_FALSE(repair().Fix3Indexes());
    EXPECT_EQ(steps.last(), "finished") << "what shows while it works is put back after a failure too";
    // The by-logon file is still there, the by-time-in file was not made, and no log row is lost.
    EXPECT_TRUE(QFile::exists(office.path(LogonIndex)));
    EXPECT_FALSE(QFile::exists(office.path(InIndex)));
    EXPECT_EQ(office.logRows().size(), 2u);

    // With the directory gone, the next check sees files missing and rebuilds all three in the
    // expected order.
    ASSERT_TRUE(QDir(office.folder()).rmdir(OutIndex));
    repair().CheckIndexes();
    for (const QString& index : LogIndexFiles) {
        EXPECT_TRUE(QFile::exists(office.path(index))) << index.toStdString();
    }
    EXPECT_EQ(namesInOrderOf(OutIndex), (QStringList{"Ben", "Anna"}));
    EXPECT_EQ(office.logRows().size(), 2u);
}

TEST_F(LogIndexRepairTest, WithoutFilesToMakeWritableAReadOnlyLogStopsTheRepairSilently)
{
    SKIP_ON_A_SERVER_OFFICE(office); // file permissions and times
    makeReadOnly(EventLogTable);
    ASSERT_TRUE(QFile::remove(office.path(InIndex)));
    // With no files to make writable and no callbacks, the read-only log cannot be rebuilt, so
    // this returns false, shows nothing and leaves both the permission and the rows as they were.
    LogIndexRepair individual(log, office.folder(), {}, {});
    EXPECT_FALSE(individual.Fix3Indexes());
    EXPECT_FALSE(ownerMayWrite(EventLogTable));
    EXPECT_EQ(office.logRows().size(), 2u);
}

} // namespace
