#pragma once

#include "engine/Record.h"

#include <QString>
#include <QTemporaryDir>
#include <ostream>
#include <vector>

namespace tarnbeck::test {

// A new office in a temporary folder, made by the same code as boardsetup, removed afterwards.
class TempOffice
{
public:
    TempOffice();

    const QString& folder() const { return m_folder; }
    QString path(const QString& name) const;

    // Adds a roster row; an empty status is the "In" title.
    void addPerson(const QString& name, const QString& logon = QString(), const QString& status = QStringLiteral("In"),
                   const QString& notes = QString());
    // Appends a log row; an invalid `in` leaves the absence open.
    void addAbsence(const QString& name, const QString& title, const QDateTime& out, const QDateTime& in = QDateTime());

    // Overwrites a file of the folder with bytes that are no table.
    void corrupt(const QString& name) const;

    // A digest of the four tables: whether anything was written.
    QByteArray tablesDigest() const;

    Record person(const QString& name) const;
    std::vector<Record> people() const;
    std::vector<Record> logRows() const; // by TheRecNo

private:
    QTemporaryDir m_dir;
    QString m_folder;
};

} // namespace tarnbeck::test

// Test failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
