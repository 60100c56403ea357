#pragma once

namespace tarnbeck {
class TfrmSummary;
}

namespace tarnbeck::screens {

class PicturePrompter;

// The history logs window (all rows, one person, the date prompt, a date range) and the previews
// of both printed reports, opened from the board as the receptionist opens them.
void renderHistoryScreens(PicturePrompter& prompter, TfrmSummary& window);

} // namespace tarnbeck::screens
