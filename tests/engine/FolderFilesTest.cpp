/*
 * Checks the files the engine makes in an office folder. The first test checks that their
 * permission bits follow the umask, and that a setgid, group-writable folder keeps them
 * group-writable. The second checks that a symbolic link standing where a table, index or lock
 * file is made or rewritten makes the engine throw an EngineError naming the link, with the link's
 * target left as it was. modeOf and contents read the results without following links and without
 * failing on a missing file.
 */
#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Table.h"
#include "shared/BoardTables.h"
#include "support/TempOffice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tarnbeck;
using namespace tarnbeck::board;
using tarnbeck::test::TempOffice;

namespace {

// Uses lstat, so a link reports its own mode and not its target's. The mask keeps the permission,
// setuid, setgid and sticky bits. A path that cannot be read gives 0, which no expected mode
// equals.
mode_t modeOf(const QString& path)
{
    struct stat info
    {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A file that cannot be opened reads as the marker "(none)". A dangling target then compares equal
// before and after, and a file created through the link would show up as a change.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

struct ModeCase
{
    const char* name;
    mode_t umask;
    bool officeFolder; // setgid and group-writable
    // The permission bits each of the table, the index and the lock file must end with.
    mode_t expected;
};

// Outside an office folder the modes are 0666 less the umask: 022 gives 0644 and 077 gives 0600.
// In an office folder the group's read and write bits come back while the others' bits still
// follow the umask: 022 gives 0664 and 077 gives 0660.
TEST(FolderFiles, NewFilesFollowTheUmaskAndStayGroupWritableInAnOfficeFolder)
{
    for (const ModeCase& c : {ModeCase{"umask 022", 022, false, 0644}, ModeCase{"umask 077", 077, false, 0600},
                              ModeCase{"umask 002", 002, false, 0664}, ModeCase{"office, umask 022", 022, true, 0664},
                              ModeCase{"office, umask 077", 077, true, 0660}}) {
        QTemporaryDir dir;
        if (c.officeFolder) {
            // 02770 is setgid plus read, write and search for owner and group, and nothing for
            // others.
            ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 02770), 0);
        }
        // The umask is process-wide. It is restored before the checks, so a failing case does not
        // leave it set for the next case or test.
        const mode_t before = ::umask(c.umask);
        mode_t lockMode = 0;
        {
            Database database(dir.path());
            database.createTable(inOutDefinition());
            database.addIndex(InOutTable, NamesIndex, field::EmpName);
            Table roster(database, InOutTable);
            roster.open();
            // Read while the table is still open, so the lock file's mode is taken while the
            // engine holds it.
            lockMode = modeOf(QDir(dir.path()).filePath(QStringLiteral("InOut.net")));
        }
        ::umask(before);
        EXPECT_EQ(modeOf(QDir(dir.path()).filePath(InOutTable)), c.expected) << c.name << ": the table";
        EXPECT_EQ(modeOf(QDir(dir.path()).filePath(NamesIndex)), c.expected) << c.name << ": the index file";
        EXPECT_EQ(lockMode, c.expected) << c.name << ": the lock file";
    }
}

struct LinkCase
{
    const char* name;
    QString link; // in the office folder, pointing outside it
    // When true, the office's real file is moved outside to become the link's target. When false,
    // the link dangles.
    bool targetExists;
    std::function<void(Database&)> act;
};

TEST(FolderFiles, ALinkWhereAFileIsMadeOrRewrittenIsRefusedAndItsTargetLeftAlone)
{
    const auto openRoster = [](Database& database) { Table(database, InOutTable).open(); };
    for (const LinkCase& c : {LinkCase{"a dangling lock file", QStringLiteral("InOut.net"), false, openRoster},
                              LinkCase{"an index file", NamesIndex, true,
                                       [](Database& database) {
                                           Table roster(database, InOutTable);
                                           roster.open();
                                           roster.rebuildIndex(NamesIndex);
                                       }},
                              LinkCase{"a table", InOutTable, true, openRoster}}) {
        TempOffice office;
        QTemporaryDir outside;
        const QString target = QDir(outside.path()).filePath(QStringLiteral("target"));
        if (c.targetExists) {
            // Moving the genuine file out gives the link real content, which must come through
            // unchanged.
            ASSERT_TRUE(QFile::rename(office.path(c.link), target)) << c.name;
        }
        // The return value is ignored. In the dangling case the file may not exist, and in the
        // other cases it was already moved away.
        QFile::remove(office.path(c.link));
        ASSERT_TRUE(QFile::link(target, office.path(c.link))) << c.name;
        const QByteArray before = contents(target);

        Database database(office.folder());
        try {
            c.act(database);
            // Reached only when the action did not throw, which means the engine used the link.
            ADD_FAILURE() << c.name << ": went through the link";
        } catch (const EngineError& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("symbolic link"))) << c.name << ": " << error.what();
            EXPECT_TRUE(error.message().contains(c.link)) << c.name << ": " << error.what();
        }
        EXPECT_EQ(contents(target), before) << c.name;
        // A dangling target must still be missing, so nothing was created through the link.
        EXPECT_EQ(QFile::exists(target), c.targetExists) << c.name;
    }
}

} // namespace
