#include "support/TempOffice.h"

#include "engine/Database.h"
#include "engine/ServerOffice.h"
#include "engine/Table.h"
#include "shared/BoardTables.h"
#include "shared/OfficeSetup.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

namespace tarnbeck::test {

using namespace board;

TempOffice::TempOffice(OfficeHome home) : m_folder(m_dir.path())
{
    if (home == OfficeHome::Server) {
        m_conninfo = PgTestCluster::createDatabase();
        ServerOffice::writeServerFile(m_folder, m_conninfo);
        ServerOffice::of(m_folder)->createCatalog();
    }
    OfficeSetup::createOffice(m_folder);
}

TempOffice::~TempOffice()
{
    if (!m_conninfo.isEmpty()) {
        PgTestCluster::dropDatabase(m_conninfo);
    }
}

void OfficeTest::SetUp()
{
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
    log.setValue(field::Time_In, in.isValid() ? QVariant(in) : QVariant());
    log.post();
}

QByteArray TempOffice::tablesDigest() const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (home() == OfficeHome::Folder) {
        for (const QString& name : {InOutTable, EventLogTable, ChoicesTable, BackAtTable}) {
            QFile file(path(name));
            if (file.open(QIODevice::ReadOnly)) {
                hash.addData(file.readAll());
            }
        }
        return hash.result();
    }
    Database database(m_folder);
    for (const QString& name : {InOutTable, EventLogTable, ChoicesTable, BackAtTable}) {
        Table table(database, name);
        table.open();
        for (const Record& row : table.readAll()) {
            hash.addData(QByteArray::number(row.id()));
            for (int i = 0; i < table.fieldCount(); ++i) {
                hash.addData(row.value(i).toString().toUtf8() + '\x1f');
            }
        }
    }
    return hash.result();
}

Record TempOffice::person(const QString& name) const
{
    for (const Record& row : people()) {
        if (row.text(field::EmpName) == name) {
            return row;
        }
    }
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
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    file.write(QByteArray(4096, '\x33'));
}

} // namespace tarnbeck::test
