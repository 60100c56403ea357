#pragma once

#include <QStringList>

namespace tarnbeck {

class Table;

namespace EventTitles {

// The nine event titles in the order of the titles table: when it holds fewer rows, the last
// row's title repeats; none at all gives nine empty titles. The handle must be open.
QStringList read(Table& choices);

} // namespace EventTitles
} // namespace tarnbeck
