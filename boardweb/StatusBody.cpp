/*
 * Turns a JSON request body into an OwnStatus::Change, and a person's row back into the JSON that
 * pages and programs read. statusChangeFrom checks the shape of the whole body before taking any
 * field. It returns either the change or the text of the first mistake it meets.
 */
#include "boardweb/StatusBody.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace tarnbeck::web {

namespace {

// Notes longer than this are a mistake, not a note.
constexpr qsizetype MostNotes = 2000;

// These are the only keys a body may hold. Any other key makes the whole body a mistake rather
// than being ignored.
const QStringList Keys{QStringLiteral("status"), QStringLiteral("back"), QStringLiteral("date"),
                       QStringLiteral("notes")};

} // namespace

std::variant<OwnStatus::Change, QString> statusChangeFrom(const QByteArray& body, bool statusRequired)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        return QStringLiteral("the body is not a JSON object");
    }
    const QJsonObject object = document.object();
    // Every key is checked for being known and for holding a string before any value is read. So
    // {"notes": 5} is refused, and so is {"status": null}.
    for (const QString& key : object.keys()) {
        if (!Keys.contains(key)) {
            return QStringLiteral("unknown field \"%1\"; the fields are status, back, date, notes").arg(key);
        }
        if (!object.value(key).isString()) {
            return QStringLiteral("\"%1\" takes a text").arg(key);
        }
    }
    // A field that is absent from the body is left as the Change's default, so only the fields
    // sent are changed.
    OwnStatus::Change change;
    if (object.contains(QStringLiteral("status"))) {
        change.title = object.value(QStringLiteral("status")).toString();
    } else if (statusRequired) {
        return QStringLiteral("\"status\" is required");
    }
    if (object.contains(QStringLiteral("back"))) {
        change.backAt = object.value(QStringLiteral("back")).toString();
    }
    if (object.contains(QStringLiteral("date"))) {
        const QString text = object.value(QStringLiteral("date")).toString();
        const QDate date = QDate::fromString(text, Qt::ISODate);
        // An empty "date" passes with an invalid QDate, which is how a body asks for the date to
        // be cleared. A text such as "tomorrow" is refused.
        if (!text.isEmpty() && !date.isValid()) {
            return QStringLiteral("\"date\" takes a date as YYYY-MM-DD, not \"%1\"").arg(text);
        }
        change.returnDate = date;
    }
    if (object.contains(QStringLiteral("notes"))) {
        change.notes = object.value(QStringLiteral("notes")).toString();
        // Size is counted in UTF-16 units: 2000 passes and 2001 is refused.
        if (change.notes->size() > MostNotes) {
            return QStringLiteral("notes hold at most %1 characters").arg(MostNotes);
        }
    }
    return change;
}

QJsonObject rowAsJson(const OwnStatus::Row& row)
{
    return {
        {QStringLiteral("name"), row.name},
        {QStringLiteral("status"), row.status},
        {QStringLiteral("return_time"), row.backAt},
        {QStringLiteral("return_date"), row.returnDate.isValid() ? row.returnDate.toString(Qt::ISODate) : QString()},
        {QStringLiteral("notes"), row.notes},
        {QStringLiteral("titles"), QJsonArray::fromStringList(row.titles)},
        {QStringLiteral("return_times"), QJsonArray::fromStringList(row.returnTimes)}};
}

} // namespace tarnbeck::web
