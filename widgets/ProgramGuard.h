#pragma once

#include <functional>

namespace tarnbeck {

class Prompter;

// What is shown for an error that carries no text of its own.
inline constexpr const char* UnexpectedErrorText = "An unexpected error occurred.";

// Runs a program's start and the rest of its life: an error that escapes it (one no handler on the
// way caught) is shown in an error box, and the program ends with a non-zero status. Otherwise
// the status `run` returns.
int runShowingEscapedErrors(Prompter& prompter, const std::function<int()>& run);

} // namespace tarnbeck
