#pragma once

#include "engine/FieldDef.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

namespace tarnbeck {

class Database;

// The sign-in links of the web board. A link holds a long random secret; the office folder keeps
// only its hash, in a table of its own beside the others (so it moves with the office and is
// shared by the group like every table), one link per person and one for the lobby board. A new
// link replaces the one before it; revoking ends it, and every session and program that used it.
//
// A person's link belongs to their log-on name (the roster's `Logon`), never to their display
// name: it signs in only while the roster has a row with that log-on name, and it is ended when
// the person is removed or their log-on name changes. Links stored by an earlier version under a
// display name are never honoured; they are dropped at the table's next change.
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

// Makes a new link for the person with log-on name `person` (empty for the board), replacing
// theirs; returns its secret. Makes the table on first use. Throws for a person without a log-on
// name: such a person cannot have a link.
QString issue(Database& database, Kind kind, const QString& person, const QDateTime& now);
// Ends the link of the person with log-on name `person` (empty for the board's); false when there
// was none.
bool revoke(Database& database, Kind kind, const QString& person);
// The log-on name whose link of that kind holds `secret` (empty for the board's); nothing for no
// link. Whether that person is still on the roster is the caller's to ask (see signedIn).
std::optional<QString> holder(Database& database, Kind kind, const QString& secret);

// The log-on name of the person whose link holds `secret`, while the roster has a row with that
// log-on name; nothing otherwise.
std::optional<QString> signedIn(Database& database, const QString& secret);

// Each log-on name of the roster with the display name of the person who has it.
QHash<QString, QString> peopleByLogon(Database& database);
// After the roster was replaced as a whole: ends the link of every log-on name that the roster no
// longer holds, or that is now another person's than in `before` (the roster as it was before the
// replacement); returns how many ended.
int revokeChangedHolders(Database& database, const QHash<QString, QString>& before);

// The address a link is handed out as: the web board's sign-in page with the secret in the
// fragment, which browsers never send, so that it stays out of every server's log.
QString signInAddress(const QString& baseUrl, const QString& secret);

// The text a program shows for a person without a log-on name who asks for a link.
QString noLogonName(const QString& displayName);

} // namespace WebLinks
} // namespace tarnbeck
