/*
 * Makes a table refuse updates for the lifetime of the object by adding a trigger named refuse,
 * and removes it in the destructor. run() chooses the SQLite statement for a folder office or the
 * PostgreSQL one for a server office, putting the quoted table name into %1.
 */
#include "support/RefusedUpdates.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

namespace tarnbeck::test {

RefusedUpdates::RefusedUpdates(const TempOffice& office, const QString& fileName, const QString& tableName)
    : m_office(office), m_fileName(fileName), m_tableName(tableName)
{
    // SQLite aborts the update with RAISE(ABORT). PostgreSQL needs a plpgsql function that raises
    // an exception. Both use the message 'held'.
    run(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"%1\" BEGIN SELECT RAISE(ABORT, 'held'); END"),
        QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$BEGIN RAISE EXCEPTION 'held'; END$$; "
                       "CREATE TRIGGER refuse BEFORE UPDATE ON \"%1\" FOR EACH ROW EXECUTE FUNCTION refuse()"));
}

RefusedUpdates::~RefusedUpdates()
{
    // A failed removal is recorded as a test failure instead of being thrown from a destructor.
    try {
        run(QStringLiteral("DROP TRIGGER refuse"),
            QStringLiteral("DROP TRIGGER refuse ON \"%1\"; DROP FUNCTION refuse()"));
    } catch (const std::exception& failure) {
        ADD_FAILURE() << "the table could not be given back: " << failure.what();
    }
}

void RefusedUpdates::run(const QString& folderSql, const QString& serverSql) const
{
    if (m_office.home() == OfficeHome::Server) {
        PgTestCluster::runAsOwner(m_office.conninfo(), serverSql.arg(m_tableName));
        return;
    }
    // Opens a short-lived read-write connection on the office file for each statement. It closes
    // when the statement ends.
    SQLite::Database(m_office.path(m_fileName).toStdString(), SQLite::OPEN_READWRITE)
        .exec(folderSql.arg(m_tableName).toStdString());
}

} // namespace tarnbeck::test
