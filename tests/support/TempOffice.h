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
    explicit TempOffice(OfficeHome home = runHome());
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

    // Whether the office has this table or index, by the programs' own rule.
    bool has(const QString& name) const;
    // Takes a table or an index out of the office, as deleting its file from the folder does: on a
    // server its catalog entry goes (and a table's rows; its indexes stay listed, as their files
    // would stay). False when there was none.
    bool remove(const QString& name) const;
    // Gives a table or an index another name, as renaming its file in the folder does.
    bool rename(const QString& from, const QString& to) const;
    // Leaves the marker of a repair under way in the folder: a copy of the table on a folder; a
    // server office's markers are files of the folder all the same.
    void markRepair(const QString& table, const QString& marker) const;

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

// For a test about the office folder's own files (their bytes, locks, permissions or names), which
// a server office does not have.
#define SKIP_ON_A_SERVER_OFFICE(office)                                                                                \
    if ((office).home() == ::tarnbeck::test::OfficeHome::Server)                                                       \
    GTEST_SKIP() << "About the office folder's own files, which a server office does not have"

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
