#pragma once

#include "shared/Prompter.h"

#include <QString>
#include <memory>

namespace tarnbeck {

// The boxes of a program: Qt message boxes captioned `caption`, or, when the program runs
// unattended (TARNBECK_UNATTENDED is set, as the tests do), each box written to standard output
// and answered at once.
std::unique_ptr<Prompter> makeProgramPrompter(const QString& caption);

} // namespace tarnbeck
