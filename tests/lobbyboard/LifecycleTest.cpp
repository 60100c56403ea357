/*
 * Tests how the lobby board ends and what it keeps between runs. An error thrown during event
 * delivery is routed through the application's unexpectedError callback into
 * LobbyBoard::AppException. That call decides whether the program must end. Other tests cover the
 * end of the session, the idle shutdown timer, refreshes between two boards on the same office,
 * and the header layout and window size that the next board restores. A parameterised suite runs
 * each way out while a note is still in the open cell editor, and checks that the note is stored
 * and no error escapes.
 */
#include "engine/EngineError.h"
#include "support/LobbyFixture.h"
#include "widgets/GridDelegate.h"
#include "widgets/ProgramApplication.h"
#include "widgets/ScreenFit.h"
#include "widgets/ServerAwayNotice.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScreen>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;
using Kind = ScriptedPrompter::Kind;

namespace {

// Two people are added before each test so the roster has rows, but each test still calls start()
// itself, so a test can add more people first.
class LifecycleTest : public LobbyFixture
{
protected:
    void SetUp() override
    {
        addPerson("Anna");
        addPerson("Ben");
    }
};

// Throws the error it holds from its event handler, as a command under way would.
class Throwing final : public QObject
{
public:
    explicit Throwing(EngineError error) : m_error(std::move(error)) {}

    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User) {
            // The member is thrown by copy, so the object keeps its error. Only QEvent::User
            // throws; every other event goes to QObject as usual.
            throw m_error;
        }
        return QObject::event(event);
    }

private:
    EngineError m_error;
};

// Posts the error through the event loop to the board's handler; whether the handler says the
// program must end.
bool escapes(LobbyBoard& board, Prompter& prompter, const EngineError& error)
{
    // The static_cast is unchecked, so these tests need the running application object to be a
    // ProgramApplication.
    auto* app = static_cast<ProgramApplication*>(QCoreApplication::instance());
    bool mustEnd = false;
    // The lambda captures board, prompter and mustEnd by reference, so it is valid only until it
    // is cleared below. If it never runs, mustEnd stays false, the same result as "keep running".
    app->unexpectedError = [&](const std::exception& escaped) { mustEnd = board.AppException(prompter, escaped); };
    // The target lives on the stack, so the posted event must be delivered before the function
    // returns, which processEvents does.
    Throwing target(error);
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    // Clearing the callback stops later errors from reaching a lambda whose captured locals are
    // gone.
    app->unexpectedError = nullptr;
    return mustEnd;
}

// A Busy error must end the program. The error box shows the text as given, the roster table is
// closed and the database connection is dropped.
TEST_F(LifecycleTest, AnErrorThatNoCommandHandlesIsShownAndTheTablesClosed)
{
    start();
    const QString text = QStringLiteral("The table \"InOut.dat\" is in use by another program; please try again.");
    prompter.expect(Kind::Error, text);
    EXPECT_TRUE(escapes(board, prompter, EngineError(text, EngineError::Kind::Busy)));
    EXPECT_FALSE(roster().isOpen());
    EXPECT_FALSE(board.dm->TdbDatabase1.isConnected());
}

// A ServerUnreachable error does not end the program. The notice is informational, the board and
// roster stay open, and the away banner keeps the error text as its reason.
TEST_F(LifecycleTest, AServerThatCannotBeReachedIsShownAndTheBoardStaysWithItsBanner)
{
    TfrmSummary& window = start();
    window.show();
    // Timer1 is paused here and checked as active at the end, so the handler must restart the
    // refresh rather than leave the paused state behind.
    window.parts().timers.pause(); // the command under way when the error escaped
    const QString text = QStringLiteral("The database server cannot be reached: connection refused");
    prompter.expect(Kind::Information, text);
    EXPECT_FALSE(escapes(board, prompter, EngineError(text, EngineError::Kind::ServerUnreachable)));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(roster().isOpen());
    EXPECT_TRUE(window.serverAwayNotice().away());
    EXPECT_EQ(window.serverAwayNotice().reason(), text);
    EXPECT_TRUE(window.parts().timers.Timer1.isActive()) << "the refresh goes on, to find the server back";
}

// WMQueryEndSession returns true to let the session end. The end-of-session flag goes from true to
// false, and a fresh Database on the office folder confirms that no holder of the InOut table is
// left.
TEST_F(LifecycleTest, TheEndOfTheSessionLetsGoOfTheTablesAndClosesTheBoard)
{
    TfrmSummary& window = start();
    window.show();
    EXPECT_TRUE(window.endOfSessionFlag());
    EXPECT_TRUE(board.dm->TdbDatabase1.isConnected());
    EXPECT_TRUE(window.WMQueryEndSession());
    EXPECT_FALSE(window.endOfSessionFlag());
    EXPECT_FALSE(roster().isOpen());
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(Database(office.folder()).isTableOpenAnywhere(InOutTable));
}

// The shutdown timer's handler is called directly instead of waiting 6 * 60 * 60 * 1000 =
// 21,600,000 ms. It must hide the board, close the roster and stop Timer1.
TEST_F(LifecycleTest, SixHoursWithoutACommandCloseTheBoard)
{
    TfrmSummary& window = start();
    window.show();
    EXPECT_EQ(window.parts().timers.TimerShutDown.interval(), 6 * 60 * 60 * 1000);
    window.TimerShutDownTimer();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(roster().isOpen());
    EXPECT_FALSE(window.parts().timers.Timer1.isActive());
}

// Two boards share the same services. A change made through the first board is not seen by the
// second board's model until its Timer1Timer runs, so the second board only reads the tables on a
// refresh.
TEST_F(LifecycleTest, AChangeOnOneBoardAppearsOnAnotherAtItsNextRefresh)
{
    TfrmSummary& first = start();
    LobbyBoard second = LobbyBoard::start(services());
    ASSERT_TRUE(second);
    selectPerson("Ben");
    first.commands().mainMenuItemClick(2); // In Meeting
    // Record 1 is the second row, the second person added in SetUp.
    EXPECT_EQ(second.window->parts().model->record(1).text(field::Situation), "In");
    second.window->Timer1Timer();
    EXPECT_EQ(second.window->parts().model->record(1).text(field::Situation), "In Meeting");
}

// 28 extra people plus the two from SetUp give 30 rows, enough to need the full screen height. The
// layout is left by Exit1Click and must be read back by the next start.
TEST_F(LifecycleTest, TheNextBoardOpensWithTheColumnsAndSizeTheUserLeftButAsHighAsItsRowsNeed)
{
    for (int i = 0; i < 28; ++i) {
        addPerson(QStringLiteral("Person %1").arg(i, 2, 10, QLatin1Char('0'))); // 30 in all: the screen's height
    }
    TfrmSummary& first = start();
    first.show();
    QHeaderView* header = first.theGrid()->horizontalHeader();
    header->moveSection(header->visualIndex(BoardColumn::Dept), 0); // DEPT dragged to the far left
    header->resizeSection(BoardColumn::Notes, 333);
    first.resize(700, 480);
    first.Exit1Click();
    // Assigning an empty LobbyBoard lets go of the first board before the second one starts.
    board = LobbyBoard();

    TfrmSummary& next = start();
    next.show();
    const QHeaderView* nextHeader = next.theGrid()->horizontalHeader();
    EXPECT_EQ(nextHeader->logicalIndex(0), BoardColumn::Dept);
    // Moving Dept to visual place 0 pushes Name to place 1, so both checks prove the saved order
    // was restored.
    EXPECT_EQ(nextHeader->logicalIndex(1), BoardColumn::Name);
    EXPECT_EQ(nextHeader->sectionSize(BoardColumn::Notes), 333);
    EXPECT_EQ(next.width(), 700);
    const int screenHeight = next.screen()->geometry().height();
    // The saved width is kept, but the saved height of 480 is replaced by ScreenFit's result for
    // width 700 and the screen height minus 35.
    EXPECT_EQ(next.height(), ScreenFit::fitted(next, QSize(700, screenHeight - 35)).height())
        << "a board of many people opens as high as the screen allows, however low it was left";
    EXPECT_EQ(next.theGrid()->firstColumn(), BoardColumn::Dept);
}

} // namespace

namespace {

// Every way the board ends while a note is still being typed into its open cell editor.
struct WayOut
{
    // The name is shown in test output and becomes the instance suffix.
    const char* name;
    std::function<void(TfrmSummary&)> take;
};

// Lets gtest print a WayOut by its name instead of its raw bytes.
void PrintTo(const WayOut& way, std::ostream* out)
{
    *out << way.name;
}

class WaysOutTest : public LobbyFixture, public ::testing::WithParamInterface<WayOut>
{};

// Each way out runs after a note has been typed into the Notes cell. Any exception text reported
// by the application is collected and must stay empty.
TEST_P(WaysOutTest, ANoteStillBeingTypedIsStoredAndTheBoardEndsWithoutAnError)
{
    addPerson("Anna");
    addPerson("Ben");
    TfrmSummary& window = start();
    window.show();
    auto* app = static_cast<ProgramApplication*>(QCoreApplication::instance());
    QStringList unexpected;
    app->unexpectedError = [&unexpected](const std::exception& error) { unexpected << error.what(); };
    selectPerson("Anna", BoardColumn::Notes);
    // A non-null live editor shows that selecting the Notes cell opened an editor to type into.
    QWidget* editor = window.parts().delegate->liveEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Back at 3"));

    GetParam().take(window);
    // The first processEvents runs any deferred work of the way out. Destroying the window
    // afterwards and processing again covers an editor that is still open when the window goes.
    QCoreApplication::processEvents();
    board.window.reset(); // the window goes, as at the end of the program
    QCoreApplication::processEvents();
    app->unexpectedError = nullptr;

    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join('\n').toStdString();
    // Text typed into the Notes column is stored in the person's Job_Site field.
    EXPECT_EQ(office.person("Anna").text(field::Job_Site), "Back at 3");
}

// The name generator returns each WayOut's name as its suffix, so all three names must be distinct
// and made only of identifier characters.
INSTANTIATE_TEST_SUITE_P(Board, WaysOutTest,
                         ::testing::Values(WayOut{"ShutdownTimer", [](TfrmSummary& w) { w.TimerShutDownTimer(); }},
                                           WayOut{"EndOfSession", [](TfrmSummary& w) { w.WMQueryEndSession(); }},
                                           WayOut{"Exit", [](TfrmSummary& w) { w.Exit1Click(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
