#pragma once

namespace tarnbeck {

// Thrown once a failure has been reported and the program must end at once, without further
// boxes and without writing anything more.
struct ProgramMustEnd
{};

} // namespace tarnbeck
