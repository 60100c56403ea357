// A table that another program locks while boardctl is opening it: the program reports the busy
// table and ends with its failure status, never by a signal.

#include "shared/BoardTables.h"
#include "support/TempOffice.h"
#include "support/Worker.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;

namespace {

// Stops boardctl after it opened a table file and before it read the table's layout, says
// "ready", waits for a line on its input, and lets the program go on. The busy timeout is made
// zero (its argument register, at the call that sets it) so the locked table fails at once
// instead of after the timeout.
const char* const stopBeforeLayout = R"(set pagination off
set confirm off
set breakpoint pending on
break sqlite3_busy_timeout
commands
silent
set $rsi = 0
continue
end
break tarnbeck::FolderTableFile::loadSchema
run
echo ready\n
shell read line
delete
continue
echo end\n
)";

TEST(BusyTableTest, ATableLockedWhileItIsOpenedIsReportedAndEndsWithStatusOne)
{
#if !defined(__x86_64__)
    GTEST_SKIP() << "the script sets the busy timeout through the x86-64 argument register";
#endif
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (gdb.isEmpty()) {
        GTEST_SKIP() << "gdb is not installed";
    }
    TempOffice office;
    office.addPerson(QStringLiteral("Anna"));
    QTemporaryDir scriptFolder;
    QFile script(scriptFolder.filePath(QStringLiteral("stop.gdb")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(stopBeforeLayout);
    script.close();

    Worker debugger({QStringLiteral("-batch"), QStringLiteral("-nx"), QStringLiteral("-x"), script.fileName(),
                     QStringLiteral("--args"), QStringLiteral(TARNBECK_BOARDCTL), QStringLiteral("list")},
                    [&](QProcess& process) {
                        process.setProgram(gdb);
                        process.setWorkingDirectory(office.folder());
                    });
    if (!debugger.waitReady(60000)) {
        const QString errors = debugger.errors();
        if (errors.contains(QStringLiteral("ptrace"))) {
            GTEST_SKIP() << "this machine does not let gdb trace a program";
        }
        FAIL() << "boardctl never reached the table's layout: " << errors.toStdString();
    }
    // Another program now holds every table exclusively: nobody may even read it.
    std::vector<std::unique_ptr<SQLite::Database>> holders;
    for (const QString& table : {InOutTable, EventLogTable, ChoicesTable, BackAtTable}) {
        holders.push_back(std::make_unique<SQLite::Database>(office.path(table).toStdString(), SQLite::OPEN_READWRITE));
        holders.back()->exec("BEGIN EXCLUSIVE");
    }
    const std::optional<QStringList> lines = debugger.ask({QStringLiteral("go")}, 60000);
    ASSERT_TRUE(lines) << debugger.errors().toStdString();
    const QString output = lines->join(QLatin1Char('\n'));
    EXPECT_FALSE(output.contains(QStringLiteral("received signal"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("exited with code 01"))) << output.toStdString();
    EXPECT_TRUE(debugger.errors().contains(QStringLiteral("is in use by another program")))
        << debugger.errors().toStdString();
    debugger.finish();
}

} // namespace
