#pragma once

#include "engine/Record.h"
#include "support/OfficeHome.h"

#include <QString>
#include <QTemporaryDir>
#include <ostream>
#include <vector>

namespace tarnbeck::test {

// A new office in a temporary folder, made by the same code as boardsetup, removed afterwards.
class TempOffice
{
public:
    // A server office needs the run's cluster (PgTestCluster::available()); its database goes with it.
    explicit TempOffice(OfficeHome home = OfficeHome::Folder);
    ~TempOffice();
    TempOffice(const TempOffice&) = delete;
    TempOffice& operator=(const TempOffice&) = delete;

    OfficeHome home() const { return m_conninfo.isEmpty() ? OfficeHome::Folder : OfficeHome::Server; }
    // The server office's connection string; empty for a folder office.
    const QString& conninfo() const { return m_conninfo; }

    const QString& folder() const { return m_folder; }
    QString path(const QString& name) const;

    // Adds a roster row; an empty status is the "In" title.
    void addPerson(const QString& name, const QString& logon = QString(), const QString& status = QStringLiteral("In"),
                   const QString& notes = QString());
    // Appends a log row; an invalid `in` leaves the absence open.
    void addAbsence(const QString& name, const QString& title, const QDateTime& out, const QDateTime& in = QDateTime());

    // Overwrites a file of the folder with bytes that are no table.
    void corrupt(const QString& name) const;

    // A digest of the four tables' rows: whether anything was written.
    QByteArray tablesDigest() const;

    Record person(const QString& name) const;
    std::vector<Record> people() const;
    std::vector<Record> logRows() const; // by TheRecNo

private:
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_conninfo;
};

// A test that runs once on a folder office and once on a server office: INSTANTIATE_TEST_SUITE_P
// with bothHomes and homeName. The server case skips when the run has no cluster.
class OfficeTest : public ::testing::TestWithParam<OfficeHome>
{
protected:
    void SetUp() override;
    bool onServer() const { return GetParam() == OfficeHome::Server; }

    TempOffice office{GetParam() == OfficeHome::Server && !PgTestCluster::available() ? OfficeHome::Folder
                                                                                      : GetParam()};
};

} // namespace tarnbeck::test

// Test failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
