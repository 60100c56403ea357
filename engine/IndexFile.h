#pragma once

#include "engine/FieldDef.h"

#include <QString>

namespace tarnbeck {

class TableFile;

// A named single-field index: a real index inside the table file gives the order, and a small
// file under the index's own name in the folder says that the index is there and which field it
// keys. A handle that names an index whose file is missing does not open.
namespace IndexFile {

struct Descriptor
{
    QString table; // the table file it belongs to, "EventLog.dat"
    QString field; // the key field, "Logon"
};

// The name the index has inside its table ("ix_namesidx_ind" for "Namesidx.ind").
QString insideName(const QString& indexFileName);

// Reads the file of the index `indexFileName` in `folder`; throws when it is missing or unreadable.
Descriptor read(const QString& folder, const QString& indexFileName);

// Makes sure the index exists inside the table file and writes its file (add an index).
void add(TableFile& table, const QString& indexFileName, const FieldDef& field);

// Builds the index anew inside the table file and writes its file again (rebuild an index).
void rebuild(TableFile& table, const QString& indexFileName, const FieldDef& field);

// Creates the index inside the table file when it is not there yet; does nothing on a read-only file.
void ensureInside(TableFile& table, const QString& indexFileName, const FieldDef& field);

} // namespace IndexFile

} // namespace tarnbeck
