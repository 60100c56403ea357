#include "shared/WebLinks.h"

#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Table.h"
#include "engine/WriteTransaction.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <algorithm>
#include <array>

namespace tarnbeck::WebLinks {

namespace {

const QString KindField = QStringLiteral("Kind");
const QString PersonField = QStringLiteral("Person");
const QString HashField = QStringLiteral("SecretHash");
const QString MadeField = QStringLiteral("Made");

QString kindName(Kind kind)
{
    return kind == Kind::Board ? QStringLiteral("board") : QStringLiteral("person");
}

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

// Deletes the rows of the person's links of that kind; returns how many there were.
int deleteLinksOf(Table& links, Kind kind, const QString& person)
{
    int deleted = 0;
    links.first();
    while (!links.eof()) {
        if (links.text(KindField) == kindName(kind) && links.text(PersonField) == person) {
            links.deleteRecord();
            ++deleted;
        } else {
            links.next();
        }
    }
    return deleted;
}

} // namespace

TableDefinition definition()
{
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
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), qsizetype(sizeof(words)));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool looksLikeSecret(const QString& text)
{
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
    ensureTable(database);
    Table links(database, TableName);
    links.open();
    const QString secret = newSecret();
    WriteTransaction transaction(links.file());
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
    if (!links.locate(HashField, hashOf(secret)) || links.text(KindField) != kindName(kind)) {
        return std::nullopt;
    }
    return links.text(PersonField);
}

} // namespace tarnbeck::WebLinks
