/*
 * Reads the nine event titles either by walking an open cursor or with one ordered select on the
 * database, and pads a short table by repeating the last title. match then maps a wanted title
 * onto one of them.
 */
#include "shared/EventTitles.h"

#include "engine/Database.h"
#include "engine/SqlText.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "shared/BoardTables.h"

namespace tarnbeck::EventTitles {

namespace {

QStringList nineTitlesFrom(const std::vector<Record>& rows)
{
    QStringList titles;
    // title lives outside the loop, so past the last row it keeps the previous value. With rows A
    // and B the list is A, B and then B seven more times.
    QString title;
    for (std::size_t i = 0; i < std::size_t(board::EventCount); ++i) {
        if (i < rows.size()) {
            title = rows[i].text(board::field::EventName);
        }
        titles << title;
    }
    return titles;
}

} // namespace

QStringList read(Table& choices)
{
    // A walk of the cursor: on a server its rows came with the table's opening, in one read.
    QStringList titles;
    QString title;
    // The cursor is first sent to the first row, so where it stood before does not matter. It is
    // left just after the last row read.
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

QStringList read(Database& database)
{
    const std::shared_ptr<TableFile> choices = database.openFile(board::ChoicesTable);
    const std::shared_ptr<const TableSchema>& schema = choices->schema();
    std::vector<Record> rows;
    // Ordering by rowid gives the rows in the order they were added. No parameters are bound.
    choices->withRows(SqlText::selectAll(*schema) + QLatin1String(" ORDER BY rowid"), {}, [&](TableRows& found) {
        while (found.next()) {
            rows.push_back(readRecord(found, schema));
        }
    });
    return nineTitlesFrom(rows);
}

QString match(const QStringList& titles, const QString& wanted)
{
    if (titles.contains(wanted)) {
        return wanted;
    }
    QStringList matches;
    for (const QString& title : titles) {
        // Equal titles are kept once, so two identical rows still count as one match. "in" against
        // "In" and "IN" gives two matches and so an empty result.
        if (title.compare(wanted, Qt::CaseInsensitive) == 0 && !matches.contains(title)) {
            matches << title;
        }
    }
    return matches.size() == 1 ? matches.constFirst() : QString();
}

} // namespace tarnbeck::EventTitles
