/*
 * Keeps the web board's sign-in links as rows of a table in the office database: the kind, the
 * log-on name (empty for the board), the SHA-256 hex hash of the secret and when the link was
 * made. issue and revoke change the table inside a write transaction on its file, and both delete
 * through deleteLinks, which also drops rows of the earlier "person" kind on every pass. holder
 * finds a secret by its hash, signedIn adds the roster check, and revokeChangedHolders compares
 * the roster's log-on names from before and after a replacement. Only issue makes the table; every
 * reader treats a missing table as having no links.
 */
#include "shared/WebLinks.h"

#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Table.h"
#include "engine/WriteTransaction.h"
#include "shared/BoardTables.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <functional>

namespace tarnbeck::WebLinks {

namespace {

const QString KindField = QStringLiteral("Kind");
const QString PersonField = QStringLiteral("Person");
const QString HashField = QStringLiteral("SecretHash");
const QString MadeField = QStringLiteral("Made");

// A person's link is stored under "logon": rows an earlier version stored under "person" named a
// display name, and never match.
const QString EarlierPersonKind = QStringLiteral("person");

QString kindName(Kind kind)
{
    return kind == Kind::Board ? QStringLiteral("board") : QStringLiteral("logon");
}

// Creating the table may fail because another program created it in between; the error is thrown
// again only when the table still does not exist afterwards.
void ensureTable(Database& database)
{
    if (database.fileExists(TableName)) {
        return;
    }
    try {
        database.createTable(definition());
    } catch (const EngineError&) {
        if (!database.fileExists(TableName)) {
            throw;
        }
        // Another program made it meanwhile.
    }
}

// Deletes the rows that `ends` picks, and every row of an earlier version's person links; returns
// how many of the picked rows there were.
int deleteLinks(Table& links, const std::function<bool(const QString& kind, const QString& person)>& ends)
{
    // The loop calls next only after a row it keeps. The count includes only picked rows, so rows
    // of the earlier kind are removed without being counted, and revoke still answers false when
    // they were the only rows.
    int deleted = 0;
    links.first();
    while (!links.eof()) {
        const QString kind = links.text(KindField);
        const bool picked = ends(kind, links.text(PersonField));
        if (picked || kind == EarlierPersonKind) {
            links.deleteRecord();
            deleted += picked ? 1 : 0;
        } else {
            links.next();
        }
    }
    return deleted;
}

int deleteLinksOf(Table& links, Kind kind, const QString& person)
{
    return deleteLinks(links, [&](const QString& rowKind, const QString& rowPerson) {
        // For the board's link, person is empty, and this matches the row that issue stored with
        // an empty Person.
        return rowKind == kindName(kind) && rowPerson == person;
    });
}

} // namespace

TableDefinition definition()
{
    // The hash field is 64 characters wide, exactly the length of a SHA-256 digest in hex. It is
    // also the field that holder locates by.
    return {TableName,
            {
                {KindField, FieldType::Text, 8, QStringLiteral("Kind")},
                {PersonField, FieldType::Text, 25, QStringLiteral("Person")},
                {HashField, FieldType::Text, 64, QStringLiteral("Secret Hash")},
                {MadeField, FieldType::DateTime, 0, QStringLiteral("Made")},
            },
            HashField,
            0};
}

QString newSecret()
{
    std::array<quint32, 8> words{};
    // Eight 32-bit words give 32 bytes. Base64 of 32 bytes is 44 characters, with one trailing
    // "=". Leaving out the padding gives the 43 characters that looksLikeSecret requires.
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), qsizetype(sizeof(words)));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool looksLikeSecret(const QString& text)
{
    // The length and alphabet check runs before any hashing or table read, so text of any other
    // shape costs nothing and never matches.
    if (text.size() != 43) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_');
    });
}

QString hashOf(const QString& secret)
{
    return QString::fromLatin1(QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString issue(Database& database, Kind kind, const QString& person, const QDateTime& now)
{
    // A log-on name made only of blanks is refused as well. The message carries no display name,
    // so noLogonName falls back to its generic wording.
    if (kind == Kind::Person && person.trimmed().isEmpty()) {
        throw EngineError(noLogonName(QString()));
    }
    ensureTable(database);
    Table links(database, TableName);
    links.open();
    const QString secret = newSecret();
    WriteTransaction transaction(links.file());
    // The old link of the same kind and person is deleted and the new row appended in the same
    // transaction, so they take effect together when it commits. The old secret stops matching
    // from then on.
    deleteLinksOf(links, kind, person);
    links.append();
    links.setValue(KindField, kindName(kind));
    links.setValue(PersonField, person);
    links.setValue(HashField, hashOf(secret));
    links.setValue(MadeField, now);
    links.post();
    transaction.commit();
    return secret;
}

bool revoke(Database& database, Kind kind, const QString& person)
{
    // Without the table there is nothing to revoke, and the table is not created just to answer
    // false.
    if (!database.fileExists(TableName)) {
        return false;
    }
    Table links(database, TableName);
    links.open();
    WriteTransaction transaction(links.file());
    const bool revoked = deleteLinksOf(links, kind, person) > 0;
    transaction.commit();
    return revoked;
}

std::optional<QString> holder(Database& database, Kind kind, const QString& secret)
{
    if (!looksLikeSecret(secret) || !database.fileExists(TableName)) {
        return std::nullopt;
    }
    Table links(database, TableName);
    links.open();
    // The kind must match as well as the hash, so a board secret presented as a person's link (or
    // the other way round) finds nothing.
    if (!links.locate(HashField, hashOf(secret)) || links.text(KindField) != kindName(kind)) {
        return std::nullopt;
    }
    return links.text(PersonField);
}

std::optional<QString> signedIn(Database& database, const QString& secret)
{
    const std::optional<QString> logon = holder(database, Kind::Person, secret);
    // An empty name is refused even when a Person row holds one, so an empty log-on name never
    // counts as signed in.
    if (!logon || logon->isEmpty()) {
        return std::nullopt;
    }
    Table roster(database, board::InOutTable);
    roster.open();
    if (!roster.locate(board::field::Logon, *logon)) {
        return std::nullopt;
    }
    return logon;
}

QHash<QString, QString> peopleByLogon(Database& database)
{
    QHash<QString, QString> people;
    Table roster(database, board::InOutTable);
    roster.open();
    roster.forEachRow([&](const Record& row) {
        // Rows without a log-on name are left out. When two rows share a log-on name,
        // QHash::insert keeps the display name of the later row.
        if (const QString logon = row.text(board::field::Logon); !logon.isEmpty()) {
            people.insert(logon, row.text(board::field::EmpName));
        }
    });
    return people;
}

int revokeChangedHolders(Database& database, const QHash<QString, QString>& before)
{
    if (!database.fileExists(TableName)) {
        return 0;
    }
    const QHash<QString, QString> now = peopleByLogon(database);
    Table links(database, TableName);
    links.open();
    WriteTransaction transaction(links.file());
    const int revoked = deleteLinks(links, [&](const QString& kind, const QString& person) {
        // A person's link ends when its name is missing now, was missing before, or now belongs to
        // another display name. For example, "ANNA" mapped to "Anna" before and to "Anna Lee" now
        // is ended. Board links are never picked.
        return kind == kindName(Kind::Person) &&
               (!now.contains(person) || !before.contains(person) || before.value(person) != now.value(person));
    });
    transaction.commit();
    return revoked;
}

QString signInAddress(const QString& baseUrl, const QString& secret)
{
    QString base = baseUrl;
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    return base + QStringLiteral("/signin#") + secret;
}

QString noLogonName(const QString& displayName)
{
    // Without a display name the message says "This person"; otherwise it quotes the name.
    const QString who =
        displayName.isEmpty() ? QStringLiteral("This person") : QLatin1Char('"') + displayName + QLatin1Char('"');
    return QStringLiteral("%1 has no network log-on name on the board, and a web link belongs to a log-on name: "
                          "give them their log-on name on the board first.")
        .arg(who);
}

} // namespace tarnbeck::WebLinks
