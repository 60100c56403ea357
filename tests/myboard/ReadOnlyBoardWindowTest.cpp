/*
 * Drives the read-only board window (the summary of everyone's status) through the shared fixture
 * and checks how it looks and behaves. A test fills the office's roster with addPerson, calls
 * start() to open the board, acts on the window's menus, timers or grid, and resets the board
 * before a loop opens it again. The tests check window height and flags, menu captions and moves,
 * the names index's effect on row order, how each way of closing releases the tables and reports
 * to the callback, first-paint alignment and colours, and where the memo box opens. A last test
 * runs a real PostgreSQL cluster to check the banner and status bar shown while the server is
 * away.
 */
#include "myboard/ReadOnlyBoardFixture.h"
#include "myboard/SummaryTexts.h"
#include "shared/BoardTexts.h"
#include "support/OfficeHome.h"
#include "support/ProgramOutcome.h"
#include "widgets/MemoDialog.h"
#include "widgets/QtPrompter.h"
#include "widgets/WindowFinder.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;
using Kind = ScriptedPrompter::Kind;

namespace {

using ReadOnlyBoardWindowTest = ReadOnlyBoardFixture;

TEST_F(ReadOnlyBoardWindowTest, TheWindowIsAsHighAsTheRosterNeeds)
{
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    // The two counts sit on either side of a change in the expected height: 22 people give a fixed
    // 596, and 23 give the screen height less 35.
    for (const int people : {22, 23}) {
        SCOPED_TRACE(people);
        // People are only ever added, so the second pass adds one person to the 22 already there
        // rather than rebuilding the roster.
        while (office.people().size() < std::size_t(people)) {
            // Pads the count to two digits ("Person 05", then "Person 10") so the names sort in
            // the order they were added.
            addPerson(QStringLiteral("Person %1").arg(office.people().size(), 2, 10, QLatin1Char('0')), "In");
        }
        my::TfrmSummary& window = start();
        EXPECT_EQ(window.height(), people == 22 ? 596 : screenHeight - 35);
        EXPECT_EQ(window.windowTitle(), "  Summary");
        EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "not kept above every other window";
        EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(window.Timer1.isActive());
        // Timer3 must already be running just after showing, without any mouse activity, and its
        // interval is 4 × 60 × 60 × 1000 = 14,400,000 ms.
        EXPECT_TRUE(window.Timer3.isActive()) << "the height set on showing starts the 4-hour close";
        EXPECT_EQ(window.Timer3.interval(), 4 * 60 * 60 * 1000);
        EXPECT_EQ(window.theGrid()->currentIndex().row(), 0);
        // Drops the board so the next pass's start() opens a new window sized for the larger
        // roster.
        board.reset();
    }
}

TEST_F(ReadOnlyBoardWindowTest, MenusCarryTheirCaptions)
{
    addPerson("Anna", "In");
    my::TfrmSummary& window = start();
    QStringList top;
    for (QAction* action : window.MainMenu1()->actions()) {
        top << action->text();
    }
    // Captions are compared exactly, so the leading spaces and the ampersand mnemonics are part of
    // what is pinned.
    EXPECT_EQ(top, (QStringList{"R&eturn", "  T&op", "   Bo&ttom", "   Views"}));
    QStringList views;
    for (QAction* action : window.MainMenu1()->actions().last()->menu()->actions()) {
        views << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(views,
              (QStringList{"Show  IN only", "Show  OUT  only", "-", "Show  Everyone", "-", "Show A Selected Dept Only",
                           "Show All Departments !", "-", "Go To First Name", "Go To Last Name"}));
    // The two "department" view commands only show an information box each, in this order;
    // scriptDone() proves nothing else was shown.
    prompter.expect(Kind::Information, my::summary::SelectedDeptHint)
        .expect(Kind::Information, my::summary::AllDepartmentsHint);
    window.views().ShowSelectedDeptOnly1Click();
    window.views().ShowAllDepartments1Click();
    EXPECT_TRUE(prompter.scriptDone());
}

TEST_F(ReadOnlyBoardWindowTest, TopAndBottomMoveAndAMouseReleaseRestartsTheFourHourClose)
{
    for (const char* name : {"Anna", "Ben", "Cleo"}) {
        addPerson(name, "In");
    }
    my::TfrmSummary& window = start();
    const QList<QAction*> items = window.MainMenu1()->actions();
    const QList<QAction*> views = items.last()->menu()->actions();
    // Top-level item 2 (Bottom) and item 1 (Top), then Views items 9 (last name) and 8 (first
    // name); with three rows the expected row alternates 2, 0, 2, 0, so each trigger really moves
    // the current row.
    for (const auto& [item, row] :
         {std::pair{items.at(2), 2}, std::pair{items.at(1), 0}, std::pair{views.at(9), 2}, std::pair{views.at(8), 0}}) {
        SCOPED_TRACE(item->text().toStdString());
        item->trigger();
        EXPECT_EQ(window.theGrid()->currentIndex().row(), row);
    }
    // Stopping the close timer first means that its being active after the click can only come
    // from the mouse release restarting it.
    window.Timer3.stop();
    QWidget* viewport = window.theGrid()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, window.theGrid()->visualRect(model().index(1, 0)).center());
    EXPECT_TRUE(window.Timer3.isActive());
}

TEST_F(ReadOnlyBoardWindowTest, TheNamesIndexGivesTheOrder)
{
    struct Case
    {
        const char* index;
        std::function<void(TempOffice& office)> spoil;
        QStringList boxes;
        QStringList names;
    };
    // With the index present, rows come in name order; when it is missing or corrupt they come in
    // the order added (Cleo, Anna, Ben), and a corrupt index also brings two information boxes.
    const QList<Case> cases{
        {"present", [](TempOffice&) {}, {}, {"Anna", "Ben", "Cleo"}},
        {"missing", [](TempOffice& office) { office.remove(NamesIndex); }, {}, {"Cleo", "Anna", "Ben"}},
        {"corrupt",
         [](TempOffice& office) {
             QFile file(office.path(NamesIndex));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write("not an index");
         },
         {my::summary::NamesIndexBroken, repairAdvice()},
         {"Cleo", "Anna", "Ben"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // A new office for each case, so one case's spoiled index cannot affect the next.
        TempOffice fresh;
        if (fresh.home() == OfficeHome::Server && !c.boxes.isEmpty()) {
            continue; // a server office's indexes are no files to spoil
        }
        for (const char* name : {"Cleo", "Anna", "Ben"}) {
            fresh.addPerson(name, QString(), "In");
        }
        c.spoil(fresh);
        ScriptedPrompter boxes;
        for (const QString& text : c.boxes) {
            boxes.expect(Kind::Information, text);
        }
        // Opens the board directly, with its own prompter and an empty close callback, instead of
        // through the fixture's start().
        auto board = my::ReadOnlyBoard::open(fresh.folder(), boxes, {});
        QStringList names;
        for (int row = 0; row < board->window().model()->rowCount(); ++row) {
            names << board->window().model()->record(row).text(field::EmpName);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_TRUE(boxes.scriptDone());
        EXPECT_TRUE(board->window().Timer1.isActive());
    }
}

TEST_F(ReadOnlyBoardWindowTest, ClosingLetsGoOfTheTablesAndCallsBack)
{
    struct Case
    {
        const char* how;
        std::function<void(my::TfrmSummary&)> close;
        bool sessionEnding;
    };
    addPerson("Anna", "In");
    // Each way of closing must call back exactly once; only the session-end path passes true, and
    // WMQueryEndSession must itself return true so the session may end.
    for (const Case& c : {Case{"Return", [](my::TfrmSummary& w) { w.Exit1Click(); }, false},
                          Case{"4 hours", [](my::TfrmSummary& w) { w.Timer3Timer(); }, false},
                          Case{"session end", [](my::TfrmSummary& w) { EXPECT_TRUE(w.WMQueryEndSession()); }, true}}) {
        SCOPED_TRACE(c.how);
        closedWith.clear();
        my::TfrmSummary& window = start();
        // Switches to the "in only" view before closing, so closing is checked with a filtered
        // view.
        window.views().WhosINonly1Click();
        EXPECT_TRUE(LocalWindowFinder().isShown(my::summary::WindowClass, my::summary::Caption));
        c.close(window);
        // QTRY_COMPARE keeps polling the event loop, because the callback may arrive after close
        // returns.
        QTRY_COMPARE(closedWith.size(), std::size_t(1));
        EXPECT_EQ(closedWith.front(), c.sessionEnding);
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(window.Timer1.isActive());
        // Once closed, the window must hold no handle on the roster table anywhere, even though
        // the board object still exists until the reset below.
        EXPECT_FALSE(Database(office.folder()).isTableOpenAnywhere(InOutTable));
        board.reset();
        // Only after the board is destroyed must the window no longer be found by class and
        // caption.
        EXPECT_FALSE(LocalWindowFinder().isShown(my::summary::WindowClass, my::summary::Caption));
    }
}

TEST_F(ReadOnlyBoardWindowTest, TheBoardIsDrawnAsDesignedFromItsFirstPaint)
{
    addPerson("Anna", "In", "Sales");
    my::TfrmSummary& window = start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const int column : {BoardColumn::Status, BoardColumn::ReturnTime, BoardColumn::ReturnDate, BoardColumn::Dept,
                             BoardColumn::Phone}) {
        SCOPED_TRACE(column);
        // Status, return time, return date, department and phone cells are fully centred from the
        // model's alignment role, which is why the window must be exposed first.
        EXPECT_EQ(model().data(model().index(0, column), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    }
    for (const int column : {BoardColumn::Name, BoardColumn::Notes}) {
        // Name and notes may have any vertical alignment, but must not be centred horizontally.
        EXPECT_FALSE(model().data(model().index(0, column), Qt::TextAlignmentRole).toInt() & Qt::AlignHCenter);
    }
    QWidget* viewport = window.theGrid()->viewport();
    const QImage drawn = viewport->grab().toImage();
    // With only one row, a point five pixels above the bottom of the viewport lies below the rows,
    // where the grid's own background shows.
    EXPECT_EQ(drawn.pixelColor(viewport->width() / 2, viewport->height() - 5), QColor(192, 192, 192))
        << "the grid's background below the rows is silver";
}

// Every box of the program comes up over the window the user acted in, here the board.
TEST_F(ReadOnlyBoardWindowTest, TheMessageOfANotesCellOpensOverTheBoard)
{
    addPerson("Anna", "Lunch", QString(), "Back at three");
    QtPrompter boxes; // the program's own boxes, made before any window
    board = my::ReadOnlyBoard::open(office.folder(), boxes, {});
    my::TfrmSummary& window = board->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    struct Seen
    {
        bool shown = false;
        QWidget* over = nullptr;
        QSize size;
        QString text;
    } seen;
    // Looks at the memo window once it is up, then closes it as the user would.
    std::function<void()> lookAtMemo = [&seen, &lookAtMemo, &window] {
        auto* memo = qobject_cast<MemoDialog*>(QApplication::activeModalWidget());
        if (memo == nullptr) {
            QTimer::singleShot(10, &window, lookAtMemo);
            return;
        }
        seen = {true, memo->parentWidget() ? memo->parentWidget()->window() : nullptr, memo->size(), memo->text()};
        // Escape closes the memo, which lets doubleClick return and the assertions below run.
        QTest::keyClick(memo, Qt::Key_Escape);
    };
    // Queued before the double-click so it is already pending when the modal loop starts.
    QTimer::singleShot(0, &window, lookAtMemo);
    doubleClick("Anna", BoardColumn::Notes);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.over, &window);
    EXPECT_EQ(seen.size, QSize(561, 396));
    EXPECT_EQ(seen.text, "Back at three");
}

// A server office whose server stops while the board is open: the board stays, keeps the rows it
// last read, and says in a banner over the grid and in its status bar that the server cannot be
// reached; the first refresh after the server is back takes both away and shows the new rows.
TEST(ReadOnlyBoardServer, ShowsThatTheServerCannotBeReachedAndCarriesOnWhenItIsBack)
{
    const PgTestCluster::OwnCluster cluster;
    if (!cluster.started()) {
        GTEST_SKIP() << "PostgreSQL is not installed";
    }
    const QTemporaryDir office;
    const QString folder = office.path();
    // makeSampleOffice returns an empty string on success and an error text otherwise.
    ASSERT_EQ(cluster.makeSampleOffice(folder), QString());
    ScriptedPrompter prompter;
    const std::unique_ptr<my::ReadOnlyBoard> board = my::ReadOnlyBoard::open(folder, prompter, [](bool) {});
    my::TfrmSummary& window = board->window();
    window.show();
    const auto bannerShown = [&window] {
        const QLabel* banner = window.findChild<QLabel*>(QStringLiteral("serverAwayBanner"));
        return banner != nullptr && banner->isVisible();
    };
    const auto statusBarText = [&window] {
        const QStatusBar* bar = window.findChild<QStatusBar*>();
        return bar != nullptr && bar->isVisible() ? bar->currentMessage() : QString();
    };
    const int rows = window.model()->rowCount();
    ASSERT_GT(rows, 0);
    EXPECT_FALSE(bannerShown());

    cluster.halt();
    // Two refreshes while the server is down show that the banner, the message and the old rows
    // last across ticks and that the refresh timer keeps running.
    for (int tick = 0; tick < 2; ++tick) {
        window.Timer1Timer();
        EXPECT_TRUE(bannerShown()) << tick;
        EXPECT_TRUE(statusBarText().contains(QStringLiteral("database server"))) << statusBarText().toStdString();
        EXPECT_EQ(window.model()->rowCount(), rows) << "the board keeps what it last read";
        EXPECT_TRUE(window.Timer1.isActive());
    }

    cluster.resume();
    // A separate connection adds one row, so a visible row count of rows + 1 proves the refresh
    // after the server returns really read again.
    Database database(folder);
    Table roster(database, InOutTable);
    roster.open();
    roster.append();
    roster.setValue(field::EmpName, QStringLiteral("Aardvark, Ann"));
    roster.setValue(field::Situation, QStringLiteral("Lunch"));
    roster.post();
    window.Timer1Timer();
    EXPECT_FALSE(bannerShown());
    EXPECT_EQ(statusBarText(), QString());
    EXPECT_EQ(window.model()->rowCount(), rows + 1) << "the board reads the rows again";
    EXPECT_TRUE(prompter.shown().isEmpty()) << "no box is shown";
}

} // namespace
