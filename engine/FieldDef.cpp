#include "engine/FieldDef.h"

#include "engine/EngineError.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace tarnbeck {

namespace {

constexpr auto dateFormat = "yyyy-MM-dd";
constexpr auto dateTimeFormat = "yyyy-MM-ddTHH:mm:ss";

QDate dateFromVariant(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QDateTime) {
        return value.toDateTime().date();
    }
    if (value.metaType().id() == QMetaType::QDate) {
        return value.toDate();
    }
    return QDate::fromString(value.toString().left(10), dateFormat);
}

QDateTime dateTimeFromVariant(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QDateTime) {
        return value.toDateTime();
    }
    if (value.metaType().id() == QMetaType::QDate) {
        return value.toDate().startOfDay();
    }
    const QString text = value.toString();
    if (text.size() == 10) {
        return QDate::fromString(text, dateFormat).startOfDay();
    }
    return QDateTime::fromString(text.left(19), dateTimeFormat);
}

} // namespace

bool isTextual(FieldType type)
{
    return type == FieldType::Text || type == FieldType::Memo;
}

QString declarationOf(const FieldDef& field)
{
    switch (field.type) {
    case FieldType::Text:
        return QStringLiteral("VARCHAR(%1)").arg(field.width);
    case FieldType::Memo:
        return QStringLiteral("MEMO");
    case FieldType::Integer:
        return QStringLiteral("INTEGER");
    case FieldType::AutoInc:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case FieldType::Date:
        return QStringLiteral("DATE");
    case FieldType::DateTime:
        return QStringLiteral("DATETIME");
    }
    return {};
}

FieldDef fieldFromDeclaration(const QString& name, const QString& declaration, bool primaryKey)
{
    static const QRegularExpression textPattern(QStringLiteral(R"(^\s*(VAR)?CHAR\s*\(\s*(\d+)\s*\)\s*$)"),
                                                QRegularExpression::CaseInsensitiveOption);
    FieldDef field;
    field.name = name;
    const QString type = declaration.trimmed().toUpper();
    if (const auto match = textPattern.match(declaration); match.hasMatch()) {
        field.type = FieldType::Text;
        field.width = match.captured(2).toInt();
    } else if (type.startsWith(QLatin1String("INTEGER"))) {
        field.type = primaryKey ? FieldType::AutoInc : FieldType::Integer;
    } else if (type == QLatin1String("DATETIME")) {
        field.type = FieldType::DateTime;
    } else if (type == QLatin1String("DATE")) {
        field.type = FieldType::Date;
    } else {
        field.type = FieldType::Memo; // MEMO, TEXT and anything else hold unlimited text
    }
    return field;
}

QString cutToWidth(const QString& text, int width)
{
    int characters = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (characters == width) {
            return text.left(i);
        }
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        }
        ++characters;
    }
    return text;
}

QVariant toStorage(const FieldDef& field, const QVariant& value)
{
    if (value.isNull() || !value.isValid()) {
        return {};
    }
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const QString text = field.type == FieldType::Text ? cutToWidth(value.toString(), field.width) : value.toString();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case FieldType::Integer:
    case FieldType::AutoInc: {
        if (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty()) {
            return {};
        }
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        if (!ok) {
            throw EngineError(QStringLiteral("\"%1\" is not a valid whole number for the field %2.")
                                  .arg(value.toString(), field.name),
                              EngineError::Kind::General);
        }
        return number;
    }
    case FieldType::Date: {
        const QDate date = dateFromVariant(value);
        if (!date.isValid()) {
            if (value.toString().isEmpty()) {
                return {};
            }
            throw EngineError(QStringLiteral("\"%1\" is not a valid date for the field %2.").arg(value.toString(), field.name));
        }
        return date.toString(dateFormat);
    }
    case FieldType::DateTime: {
        const QDateTime moment = dateTimeFromVariant(value);
        if (!moment.isValid()) {
            if (value.toString().isEmpty()) {
                return {};
            }
            throw EngineError(
                QStringLiteral("\"%1\" is not a valid date and time for the field %2.").arg(value.toString(), field.name));
        }
        return moment.toString(dateTimeFormat);
    }
    }
    return {};
}

QVariant fromStorage(const FieldDef& field, const QVariant& stored)
{
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo:
        return stored.isNull() ? QVariant(QString()) : QVariant(stored.toString());
    case FieldType::Integer:
    case FieldType::AutoInc:
        return stored.isNull() ? QVariant() : QVariant(stored.toLongLong());
    case FieldType::Date:
        return stored.isNull() ? QVariant() : QVariant(dateFromVariant(stored));
    case FieldType::DateTime:
        return stored.isNull() ? QVariant() : QVariant(dateTimeFromVariant(stored));
    }
    return {};
}

} // namespace tarnbeck
