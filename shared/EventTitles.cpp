#include "shared/EventTitles.h"

#include "engine/Table.h"
#include "shared/BoardTables.h"

namespace tarnbeck::EventTitles {

QStringList read(Table& choices)
{
    // The few rows in one read, not a step of the cursor each.
    const std::vector<Record> rows = choices.readAll();
    QStringList titles;
    QString title;
    for (std::size_t i = 0; i < std::size_t(board::EventCount); ++i) {
        if (i < rows.size()) {
            title = rows[i].text(board::field::EventName);
        }
        titles << title;
    }
    return titles;
}

QString match(const QStringList& titles, const QString& wanted)
{
    if (titles.contains(wanted)) {
        return wanted;
    }
    QStringList matches;
    for (const QString& title : titles) {
        if (title.compare(wanted, Qt::CaseInsensitive) == 0 && !matches.contains(title)) {
            matches << title;
        }
    }
    return matches.size() == 1 ? matches.constFirst() : QString();
}

} // namespace tarnbeck::EventTitles
