/*
 * Flattens every record of each declared table present in an office into one text line, so two
 * snapshots can be compared.
 */
#include "boardsetup/EveryRow.h"

#include "engine/Database.h"
#include "engine/Table.h"
#include "shared/BoardTables.h"

namespace tarnbeck::test {

using namespace board;

QStringList everyRow(const QString& folder)
{
    QStringList rows;
    Database database(folder);
    for (const OfficeTable& declared : officeTables()) {
        // Tables every office has are always read; any other table is skipped when its file is
        // absent.
        if (!declared.inEveryOffice() && !database.fileExists(declared.fileName())) {
            continue;
        }
        Table table(database, declared.fileName());
        table.open();
        for (const Record& row : table.readAll()) {
            QStringList values{declared.fileName(), QString::number(row.id())};
            for (int i = 0; i < table.fieldCount(); ++i) {
                values << row.value(i).toString();
            }
            rows << values.join(QLatin1Char('|'));
        }
    }
    return rows;
}

} // namespace tarnbeck::test
