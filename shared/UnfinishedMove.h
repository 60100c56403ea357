#pragma once

#include <QString>
#include <optional>

namespace tarnbeck::board {

// The mark that a move of a folder's office into a database server has begun and not finished:
// the file "Office.moving" in the office folder, written before anything else of the move and
// removed once the old table files are set aside (or once a move that failed before the database
// committed has left the folder as it was). It names the database the move copies into and the
// folder the old tables go to, so that the move run again finishes (or starts anew) from whatever
// point it was cut at.
struct UnfinishedMove
{
    static constexpr const char* FileName = "Office.moving";

    QString conninfo; // the database the office moves into
    QString aside;    // the folder, inside the office folder, that takes the old table files
    QString schema;   // the schema that takes the office; empty for the database's "public"

    // The mark in `folder`, or none. Throws when it lies there but cannot be read.
    static std::optional<UnfinishedMove> in(const QString& folder);
    // Writes the mark (made under another name and renamed into place).
    void writeIn(const QString& folder) const;
    static void removeFrom(const QString& folder);

    // The command that finishes the move, as the administrator types it.
    QString finishingCommand(const QString& folder) const;
};

} // namespace tarnbeck::board
