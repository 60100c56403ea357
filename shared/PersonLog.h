#pragma once

#include <QString>

namespace tarnbeck {

class Table;

// Opens the history log on one person's rows and moves to the last of them in the log's order.
// The display name goes into the filter quoted: a name with a quote in it selects exactly that
// person's rows. Throws when the log cannot be opened.
void openOnLastRowOf(Table& log, const QString& empName);

// Notes changed while a person is away go into their latest absence too: opens the log on the
// person's last row, writes the notes there and closes the log. Throws when that fails (the log
// is then closed too).
void postNotesToLastAbsence(Table& log, const QString& empName, const QString& notes);

} // namespace tarnbeck
