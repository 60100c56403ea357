#pragma once

#include "engine/Database.h"
#include "myboard/MyBoard.h"
#include "myboard/StatusSession.h"
#include "myboard/Tdm1.h"
#include "shared/BoardTables.h"
#include "shared/LoginNames.h"
#include "support/FakeClock.h"
#include "support/FakeWindowFinder.h"
#include "support/ScriptedPrompter.h"
#include "support/TempOffice.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>
#include <optional>

namespace tarnbeck::test {

// The individual user's program on a temporary office, with scripted boxes, a fake clock (a
// Wednesday), a log-on name the test sets and no other program's windows.
class MyFixture : public ::testing::Test
{
protected:
    my::MyServices services()
    {
        return {prompter,      finder,         clock, [this] { return LoginNames::fittingUserName(logOnName); },
                loginArgument, office.folder()};
    }

    // The bytes of every table file of the office (a server office's rows), to show that nothing was written.
    QMap<QString, QByteArray> tableBytes() const
    {
        QMap<QString, QByteArray> bytes;
        if (office.home() == OfficeHome::Server) {
            bytes[QStringLiteral("rows")] = office.tablesDigest();
            return bytes;
        }
        for (const QString& name : {board::InOutTable, board::EventLogTable, board::ChoicesTable}) {
            QFile file(office.path(name));
            bytes[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }
        return bytes;
    }

    // Whether this program still holds any table of the office.
    bool anyTableHeld() const
    {
        Database database(office.folder());
        for (const QString& name : {board::InOutTable, board::EventLogTable, board::ChoicesTable}) {
            if (database.isTableOpenAnywhere(name)) {
                return true;
            }
        }
        return false;
    }

    // The lock files in the office folder: the last program to let go of a table removes its file.
    QStringList lockFiles() const { return QDir(office.folder()).entryList({QStringLiteral("*.net")}); }

    TempOffice office;
    ScriptedPrompter prompter;
    FakeWindowFinder finder;
    FakeClock clock{QDateTime(QDate(2026, 12, 9), QTime(10, 0))};
    QString logOnName = QStringLiteral("bob");
    std::optional<QString> loginArgument;
    my::MyBoard board;
};

} // namespace tarnbeck::test
