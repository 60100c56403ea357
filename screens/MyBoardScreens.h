#pragma once

#include <QString>

namespace tarnbeck {
class Clock;
}

namespace tarnbeck::screens {

class PicturePrompter;

// The individual user's program on the office: the status window of a person who is in and of one
// who is away, its guide, and the board of everyone (all, and away only).
void renderMyBoard(PicturePrompter& prompter, const QString& folder, const Clock& clock);

} // namespace tarnbeck::screens
