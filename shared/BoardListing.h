#pragma once

#include <QJsonArray>
#include <QList>
#include <QStringList>

namespace tarnbeck {

class Table;

// Rows of text under their column keys, as programs outside the windows hand the board on.
struct Rows
{
    // What a column holds. Dates and moments are ISO 8601 texts ("2026-12-14", "2026-12-14T09:30:00"),
    // as every file and program takes them; a screen shows them in the reader's own form.
    enum class Shape
    {
        Text,
        Date,
        DateTime
    };

    QStringList keys;
    QList<QStringList> values;
    QList<Shape> shapes; // by column; a column not listed holds text

    Shape shapeOf(qsizetype column) const { return shapes.value(column, Shape::Text); }
};

// Which people a listing of the board shows: the views of the receptionist's board.
struct BoardView
{
    enum class Kind
    {
        Everyone,
        In,
        Out,
        Department
    } kind = Kind::Everyone;
    QString department;
};

namespace BoardListing {

// The keys of a board row: name, status, return_time, return_date (YYYY-MM-DD), notes,
// department, phone.
const QStringList& keys();

// Puts the view's condition on the roster (or takes every condition off for everyone); a roster
// not yet open opens on it.
void applyView(Table& roster, const BoardView& view);

// The rows of the open roster through its filter, in its order.
Rows read(Table& roster);

// An array of objects, one per row, keyed by the rows' keys.
QJsonArray toJson(const Rows& rows);

} // namespace BoardListing
} // namespace tarnbeck
