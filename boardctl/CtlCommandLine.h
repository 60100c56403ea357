#pragma once

#include <QStringList>
#include <QTextStream>

namespace tarnbeck {
class Clock;
}

namespace tarnbeck::ctl {

// The longest that any command waits, in all, for tables that other programs hold; then it fails.
inline constexpr int CommandTimeLimitMs = 15000;

// Runs the command line (the program's name first) on the office folder it names; returns the
// exit status. Output goes to `out`, every message to `err`.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err, const Clock& clock);

} // namespace tarnbeck::ctl
