// The test worker: another program on the same office folder (see support/Worker.h).

#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "engine/WriteTransaction.h"
#include "shared/BoardTables.h"
#include "shared/Clock.h"
#include "shared/Prompter.h"
#include "shared/StatusChanges.h"
#include "support/NoBoxes.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <list>

using namespace tarnbeck;
using namespace tarnbeck::board;
using tarnbeck::test::NoBoxes;

namespace {

// Each line ends with std::endl, which flushes, so the test reading this process's output sees
// "ready" or "done" as soon as it is said rather than when the process ends.
void say(const char* line)
{
    std::cout << line << std::endl;
}

// Opens every named table and keeps all the handles open until standard input reaches its end, so
// the tables stay held for exactly as long as the test keeps the pipe open; std::list builds each
// Table in place and never moves it.
int hold(const QString& folder, const QStringList& tables)
{
    Database database(folder);
    std::list<Table> handles;
    for (const QString& name : tables) {
        handles.emplace_back(database, name).open();
    }
    say("ready");
    char buffer[64];
    // Input is read and thrown away; only its end matters, after which the handles close as the
    // list is destroyed.
    while (std::fgets(buffer, sizeof buffer, stdin) != nullptr) {
    }
    return 0;
}

// Sets one field of the named person's roster row; exit 4 when no row has that name, and an engine
// error becomes exit 2 in main.
int post(const QString& folder, const QString& name, const QString& field, const QString& value)
{
    Database database(folder);
    Table roster(database, InOutTable);
    roster.open();
    if (!roster.locate(field::EmpName, name)) {
        return 4;
    }
    roster.edit();
    roster.setValue(field, value);
    roster.post();
    say("done");
    return 0;
}

// Appends a roster row; for any status but "In" it also logs an absence whose Time_Out is one hour
// back, so the person shows as away since then.
int add(const QString& folder, const QString& name, const QString& logon, const QString& status)
{
    Database database(folder);
    Table roster(database, InOutTable);
    roster.open();
    roster.append();
    roster.setValue(field::EmpName, name);
    roster.setValue(field::Logon, logon);
    roster.setValue(field::Situation, status);
    roster.post();
    if (status != QLatin1String("In")) {
        Table log(database, EventLogTable);
        log.open();
        log.append();
        log.setValue(field::Logon, name);
        log.setValue(field::Situation, status);
        log.setValue(field::Time_Out, QDateTime::currentDateTime().addSecs(-3600));
        log.post();
    }
    say("done");
    return 0;
}

// Makes the change inside a write transaction and then waits on standard input without ending it,
// so a kill at this point leaves the change unfinished; the multi-user test relies on a journal
// file remaining afterwards.
int stall(const QString& folder, const QString& name, const QString& field, const QString& value)
{
    Database database(folder);
    Table roster(database, InOutTable);
    roster.open();
    if (!roster.locate(field::EmpName, name)) {
        return 4;
    }
    WriteTransaction transaction(roster.file());
    roster.edit();
    roster.setValue(field, value);
    roster.post();
    say("ready");
    char buffer[64];
    while (std::fgets(buffer, sizeof buffer, stdin) != nullptr) {
    }
    return 0;
}

// Holds a write transaction on the table without changing anything until standard input ends.
int holdWrite(const QString& folder, const QString& table)
{
    Database database(folder);
    Table handle(database, table);
    handle.open();
    WriteTransaction transaction(handle.file());
    say("ready");
    char buffer[64];
    while (std::fgets(buffer, sizeof buffer, stdin) != nullptr) {
    }
    return 0;
}

int reindex(const QString& folder, const QString& table, const QString& index)
{
    Database database(folder);
    Table handle(database, table);
    handle.open();
    handle.rebuildIndex(index);
    say("done");
    return 0;
}

int remove(const QString& folder, const QString& name)
{
    Database database(folder);
    Table roster(database, InOutTable);
    roster.open();
    if (!roster.locate(field::EmpName, name)) {
        return 4;
    }
    roster.deleteRecord();
    say("done");
    return 0;
}

// Prints "open" when any program holds the table, else "closed"; the worker itself opens nothing
// here.
int isOpen(const QString& folder, const QString& table)
{
    say(Database(folder).isTableOpenAnywhere(table) ? "open" : "closed");
    return 0;
}

// Changes one person's status `count` times: away (twice when `stayAway`), then back in.
int changes(const QString& folder, const QString& name, int count, bool stayAway)
{
    Database database(folder);
    Table roster(database, InOutTable);
    roster.setIndexName(NamesIndex);
    Table log(database, EventLogTable);
    log.setIndexName(LogonIndex);
    Query lookup(database, EventLogTable);
    NoBoxes prompter;
    SystemClock clock;
    StatusChangeHooks hooks;
    hooks.inTitle = [] { return QStringLiteral("In"); };
    StatusChanges statusChanges(roster, log, lookup, prompter, clock, StatusChangeProfile::receptionist(), hooks);
    roster.open();
    if (!roster.locate(field::EmpName, name)) {
        return 4;
    }
    say("ready");
    // Each round sets "Lunch" on even rounds and "In Meeting" on odd ones, then "With Customer",
    // then checks in unless `stayAway`; so "changes ... 3" ends with the person "In".
    for (int i = 0; i < count; ++i) {
        roster.refresh();
        statusChanges.CollectTheInfo(i % 2 == 0 ? QStringLiteral("Lunch") : QStringLiteral("In Meeting"));
        statusChanges.CollectTheInfo(QStringLiteral("With Customer"));
        if (!stayAway) {
            statusChanges.Check_IN();
        }
    }
    say("done");
    // Exit 3 when any box came up, since every box counts on the prompter and is answered No.
    return prompter.count == 0 ? 0 : 3;
}

} // namespace

// Exit codes: 0 done, 1 usage, 2 engine error, 3 a box was shown, 4 the name is not on the roster.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        // "hold" takes one or more table names; every other command needs an exact argument count,
        // and any mismatch falls through to the usage message.
        if (args.size() >= 3 && args[0] == QLatin1String("hold")) {
            return hold(args[1], args.mid(2));
        }
        if (args.size() == 5 && args[0] == QLatin1String("post")) {
            return post(args[1], args[2], args[3], args[4]);
        }
        if (args.size() == 3 && args[0] == QLatin1String("delete")) {
            return remove(args[1], args[2]);
        }
        if (args.size() == 5 && args[0] == QLatin1String("add")) {
            return add(args[1], args[2], args[3], args[4]);
        }
        if (args.size() == 5 && args[0] == QLatin1String("stall")) {
            return stall(args[1], args[2], args[3], args[4]);
        }
        if (args.size() == 3 && args[0] == QLatin1String("holdwrite")) {
            return holdWrite(args[1], args[2]);
        }
        if (args.size() == 4 && args[0] == QLatin1String("reindex")) {
            return reindex(args[1], args[2], args[3]);
        }
        if (args.size() == 3 && args[0] == QLatin1String("isopen")) {
            return isOpen(args[1], args[2]);
        }
        // "away" shares the handler and only sets `stayAway`; a count that is not a number turns
        // into 0 through toInt, so no rounds run.
        if (args.size() == 4 && (args[0] == QLatin1String("changes") || args[0] == QLatin1String("away"))) {
            return changes(args[1], args[2], args[3].toInt(), args[0] == QLatin1String("away"));
        }
    } catch (const EngineError& error) {
        std::cerr << error.what() << std::endl;
        return 2;
    }
    std::cerr << "usage: hold|post|delete|changes|away|add|stall|reindex|isopen FOLDER ..." << std::endl;
    return 1;
}
