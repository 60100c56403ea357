#pragma once

#include <QString>

namespace tarnbeck::bench::BoardShown {

// The option under which a benchmark program runs, as a process of its own, the receptionist's
// board of an office folder (offscreen) until its rows are painted, then says so on its standard
// error in the line BoardShown::Line and ends.
constexpr const char* Option = "--show-board";
constexpr const char* Line = "the board's rows are shown";

// The process's whole work under Option; `argv[2]` is the office folder. Exits 1 when the board
// could not be started.
int run(int argc, char* argv[]);

} // namespace tarnbeck::bench::BoardShown
