#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace tarnbeck {

enum class FieldType
{
    Text,
    Memo,
    Integer,
    AutoInc,
    Date,
    DateTime
};

// One field of a table: its name, its type and, for text, the most characters it keeps.
struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int width = 0; // text only: characters kept when written
    QString label; // what a grid or report titles the field with; not stored in the table file
};

// A field whose non-empty values may appear only once among the rows whose field `whileEmpty` is
// empty: at most one open row per name.
struct UniqueWhileEmpty
{
    QString field;
    QString whileEmpty;
};

// What a table file stores besides its fields: rules that every program writing to it obeys.
struct TableDefinition
{
    QString fileName; // "InOut.dat"
    QList<FieldDef> fields;
    QString uniqueWhenNotEmpty; // a field whose non-empty values may appear only once
    int maxRows = 0;            // 0: no limit
    // Kept as a rule of the table by a database server; a folder's table leaves it to its writers,
    // whose changes follow each other under the table's lock.
    std::optional<UniqueWhileEmpty> uniqueWhileEmpty = std::nullopt;
};

// The declared type stored in the table file, from which the field is read back.
QString declarationOf(const FieldDef& field);
FieldDef fieldFromDeclaration(const QString& name, const QString& declaration, bool primaryKey);

// Text cut to its first `width` characters (code points), never splitting one.
QString cutToWidth(const QString& text, int width);

// A value as the field stores it (text cut to width, dates as ISO-8601 text, empty as null),
// and back from storage to the field's own type.
QVariant toStorage(const FieldDef& field, const QVariant& value);
QVariant fromStorage(const FieldDef& field, const QVariant& stored);

bool isTextual(FieldType type);

} // namespace tarnbeck
