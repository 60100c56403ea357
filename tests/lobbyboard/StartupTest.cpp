/*
 * Checks how the receptionist's board starts. Each parametrized case adds its people, prepares the
 * office folder or the fake window finder, scripts the information boxes it expects and starts the
 * board. A case passes when the board starts or is refused as stated, the boxes appear in exactly
 * that order, and a refused start leaves no *.net file in the folder. Further tests bring an
 * already running board to the front, size the window to the roster, and check the main menu's
 * entries while the welcome panel shows and after it closes.
 */
#include "lobbyboard/LobbyTexts.h"
#include "shared/BoardTexts.h"
#include "support/LobbyFixture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <functional>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;

namespace {

// One start-up case: people is how many are added before prepare runs; boxes is scripted before
// the start and compared afterwards with what was shown.
struct StartCase
{
    const char* name;
    int people;
    std::function<void(LobbyFixture&, TempOffice&, FakeWindowFinder&)> prepare;
    QStringList boxes; // in order
    bool starts;
};

// Makes googletest print a case by its name in messages instead of as raw bytes.
void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << c.name;
}

class StartupTest : public LobbyFixture, public ::testing::WithParamInterface<StartCase>
{};

TEST_P(StartupTest, ShowsItsBoxesInOrderAndOpensNothingWhenItEnds)
{
    const StartCase& c = GetParam();
    for (int i = 0; i < c.people; ++i) {
        addPerson(QStringLiteral("Person %1").arg(i));
    }
    // prepare runs after the people are added, so it can remove or corrupt tables that already
    // hold them.
    c.prepare(*this, office, finder);
    for (const QString& text : c.boxes) {
        prompter.expect(ScriptedPrompter::Kind::Information, text);
    }

    board = LobbyBoard::start(services());

    EXPECT_EQ(bool(board), c.starts);
    EXPECT_EQ(prompter.texts(), c.boxes);
    if (!c.starts) {
        // The test takes any *.net file in the folder as the sign that a table was opened; a
        // refused start must leave none.
        EXPECT_TRUE(QDir(office.folder()).entryList({QStringLiteral("*.net")}).isEmpty()) << "a table was opened";
    }
}

// Preparation for cases that differ only in the number of people.
const auto nothing = [](LobbyFixture&, TempOffice&, FakeWindowFinder&) {};

// The last argument names each instance after its case; OnePerson starts with the add-names hint,
// and TwoPeople starts with no box at all.
INSTANTIATE_TEST_SUITE_P(
    Lobbyboard, StartupTest,
    ::testing::Values(
        StartCase{"BoardAlreadyShown",
                  3,
                  [](LobbyFixture&, TempOffice&, FakeWindowFinder& f) { f.show("TfrmSummary", "  Tarnbeck"); },
                  {lobby::AlreadyRunning, lobby::AlreadyRunningHelp},
                  false},
        StartCase{"LogsShown",
                  3,
                  [](LobbyFixture&, TempOffice&, FakeWindowFinder& f) { f.show("TfrmLogForm", "Event Log"); },
                  {lobby::LogsOpen},
                  false},
        StartCase{"BoardAndLogsShown",
                  3,
                  [](LobbyFixture&, TempOffice&, FakeWindowFinder& f) {
                      // With both windows shown only the logs box appears, so the logs check stops
                      // the start before the already-running check is reached.
                      f.show("TfrmSummary", "  Tarnbeck");
                      f.show("TfrmLogForm", "Event Log");
                  },
                  {lobby::LogsOpen},
                  false},
        StartCase{"BothRepairMarkers",
                  3,
                  [](LobbyFixture&, TempOffice& o, FakeWindowFinder&) {
                      // Copies of both tables under these names act as repair markers; with both
                      // present the start stops with RepairRunning.
                      QFile::copy(o.path(InOutTable), o.path("InOut1.dat"));
                      QFile::copy(o.path(EventLogTable), o.path("EVENTLOG1.DAT"));
                  },
                  {lobby::RepairRunning},
                  false},
        StartCase{"EverythingMissing",
                  0,
                  [](LobbyFixture&, TempOffice& o, FakeWindowFinder&) {
                      // With all three files gone the missing names index is reported first,
                      // followed by the repair advice.
                      for (const QString& file : {NamesIndex, EventLogTable, InOutTable}) {
                          QFile::remove(o.path(file));
                      }
                  },
                  {lobby::NamesIndexMissing, repairAdvice()},
                  false},
        StartCase{"LogMissing",
                  3,
                  [](LobbyFixture&, TempOffice& o, FakeWindowFinder&) { QFile::remove(o.path(EventLogTable)); },
                  {lobby::tableMissing("EventLog.dat")},
                  false},
        StartCase{"RosterMissing",
                  3,
                  [](LobbyFixture&, TempOffice& o, FakeWindowFinder&) { QFile::remove(o.path(InOutTable)); },
                  {lobby::tableMissing("InOut.dat")},
                  false},
        StartCase{"RosterNotATable",
                  3,
                  [](LobbyFixture&, TempOffice& o, FakeWindowFinder&) { o.corrupt(InOutTable); },
                  {lobby::RosterOpenFailed, repairAdvice()},
                  false},
        StartCase{"TitlesNotATable",
                  3,
                  [](LobbyFixture&, TempOffice& o, FakeWindowFinder&) { o.corrupt(ChoicesTable); },
                  {lobby::networkRefused()},
                  false},
        StartCase{"OnePerson", 1, nothing, {lobby::AddNamesHint}, true}, StartCase{"TwoPeople", 2, nothing, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LobbyFixture, AnotherBoardIsBroughtToTheFront)
{
    finder.show(QStringLiteral("TfrmSummary"), QStringLiteral("  Tarnbeck"));
    // The two boxes shown when a board is already running; the finder records the window brought
    // forward as class and title joined by "|".
    prompter.expect(ScriptedPrompter::Kind::Information).expect(ScriptedPrompter::Kind::Information);
    EXPECT_FALSE(LobbyBoard::start(services()));
    EXPECT_EQ(finder.broughtToFront, QStringList{QStringLiteral("TfrmSummary|  Tarnbeck")});
}

TEST_F(LobbyFixture, TheWindowIsAsHighAsTheRosterNeeds)
{
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    // 22 people fit a window 596 high, while with 23 the window is the screen height less 35; the
    // board is reset at the end of each pass so the next start is a new one.
    for (const int people : {22, 23}) {
        SCOPED_TRACE(people);
        while (office.people().size() < std::size_t(people)) {
            addPerson(QStringLiteral("Person %1").arg(office.people().size(), 2, 10, QLatin1Char('0')));
        }
        TfrmSummary& window = start();
        window.show();
        EXPECT_EQ(window.height(), people == 22 ? 596 : screenHeight - 35);
        EXPECT_EQ(window.windowTitle(), "  Tarnbeck");
        EXPECT_TRUE(window.parts().timers.Timer1.isActive());
        EXPECT_TRUE(window.parts().timers.TimerShutDown.isActive());
        EXPECT_FALSE(window.parts().timers.Timer2.isActive());
        board = LobbyBoard();
    }
}

TEST_F(LobbyFixture, TheMainMenuCarriesItsSevenEntries)
{
    addPerson("Anna");
    addPerson("Ben");
    TfrmSummary& window = start();
    QStringList captions;
    for (QAction* item : window.mainMenuItems()) {
        captions << item->text();
    }
    EXPECT_EQ(captions, (QStringList{"E&xit", "    C&hange Status", "    Add / Remove Names", "    &Tools",
                                     "      &Views", "    &Search ( F4 )", "     Quick Start Guide"}));

    // The welcome panel hides every main menu entry; Search does nothing meanwhile, and
    // Button1Click shows all the entries again.
    window.Usingtheprogram1Click();
    for (QAction* item : window.mainMenuItems()) {
        EXPECT_FALSE(item->isVisible());
    }
    window.views().Search1Click(&window); // does nothing while the welcome panel shows
    window.Button1Click();
    for (QAction* item : window.mainMenuItems()) {
        EXPECT_TRUE(item->isVisible());
    }
    EXPECT_TRUE(window.parts().timers.Timer1.isActive());
}

} // namespace
