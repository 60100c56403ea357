#include "shared/DateTexts.h"

#include <QLocale>
#include <QRegularExpression>

namespace tarnbeck::DateTexts {

QString shortDate(const QDate& date)
{
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString();
}

QString longTime(const QTime& time)
{
    if (!time.isValid()) {
        return {};
    }
    // The locale's long format names the time zone ("t"); a time of day shows none.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.replace(zone, QStringLiteral(" "));
    return QLocale().toString(time, format.trimmed());
}

QString dateTime(const QDateTime& moment)
{
    return moment.isValid() ? shortDate(moment.date()) + QLatin1Char(' ') + longTime(moment.time()) : QString();
}

} // namespace tarnbeck::DateTexts
