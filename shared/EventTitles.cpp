#include "shared/EventTitles.h"

#include "engine/Table.h"
#include "shared/BoardTables.h"

namespace tarnbeck::EventTitles {

QStringList read(Table& choices)
{
    QStringList titles;
    QString title;
    choices.first();
    for (int i = 0; i < board::EventCount; ++i) {
        if (!choices.eof()) {
            title = choices.text(board::field::EventName);
            choices.next();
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
