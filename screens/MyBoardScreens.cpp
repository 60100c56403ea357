/*
 * Renders the individual user's status program twice: once logged in as a person who is in, once
 * as one who is away. The second run also covers its guide and the board of everyone. Each start
 * builds a MyBoard from the prompter, a finder that reports no other window, the clock, a fixed
 * login and the office folder. A start that fails ends the rendering at that point.
 */
#include "screens/MyBoardScreens.h"

#include "myboard/MyBoard.h"
#include "myboard/MyTexts.h"
#include "myboard/ReadOnlyBoard.h"
#include "myboard/StatusSession.h"
#include "myboard/SummaryViews.h"
#include "myboard/SummaryWindow.h"
#include "myboard/Tdm1.h"
#include "myboard/TfrmMainMenu.h"
#include "screens/PicturePrompter.h"

namespace tarnbeck::screens {

namespace {

my::MyBoard startFor(PicturePrompter& prompter, NoOtherWindows& finder, const Clock& clock, const QString& folder,
                     const QString& login)
{
    // The login is copied into the lambda, so the callable the board keeps does not refer to the
    // caller's string.
    return my::MyBoard::start({prompter, finder, clock, [login] { return login; }, std::nullopt, folder});
}

} // namespace

void renderMyBoard(PicturePrompter& prompter, const QString& folder, const Clock& clock)
{
    prompter.useCaption(my::ProgramTitle);
    NoOtherWindows finder;
    {
        my::MyBoard in = startFor(prompter, finder, clock, folder, QStringLiteral("RABBOTT"));
        if (!in) {
            return;
        }
        my::TfrmMainMenu window(*in.dm, *in.session, prompter, clock);
        window.show();
        prompter.save(&window, QStringLiteral("myboard-status-in"));
    }

    my::MyBoard away = startFor(prompter, finder, clock, folder, QStringLiteral("TBRENNAN"));
    if (!away) {
        return;
    }
    my::TfrmMainMenu window(*away.dm, *away.session, prompter, clock);
    window.show();
    prompter.save(&window, QStringLiteral("myboard-status-out"));

    window.QuickStartGuide1Click();
    prompter.save(&window, QStringLiteral("myboard-guide"));
    window.Button1Click();

    window.Summary1Click();
    // When window.board() gives null, the two board pictures are skipped and the function ends.
    if (my::ReadOnlyBoard* board = window.board()) {
        my::TfrmSummary& everyone = board->window();
        prompter.save(&everyone, QStringLiteral("myboard-board"));
        everyone.views().WhosOUT1Click();
        prompter.save(&everyone, QStringLiteral("myboard-board-out-only"));
        everyone.close();
    }
}

} // namespace tarnbeck::screens
