#pragma once

#include "engine/FieldDef.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace tarnbeck {

class Database;

// The sign-in links of the web board. A link holds a long random secret; the office folder keeps
// only its hash, in a table of its own beside the others (so it moves with the office and is
// shared by the group like every table), one link per person and one for the lobby board. A new
// link replaces the one before it; revoking ends it, and every session and program that used it.
namespace WebLinks {

inline const QString TableName = QStringLiteral("WebLinks.dat");

enum class Kind
{
    Person, // signs one person in to their own row
    Board,  // opens the lobby board where it is protected
};

TableDefinition definition();

// A fresh secret: 32 random bytes from the system's generator, as 43 characters of URL-safe base64.
QString newSecret();
// Whether a text has the shape of a secret (no table is read for anything else).
bool looksLikeSecret(const QString& text);
// The hash that is kept of a secret (SHA-256, hex).
QString hashOf(const QString& secret);

// Makes a new link for the person (empty for the board), replacing theirs; returns its secret.
// Makes the table on first use.
QString issue(Database& database, Kind kind, const QString& person, const QDateTime& now);
// Ends the person's link; false when there was none.
bool revoke(Database& database, Kind kind, const QString& person);
// The person whose link of that kind holds `secret` (empty for the board's); nothing for no link.
std::optional<QString> holder(Database& database, Kind kind, const QString& secret);

} // namespace WebLinks
} // namespace tarnbeck
