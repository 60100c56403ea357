#pragma once

#include <QString>
#include <QTextStream>

// What boardsetup does for one office folder; each returns the program's exit status and writes
// its messages to `err`.
namespace tarnbeck::setup {

struct Streams
{
    QTextStream& out;
    QTextStream& err;
};

// Makes the folder (when missing) and the tables of a new office in it, as an office folder of
// `group` (empty: the folder's own group). A folder that already holds tables is handed to
// `group` when one is named, and refused otherwise. An unknown group makes nothing.
int makeOffice(const QString& folder, const QString& group, bool sample, const Streams& streams);

// Lists what in the folder the person running this could not read or write.
int checkOffice(const QString& folder, const Streams& streams);

// Sets the address of the office's web board (one WebAddress::mistakeIn accepts), from which the
// programs hand out people's phone links.
int setWebAddress(const QString& folder, const QString& address, const Streams& streams);

// Writes (or with `remove`, removes) the launchers of the office in the folder, and with
// `autostart` the reminder's log-on entry.
int writeLaunchers(const QString& folder, bool autostart, const Streams& streams);
int removeLaunchers(const QString& folder, const Streams& streams);

} // namespace tarnbeck::setup
