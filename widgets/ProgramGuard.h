#pragma once

#include <functional>

namespace tarnbeck {

class Prompter;

// Runs a program's start and the rest of its life: an error that escapes it (one no handler on the
// way caught) is shown in an error box, and the program ends with a non-zero status. Otherwise
// the status `run` returns.
int runShowingEscapedErrors(Prompter& prompter, const std::function<int()>& run);

} // namespace tarnbeck
