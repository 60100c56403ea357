/*
 * Converts field values between what callers pass, what a table stores, and what readers get back,
 * and maps field types to and from SQL column declarations. toStorage normalises input by type:
 * text is cut to width, blank text becomes null, whole numbers are checked, and dates are written
 * as fixed-width ISO text. fromStorage turns stored values back into QString, qlonglong, QDate or
 * QDateTime, with null or unreadable dates giving an invalid variant. The unnamed-namespace
 * helpers parse and print dates by hand.
 */
#include "engine/FieldDef.h"

#include "engine/EngineError.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace tarnbeck {

namespace {

// Stored dates are "yyyy-MM-dd" and date-times "yyyy-MM-ddTHH:mm:ss"; these are read and
// written by hand because the general date parser costs more than the rest of a status change.
bool readNumber(QStringView text, qsizetype from, qsizetype length, int& number)
{
    // Reads exactly `length` ASCII digits from `from`; any other character fails, so a sign or a
    // space is refused.
    number = 0;
    for (qsizetype i = from; i < from + length; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') {
            return false;
        }
        number = number * 10 + (c - u'0');
    }
    return true;
}

QDate parseIsoDate(QStringView text)
{
    int year = 0;
    int month = 0;
    int day = 0;
    // Checks the dashes at positions 4 and 7 before the digits. A longer text passes too, so a
    // date-time yields its date. An impossible date such as 2026-02-30 gives an invalid QDate.
    if (text.size() < 10 || text.at(4) != u'-' || text.at(7) != u'-' || !readNumber(text, 0, 4, year) ||
        !readNumber(text, 5, 2, month) || !readNumber(text, 8, 2, day)) {
        return {};
    }
    return QDate(year, month, day);
}

QDateTime parseIsoDateTime(QStringView text)
{
    const QDate date = parseIsoDate(text);
    if (!date.isValid()) {
        return {};
    }
    // Exactly ten characters is a bare date, read as the start of that day.
    if (text.size() == 10) {
        return date.startOfDay();
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    // Date and time may be joined by 'T' or a space, as in "2026-12-13 08:30:00"; characters after
    // the seconds are not read.
    if (text.size() < 19 || (text.at(10) != u'T' && text.at(10) != u' ') || text.at(13) != u':' ||
        text.at(16) != u':' || !readNumber(text, 11, 2, hour) || !readNumber(text, 14, 2, minute) ||
        !readNumber(text, 17, 2, second)) {
        return {};
    }
    return QDateTime(date, QTime(hour, minute, second));
}

void writeDigits(QChar*& out, int number, int digits)
{
    // Fills the digits from the right, so 7 in two digits gives "07", and a number too long keeps
    // only its low digits. The pointer then moves past them.
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = QChar(u'0' + number % 10);
        number /= 10;
    }
    out += digits;
}

void writeDate(QChar*& out, const QDate& date)
{
    writeDigits(out, date.year(), 4);
    *out++ = u'-';
    writeDigits(out, date.month(), 2);
    *out++ = u'-';
    writeDigits(out, date.day(), 2);
}

QString isoDate(const QDate& date)
{
    // The text is sized exactly and every character is written, so no uninitialised character
    // remains.
    QString text(10, Qt::Uninitialized);
    QChar* out = text.data();
    writeDate(out, date);
    return text;
}

QString isoDateTime(const QDateTime& moment)
{
    const QTime time = moment.time();
    QString text(19, Qt::Uninitialized);
    QChar* out = text.data();
    writeDate(out, moment.date());
    *out++ = u'T';
    writeDigits(out, time.hour(), 2);
    *out++ = u':';
    writeDigits(out, time.minute(), 2);
    *out++ = u':';
    writeDigits(out, time.second(), 2);
    return text;
}

QDate dateFromVariant(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QDateTime) {
        return value.toDateTime().date();
    }
    if (value.metaType().id() == QMetaType::QDate) {
        return value.toDate();
    }
    // Any other type is read as text in the stored ISO form.
    return parseIsoDate(value.toString());
}

QDateTime dateTimeFromVariant(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QDateTime) {
        return value.toDateTime();
    }
    if (value.metaType().id() == QMetaType::QDate) {
        return value.toDate().startOfDay();
    }
    return parseIsoDateTime(value.toString());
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
    // The width comes from the declaration, for example "varchar(40)" or "CHAR(40)" gives a text
    // field of width 40, in any case of letters.
    if (const auto match = textPattern.match(declaration); match.hasMatch()) {
        field.type = FieldType::Text;
        field.width = match.captured(2).toInt();
    } else if (type.startsWith(QLatin1String("INTEGER"))) {
        // startsWith also matches "INTEGER PRIMARY KEY AUTOINCREMENT", and a primary-key column
        // reads back as AutoInc.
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
        // Counts characters, not UTF-16 units: a surrogate pair counts once, so a width of 3 keeps
        // three emoji as six units.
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
    // Null or invalid input stores as null for every type.
    if (value.isNull() || !value.isValid()) {
        return {};
    }
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const QString text =
            field.type == FieldType::Text ? cutToWidth(value.toString(), field.width) : value.toString();
        // Empty text is stored as null rather than as ''.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case FieldType::Integer:
    case FieldType::AutoInc: {
        // Blank text means no number. Otherwise toLongLong must succeed, so "12a" throws.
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
            // Input that reads as no date throws unless its text is empty, which stores null.
            if (value.toString().isEmpty()) {
                return {};
            }
            throw EngineError(
                QStringLiteral("\"%1\" is not a valid date for the field %2.").arg(value.toString(), field.name));
        }
        return isoDate(date);
    }
    case FieldType::DateTime: {
        const QDateTime moment = dateTimeFromVariant(value);
        if (!moment.isValid()) {
            if (value.toString().isEmpty()) {
                return {};
            }
            throw EngineError(QStringLiteral("\"%1\" is not a valid date and time for the field %2.")
                                  .arg(value.toString(), field.name));
        }
        // A QDate input becomes the start of that day, for example "2026-12-13T00:00:00".
        return isoDateTime(moment);
    }
    }
    return {};
}

QVariant fromStorage(const FieldDef& field, const QVariant& stored)
{
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo:
        // Text fields read null back as an empty string, not an invalid variant.
        return stored.isNull() ? QVariant(QString()) : QVariant(stored.toString());
    case FieldType::Integer:
    case FieldType::AutoInc:
        return stored.isNull() ? QVariant() : QVariant(stored.toLongLong());
    // A date that does not read as one (blank text written by another tool, say) is no date.
    case FieldType::Date: {
        const QDate date = stored.isNull() ? QDate() : dateFromVariant(stored);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case FieldType::DateTime: {
        const QDateTime moment = stored.isNull() ? QDateTime() : dateTimeFromVariant(stored);
        return moment.isValid() ? QVariant(moment) : QVariant();
    }
    }
    return {};
}

} // namespace tarnbeck
