#pragma once

// Offices on the run's PostgreSQL cluster set up by boardsetup, and the programs and statements
// that people run on them, each as a database role of their own.

#include "engine/Database.h"
#include "engine/SqlText.h"
#include "engine/Table.h"
#include "engine/server/PgConnection.h"
#include "engine/server/ServerOffice.h"
#include "shared/BoardTables.h"
#include "shared/LoginNames.h"
#include "support/ProgramOutcome.h"
#include "support/TempOffice.h"
#include "support/Worker.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sys/stat.h>

namespace tarnbeck::test {

// A database of the run's cluster for one test, dropped at its end (before the test's roles go).
class ScratchDatabase
{
public:
    ScratchDatabase() : m_conninfo(PgTestCluster::createDatabase()) {}
    ~ScratchDatabase() { PgTestCluster::dropDatabase(m_conninfo); }
    const QString& conninfo() const { return m_conninfo; }
    QString name() const { return PgTestCluster::databaseOf(m_conninfo); }

private:
    QString m_conninfo;
};

inline ProgramOutcome runAsRole(const QString& program, const QString& folder, const QString& role,
                                const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGUSER"), role);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    process.closeWriteChannel();
    return finishProgram(process);
}

inline ProgramOutcome boardsetup(const QStringList& arguments)
{
    return runAsRole(QStringLiteral(TARNBECK_BOARDSETUP), QDir::tempPath(), QStringLiteral("tarnbeck"), arguments);
}

inline ProgramOutcome boardctlAs(const QString& folder, const QString& role, const QStringList& arguments)
{
    return runAsRole(QStringLiteral(TARNBECK_BOARDCTL), folder, role, arguments);
}

// The GRANT lines boardsetup printed, in order (staff first, then the receptionists), for `person`.
inline QStringList printedGrants(const QString& out, const QString& person)
{
    QStringList grants;
    static const QRegularExpression line(QStringLiteral("^  (GRANT \\S+ TO) their_user_name;$"),
                                         QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(out); match.hasNext();) {
        grants << match.next().captured(1) + QLatin1Char(' ') + person;
    }
    return grants;
}

// Adds a person to the roster as the office's owner.
inline void addPerson(const QString& folder, const QString& name, const QString& logon)
{
    Database database(folder);
    Table roster(database, board::InOutTable);
    roster.open();
    roster.append();
    roster.setValue(board::field::EmpName, name);
    roster.setValue(board::field::Logon, logon);
    roster.setValue(board::field::Situation, QStringLiteral("In"));
    roster.post();
}

inline QString statusOf(const QString& conninfo, const QString& name, const QString& schema = QStringLiteral("public"))
{
    return PgTestCluster::valueAsOwner(
        conninfo, QStringLiteral("SELECT \"Situation\" FROM %1.\"InOut\" WHERE \"EmpName\" = '%2'").arg(schema, name));
}

// Every row of the office's tables, as the owner reads them: whether anything changed. (The
// catalog's change stamps are left out: a statement that changed no row may still count as a
// change, which only makes the boards read again.)
inline QString everything(const QString& conninfo, const QString& schema = QStringLiteral("public"))
{
    QStringList rows;
    for (const char* table : {"InOut", "EventLog", "Choices", "BackAt", "WebLinks", "tarnbeck_indexes"}) {
        rows << PgTestCluster::valueAsOwner(
            conninfo, QStringLiteral("SELECT string_agg(t::text, '|' ORDER BY t::text) FROM %1.%2 t")
                          .arg(schema, SqlText::identifier(QString::fromLatin1(table))));
    }
    rows << PgTestCluster::valueAsOwner(
        conninfo, QStringLiteral("SELECT string_agg(concat_ws(',', id, file_name, table_name, fields), "
                                 "'|' ORDER BY id) FROM %1.tarnbeck_tables")
                      .arg(schema));
    return rows.join(QLatin1Char('\n'));
}

// The office's folder from now on names no user: each program acts as its own PGUSER.
inline void nameNoUser(const QString& folder, const QString& conninfo, const QString& schema = QString())
{
    ServerOffice::writeServerFile(folder, PgTestCluster::asUser(conninfo, QString()), schema);
}

class ServerRights : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PgTestCluster::available()) {
            GTEST_SKIP() << "No PostgreSQL cluster for this run";
        }
    }
};

} // namespace tarnbeck::test
