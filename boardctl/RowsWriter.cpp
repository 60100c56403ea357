/*
 * Writes rows as a screen table, as CSV or as JSON. CSV quotes only the fields that need it and
 * ends lines with CR LF. JSON comes from BoardListing::toJson, indented. The table first rewrites
 * each field for the screen (dates in the locale's form, control characters escaped), then pads
 * every column to its widest entry plus two spaces under upper-cased titles. writeRows flushes
 * after any format.
 */
#include "boardctl/RowsWriter.h"

#include "shared/DateTexts.h"

#include <QJsonDocument>
#include <algorithm>

namespace tarnbeck::ctl {

namespace {

QString csvField(const QString& text)
{
    // A field is quoted when it holds a comma, quote, CR or LF, or has whitespace at either end.
    // Inner quotes are doubled, so a"b becomes "a""b".
    static const QString mustQuote = QStringLiteral(",\"\r\n");
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return mustQuote.contains(c); }) &&
        text.trimmed() == text) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void writeCsv(QTextStream& out, const Rows& rows)
{
    const auto line = [&out](const QStringList& fields) {
        QStringList quoted;
        for (const QString& field : fields) {
            quoted << csvField(field);
        }
        out << quoted.join(QLatin1Char(',')) << "\r\n";
    };
    line(rows.keys);
    for (const QStringList& row : rows.values) {
        line(row);
    }
}

void writeJson(QTextStream& out, const Rows& rows)
{
    // toJson's bytes are UTF-8 and are decoded as such for the text stream.
    out << QString::fromUtf8(QJsonDocument(BoardListing::toJson(rows)).toJson(QJsonDocument::Indented));
}

// A field as the table shows it on a terminal: every control character written as an escape
// ("\t", "\n", "\r", "\x1b", "\u0085"), so no text of the tables can move the cursor, ring
// the bell or change the terminal's colours.
QString shownInTable(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        // Only characters in the Other_Control category are escaped; all others pass as they are.
        if (c.category() != QChar::Other_Control) {
            shown += c;
        } else if (c == QLatin1Char('\t')) {
            shown += QLatin1String("\\t");
        } else if (c == QLatin1Char('\n')) {
            shown += QLatin1String("\\n");
        } else if (c == QLatin1Char('\r')) {
            shown += QLatin1String("\\r");
        } else if (c.unicode() < 0x80) {
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        }
    }
    return shown;
}

// A field as a reader sees it on the screen: dates and moments in the form of their locale.
QString onScreen(const QString& text, Rows::Shape shape)
{
    switch (shape) {
    case Rows::Shape::Date:
        // Date and moment fields go through DateTexts rather than shownInTable, and an empty field
        // stays empty.
        return text.isEmpty() ? text : DateTexts::shortDate(QDate::fromString(text, Qt::ISODate));
    case Rows::Shape::DateTime:
        return text.isEmpty() ? text : DateTexts::dateTime(QDateTime::fromString(text, Qt::ISODate));
    case Rows::Shape::Text:
        break;
    }
    return shownInTable(text);
}

void writeTable(QTextStream& out, const Rows& source)
{
    // The copy holds only the keys and the shown values.
    Rows rows{source.keys, {}, {}};
    for (const QStringList& row : source.values) {
        QStringList shown;
        for (int i = 0; i < row.size(); ++i) {
            shown << onScreen(row.at(i), source.shapeOf(i));
        }
        rows.values << shown;
    }
    // Widths start at the key lengths. The keys set the number of columns, so extra fields in a
    // row are dropped and missing ones show empty.
    QList<qsizetype> widths;
    for (const QString& key : rows.keys) {
        widths << key.size();
    }
    for (const QStringList& row : rows.values) {
        for (int i = 0; i < widths.size(); ++i) {
            widths[i] = std::max(widths[i], row.value(i).size());
        }
    }
    const auto line = [&out, &widths](const QStringList& fields) {
        QString text;
        for (int i = 0; i < widths.size(); ++i) {
            text += fields.value(i).leftJustified(widths[i] + 2);
        }
        // trimmed drops the padding after the last column.
        out << text.trimmed() << "\n";
    };
    QStringList titles;
    for (const QString& key : rows.keys) {
        titles << key.toUpper();
    }
    line(titles);
    for (const QStringList& row : rows.values) {
        line(row);
    }
}

} // namespace

std::optional<Format> formatNamed(const QString& name)
{
    // Names match exactly, case included.
    if (name == QLatin1String("table")) {
        return Format::Table;
    }
    if (name == QLatin1String("csv")) {
        return Format::Csv;
    }
    if (name == QLatin1String("json")) {
        return Format::Json;
    }
    return std::nullopt;
}

void writeRows(QTextStream& out, Format format, const Rows& rows)
{
    switch (format) {
    case Format::Csv:
        writeCsv(out, rows);
        break;
    case Format::Json:
        writeJson(out, rows);
        break;
    case Format::Table:
        writeTable(out, rows);
        break;
    }
    out.flush();
}

} // namespace tarnbeck::ctl
