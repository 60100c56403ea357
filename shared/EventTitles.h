#pragma once

#include <QStringList>

namespace tarnbeck {

class Database;
class Table;

namespace EventTitles {

// The nine event titles in the order of the titles table: when it holds fewer rows, the last
// row's title repeats; none at all gives nine empty titles. The handle must be open.
QStringList read(Table& choices);
// The same titles read from the office's titles table without a handle on it, in one statement:
// for a program that reads them once.
QStringList read(Database& database);

// The title as the board's menus offer it: exactly, else the one title equal without regard to
// case. Empty when there is none.
QString match(const QStringList& titles, const QString& wanted);

} // namespace EventTitles
} // namespace tarnbeck
