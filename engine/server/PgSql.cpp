#include "engine/server/PgSql.h"

#include <QRegularExpression>

namespace tarnbeck::PgSql {

QByteArray translate(const QString& sql)
{
    QString numbered;
    numbered.reserve(sql.size() + 16);
    int mark = 0;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            }
            numbered += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            numbered += c;
        } else if (c == QLatin1Char('?')) {
            numbered += QLatin1Char('$') + QString::number(++mark);
        } else {
            numbered += c;
        }
    }
    // Only the engine's own statements come here: identifiers between double quotes, values bound.
    static const QRegularExpression noCase(QStringLiteral(R"(("(?:[^"]|"")*") COLLATE NOCASE)"));
    static const QRegularExpression valueNoCase(QStringLiteral(R"((\$\d+) COLLATE NOCASE)"));
    // The record number is never empty: its order stays plain, so that it can follow any index.
    static const QRegularExpression ascending(QStringLiteral(R"((?<!\browid) ASC\b)"));
    static const QRegularExpression descending(QStringLiteral(R"((?<!\browid) DESC\b)"));
    static const QRegularExpression ifNull(QStringLiteral(R"(\bIFNULL\()"));
    numbered.replace(noCase, QStringLiteral(R"(lower(\1 COLLATE "C"))"));
    numbered.replace(valueNoCase, QStringLiteral(R"(lower(\1::text COLLATE "C"))"));
    numbered.replace(ascending, QStringLiteral(" ASC NULLS FIRST"));
    numbered.replace(descending, QStringLiteral(" DESC NULLS LAST"));
    numbered.replace(ifNull, QStringLiteral("COALESCE("));
    return numbered.toUtf8();
}

} // namespace tarnbeck::PgSql
