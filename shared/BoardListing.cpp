/*
 * Turns the roster table into rows of text for programs outside the windows. applyView sets the
 * table's filter for a board view, read takes every row the filter lets through, and toJson keys
 * each row by the column keys. applyView must come before read for a view to count. Each row has
 * one text per key, in the order of keys().
 */
#include "shared/BoardListing.h"

#include "engine/Table.h"
#include "shared/BoardTables.h"
#include "shared/BoardViewConditions.h"

#include <QJsonObject>

namespace tarnbeck::BoardListing {

using namespace board;

namespace {

QString isoDate(const QVariant& value)
{
    const QDate date = value.toDate();
    // An invalid date, as from an empty value, gives an empty string, so a person without a return
    // date has "" under return_date.
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

} // namespace

const QStringList& keys()
{
    // The order here is the order of the texts read gives each row; changing one means changing
    // the other.
    static const QStringList all{QStringLiteral("name"),        QStringLiteral("status"), QStringLiteral("return_time"),
                                 QStringLiteral("return_date"), QStringLiteral("notes"),  QStringLiteral("department"),
                                 QStringLiteral("phone")};
    return all;
}

void applyView(Table& roster, const BoardView& view)
{
    switch (view.kind) {
    case BoardView::Kind::In:
        roster.setFilter(BoardViewConditions::InOnly);
        break;
    case BoardView::Kind::Out:
        roster.setFilter(BoardViewConditions::OutOnly);
        break;
    case BoardView::Kind::Department:
        roster.setFilter(BoardViewConditions::department(view.department));
        break;
    case BoardView::Kind::Everyone:
        break;
    }
    // The filter is on for every kind but Everyone, so Everyone lists all rows whatever condition
    // was set before.
    roster.setFiltered(view.kind != BoardView::Kind::Everyone);
}

Rows read(Table& roster)
{
    // Only the first four columns get shapes, with return_date the one Date; shapeOf treats the
    // other three as Text.
    Rows rows{keys(), {}, {Rows::Shape::Text, Rows::Shape::Text, Rows::Shape::Text, Rows::Shape::Date}};
    for (const Record& row : roster.readAll()) {
        // Notes come from Job_Site and department from AM_PM, the fields the roster labels
        // Comments and Dept.
        rows.values << QStringList{row.text(field::EmpName),   row.text(field::Situation),
                                   row.text(field::Back_At),   isoDate(row.value(field::Return_Date)),
                                   row.text(field::Job_Site),  row.text(field::AM_PM),
                                   row.text(field::Cell_Phone)};
    }
    return rows;
}

QJsonArray toJson(const Rows& rows)
{
    QJsonArray array;
    for (const QStringList& row : rows.values) {
        QJsonObject object;
        for (int i = 0; i < rows.keys.size(); ++i) {
            // row.value gives an empty string for a row shorter than the keys, so every object has
            // every key.
            object.insert(rows.keys.at(i), row.value(i));
        }
        array.append(object);
    }
    return array;
}

} // namespace tarnbeck::BoardListing
