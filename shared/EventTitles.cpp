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

} // namespace tarnbeck::EventTitles
