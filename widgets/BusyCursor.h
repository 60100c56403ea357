#pragma once

namespace tarnbeck {

// The hourglass cursor over the whole program.
namespace BusyCursor {
void show();
// Back to the normal cursor, however many times the hourglass was asked for.
void restoreNormal();
} // namespace BusyCursor

// Shows the hourglass for as long as it lives.
class BusyCursorScope
{
public:
    BusyCursorScope() { BusyCursor::show(); }
    ~BusyCursorScope() { BusyCursor::restoreNormal(); }
    BusyCursorScope(const BusyCursorScope&) = delete;
    BusyCursorScope& operator=(const BusyCursorScope&) = delete;
};

} // namespace tarnbeck
