#pragma once

#include <QString>

namespace tarnbeck {

class Table;

// Opens the history log on one person's rows and moves to the last of them in the log's order.
// The display name goes into the filter quoted: a name with a quote in it selects exactly that
// person's rows. Throws when the log cannot be opened.
void openOnLastRowOf(Table& log, const QString& empName);

} // namespace tarnbeck
