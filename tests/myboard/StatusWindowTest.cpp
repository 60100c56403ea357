/*
 * Drives the personal status window against a temporary office holding one person, Bob, by
 * clicking its event and time buttons, and then checks his stored record, the office's log rows
 * and the window's panels. Every test calls openWindow first, because it adds the person, starts
 * the board and creates the window that every button lookup needs. The parameterised suites run
 * tables of EventCase and TimeCase through that same fixture, and the event table sets the clock
 * before the window opens.
 */
#include "engine/Table.h"
#include "myboard/MouseUpRadioButton.h"
#include "myboard/MyFixture.h"
#include "myboard/TfrmMainMenu.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;

namespace {

// These are indices for eventButton and timeButton. The first test shows that button 0 is titled
// "In" and button 6 "Gone For The Day".
constexpr int InButton = 0;
constexpr int LunchButton = 1;
constexpr int GoneButton = 6;
constexpr int OneOClock = 12; // RadioButton23

// The status window of Bob, who is in, shown on the temporary office.
class StatusWindowTest : public MyFixture
{
protected:
    void openWindow()
    {
        // Bob is added before the board starts. The first test then finds his name on the window.
        office.addPerson(QStringLiteral("Bob Smith"), QStringLiteral("BOB"));
        board = my::MyBoard::start(services());
        ASSERT_TRUE(board);
        // The window is built on the board's dm and session, and on the fixture's prompter and
        // clock.
        window = std::make_unique<my::TfrmMainMenu>(*board.dm, *board.session, prompter, clock);
        window->show();
        // Waits until the window is on screen, so that later mouse and key events reach widgets
        // that are shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // A negative index clicks with the right mouse button.
    void click(QAbstractButton& button, Qt::MouseButton mouse = Qt::LeftButton) { QTest::mouseClick(&button, mouse); }

    void type(const QString& text)
    {
        QLineEdit& box = window->pnlShowTheTime();
        box.setFocus();
        // Ctrl+A selects what the box already holds, so the typed text replaces a preset such as
        // "1:00 pm" instead of being added to it.
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&box, text);
    }

    // Each call asks the office again, so checks see what was stored rather than what the window
    // shows.
    Record bob() const { return office.person(QStringLiteral("Bob Smith")); }

    // This stays null until openWindow creates it.
    std::unique_ptr<my::TfrmMainMenu> window;
};

TEST_F(StatusWindowTest, TheButtonsAreTitledFromTheEventTitles)
{
    openWindow();
    EXPECT_EQ(window->windowTitle(), "  Tarnbeck");
    EXPECT_EQ(window->pnlShowName().text(), "Bob Smith");
    EXPECT_EQ(window->eventButton(InButton).text(), "In");
    EXPECT_EQ(window->eventButton(GoneButton).text(), "Gone For The Day");
    EXPECT_TRUE(window->eventButton(InButton).isChecked());
    EXPECT_FALSE(window->GroupBox3().isEnabled());
    // The expected date is the fixture clock's today, in the current locale's short format.
    EXPECT_EQ(window->pnlToday().text(), QLocale().toString(clock.today(), QLocale::ShortFormat));
}

// clicks lists event button indices, and a negative index means the right mouse button. logRows is
// the expected number of log rows. lastRowOpen means the last row has no Time_In and GroupBox3 is
// enabled.
struct EventCase
{
    const char* name;
    QDateTime now;
    std::vector<int> clicks;
    QString situation;
    QString backAt;
    QDate returnDate;
    size_t logRows;
    bool lastRowOpen;
};

// Gives gtest the case name to print in place of a dump of the struct's bytes.
void PrintTo(const EventCase& c, std::ostream* out)
{
    *out << c.name;
}

class StatusEventTest : public StatusWindowTest, public ::testing::WithParamInterface<EventCase>
{};

TEST_P(StatusEventTest, ClickingEventButtonsChangesTheStatus)
{
    const EventCase& c = GetParam();
    // The clock is set before the window opens, so the return dates follow c.now.
    clock.set(c.now);
    openWindow();
    for (int button : c.clicks) {
        // For example, -1 becomes button 1 (Lunch) clicked with the right button. Index 0 cannot
        // be negated, so "In" is only ever left-clicked.
        click(window->eventButton(std::abs(button)), button < 0 ? Qt::RightButton : Qt::LeftButton);
    }
    const Record row = bob();
    EXPECT_EQ(row.text(field::Situation), c.situation);
    EXPECT_EQ(row.text(field::Back_At), c.backAt);
    EXPECT_EQ(row.value(field::Return_Date).toDate(), c.returnDate);
    EXPECT_EQ(window->pnlShowTheTime().text(), c.backAt);
    const auto rows = office.logRows();
    // ASSERT stops the test on a wrong count before rows.back() could run on an empty list.
    ASSERT_EQ(rows.size(), c.logRows);
    EXPECT_EQ(rows.back().value(field::Time_In).isNull(), c.lastRowOpen);
    EXPECT_EQ(window->GroupBox3().isEnabled(), c.lastRowOpen);
}

// The Friday case expects a return date after the weekend rather than the next day.
const QDateTime Wednesday(QDate(2026, 12, 9), QTime(10, 0));
const QDateTime Friday(QDate(2026, 12, 11), QTime(16, 0));

// OutTwice and RightButtonOut still expect one log row. OutThenIn expects "In" to clear Back_At
// and the return date and to close that row.
INSTANTIATE_TEST_SUITE_P(
    Events, StatusEventTest,
    ::testing::Values(
        EventCase{"Out", Wednesday, {LunchButton}, "Lunch", "?", QDate(2026, 12, 9), 1, true},
        EventCase{"OutTwice", Wednesday, {LunchButton, LunchButton}, "Lunch", "?", QDate(2026, 12, 9), 1, true},
        EventCase{"RightButtonOut", Wednesday, {-LunchButton}, "Lunch", "?", QDate(2026, 12, 9), 1, true},
        EventCase{"OutThenIn", Wednesday, {LunchButton, InButton}, "In", "", QDate(), 1, false},
        EventCase{"GoneOnAFriday", Friday, {GoneButton}, "Gone For The Day", "?", QDate(2026, 12, 14), 1, true}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

TEST_F(StatusWindowTest, TheKeyboardMovesTheCheckMarkButStoresNothing)
{
    openWindow();
    window->eventButton(LunchButton).setFocus();
    // Space checks the button, but Situation stays "In" and no log row appears: only the mouse
    // clicks in the other tests store anything.
    QTest::keyClick(&window->eventButton(LunchButton), Qt::Key_Space);
    EXPECT_TRUE(window->eventButton(LunchButton).isChecked());
    EXPECT_EQ(bob().text(field::Situation), "In");
    EXPECT_TRUE(office.logRows().empty());
}

// stored is the Back_At expected at the end. Case "Unknown" shows that typing "?" leaves the
// preset in place.
struct TimeCase
{
    const char* name;
    QString typed; // empty: the 1:00 button is clicked instead
    QString stored;
};

void PrintTo(const TimeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReturnTimeTest : public StatusWindowTest, public ::testing::WithParamInterface<TimeCase>
{};

TEST_P(ReturnTimeTest, AReturnTimeIsStored)
{
    const TimeCase& c = GetParam();
    openWindow();
    click(window->eventButton(LunchButton));
    // The preset stores "1:00 pm" at once, with no timer involved.
    click(window->timeButton(OneOClock));
    EXPECT_EQ(bob().text(field::Back_At), "1:00 pm");
    if (!c.typed.isEmpty()) {
        type(c.typed);
        EXPECT_TRUE(window->Timer2().isActive());
        EXPECT_EQ(bob().text(field::Back_At), "1:00 pm") << "saved only when the timer fires";
        // The timer's slot is called directly instead of waiting out its interval. After that the
        // timer must have stopped. In "TypedLong", "12:45 pm or so" is stored as "12:45 pm".
        window->Timer2Timer();
        EXPECT_FALSE(window->Timer2().isActive());
    }
    EXPECT_EQ(bob().text(field::Back_At), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Times, ReturnTimeTest,
                         ::testing::Values(TimeCase{"Preset", QString(), "1:00 pm"}, TimeCase{"Typed", "2:15", "2:15"},
                                           TimeCase{"TypedLong", "12:45 pm or so", "12:45 pm"},
                                           TimeCase{"Unknown", "?", "1:00 pm"}),
                         [](const ::testing::TestParamInfo<TimeCase>& info) { return std::string(info.param.name); });

} // namespace
