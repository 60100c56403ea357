#pragma once

namespace tarnbeck {
class Table;
}

namespace tarnbeck::board {

// Removes the person on the roster's current row. Their web link ends first, so that no link ever
// outlives its person: when the removal then fails, the person stays and only needs a new link.
// Throws when either cannot be done.
void removeCurrentPerson(Table& roster);

} // namespace tarnbeck::board
