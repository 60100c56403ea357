/*
 * Drives the status window (TfrmMainMenu) for one person, Bob, through messages, status buttons,
 * return times and dates, the guide, and the board of everyone. openWindow adds Bob, starts the
 * board and shows the window; the tests click its widgets, call TimerMainTimer to imitate going
 * idle (which lets go of the tables), and check the roster and log through the office helper.
 * rename edits the roster over a separate connection, as another program would. Other tests move
 * the roster file aside to make the next reconnect fail, stop changes in the folder, or halt a
 * real PostgreSQL server. In every case the window must keep showing the status that is stored.
 */
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "myboard/GuidePanel.h"
#include "myboard/MouseUpRadioButton.h"
#include "myboard/MyFixture.h"
#include "myboard/MyTexts.h"
#include "myboard/ReadOnlyBoard.h"
#include "myboard/SummaryWindow.h"
#include "myboard/TfrmMainMenu.h"
#include "shared/ReadOnlyOffice.h"
#include "support/OfficeHome.h"
#include "support/ProgramOutcome.h"
#include "widgets/DateCellEditor.h"
#include "widgets/ProgramApplication.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;

namespace {

// Indexes passed to eventButton.
constexpr int InButton = 0;
constexpr int LunchButton = 1;
constexpr int MeetingButton = 2;

// The status window's message and menu commands, for Bob, who is in.
class StatusWindowCommandsTest : public MyFixture
{
protected:
    void openWindow(const QString& notes = QString())
    {
        // Bob starts with the status "In" and the given notes.
        office.addPerson(QStringLiteral("Bob Smith"), QStringLiteral("BOB"), QStringLiteral("In"), notes);
        board = my::MyBoard::start(services());
        ASSERT_TRUE(board);
        // The window borrows the board's data module and session, so it must be destroyed before
        // the board; as a member declared after the fixture's board, it is.
        window = std::make_unique<my::TfrmMainMenu>(*board.dm, *board.session, prompter, clock);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    Record bob() const { return office.person(QStringLiteral("Bob Smith")); }

    // The receptionist renames the person with this login, in a connection of its own.
    void rename(const QString& login, const QString& name) const
    {
        Database database(office.folder());
        Table roster(database, InOutTable);
        roster.open();
        ASSERT_TRUE(roster.locate(field::Logon, login));
        roster.edit();
        roster.setValue(field::EmpName, name);
        roster.post();
    }

    std::unique_ptr<my::TfrmMainMenu> window;
};

TEST_F(StatusWindowCommandsTest, AMessagePostedWhileOutIsCopiedToTheOpenLogRow)
{
    openWindow();
    // Going to lunch opens the log row that the posted message is then copied into.
    QTest::mouseClick(&window->eventButton(LunchButton), Qt::LeftButton);
    prompter.expectMemo(QStringLiteral("Back after the dentist"));
    QTest::mouseClick(&window->btnPost(), Qt::LeftButton);
    EXPECT_EQ(bob().text(field::Job_Site), "Back after the dentist");
    EXPECT_EQ(window->boxComments().text(), "Back after the dentist");
    ASSERT_EQ(office.logRows().size(), 1u);
    EXPECT_EQ(office.logRows()[0].text(field::Job_Site), "Back after the dentist");
    EXPECT_TRUE(prompter.scriptDone());
}

TEST_F(StatusWindowCommandsTest, AfterAPostedMessageAndARenameCheckingInClosesTheAbsence)
{
    openWindow();
    QTest::mouseClick(&window->eventButton(LunchButton), Qt::LeftButton);
    prompter.expectMemo(QStringLiteral("At the dentist"));
    QTest::mouseClick(&window->btnPost(), Qt::LeftButton);
    rename(QStringLiteral("BOB"), QStringLiteral("Robert Smith"));
    // Going idle here means the next click must reconnect and pick up the new name.
    board.session->TimerMainTimer(); // idle: the next click reconnects and reads the new name

    QTest::mouseClick(&window->eventButton(MeetingButton), Qt::LeftButton);
    // Moving from one absence to another asks whether to keep the message; answering false keeps
    // it.
    prompter.expect(ScriptedPrompter::Kind::YesNo, false); // keep the message
    QTest::mouseClick(&window->eventButton(InButton), Qt::LeftButton);

    const std::vector<Record> rows = office.logRows();
    ASSERT_EQ(rows.size(), 2u);
    // The second log row carries the new name in its Logon field, so closing the absence must find
    // that row and not the one opened under the old name.
    EXPECT_EQ(rows[1].text(field::Logon), "Robert Smith");
    EXPECT_EQ(rows[1].text(field::Situation), "In Meeting");
    EXPECT_TRUE(rows[1].value(field::Time_In).toDateTime().isValid()) << "the absence under the new name is closed";
    EXPECT_EQ(office.person(QStringLiteral("Robert Smith")).text(field::Situation), "In");
    EXPECT_TRUE(prompter.scriptDone());
}

TEST_F(StatusWindowCommandsTest, AMessagePostedAfterARenameIsSavedOnTheBoardAndSaysItMissedTheLog)
{
    openWindow();
    QTest::mouseClick(&window->eventButton(LunchButton), Qt::LeftButton);
    rename(QStringLiteral("BOB"), QStringLiteral("Robert Smith"));
    board.session->TimerMainTimer(); // idle: the next click reconnects and reads the new name

    prompter.expectMemo(QStringLiteral("Back at two"));
    // The box here is information only; its being the last scripted box shows that no retry is
    // offered.
    prompter.expect(ScriptedPrompter::Kind::Information, my::MessageSavedNotInLog);
    QTest::mouseClick(&window->btnPost(), Qt::LeftButton);
    EXPECT_TRUE(prompter.scriptDone()) << "no box asks to try again what can never succeed";
    EXPECT_EQ(office.person(QStringLiteral("Robert Smith")).text(field::Job_Site), "Back at two");
    EXPECT_EQ(window->boxComments().text(), "Back at two");
    ASSERT_EQ(office.logRows().size(), 1u);
    // The log row opened under the old name keeps its empty message.
    EXPECT_EQ(office.logRows()[0].text(field::Job_Site), "") << "the absence under the old name is left as it was";
}

// A typed time is committed only after a two-second pause (Timer2); each of the three ways of
// releasing the tables — opening the board, going idle, exiting — must store it first.
TEST_F(StatusWindowCommandsTest, AReturnTimeTypedJustBeforeTheTablesAreLetGoIsStoredFirst)
{
    openWindow();
    QTest::mouseClick(&window->eventButton(LunchButton), Qt::LeftButton);
    QLineEdit& box = window->pnlShowTheTime();
    const auto typeTime = [&box](const QString& text) {
        box.setFocus();
        // Ctrl+A selects the old text so the typed time replaces it.
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&box, text);
    };

    typeTime(QStringLiteral("2:15"));
    ASSERT_TRUE(window->Timer2().isActive()) << "within the two seconds";
    window->Summary1().trigger(); // "Everyone"
    ASSERT_NE(window->board(), nullptr);
    EXPECT_EQ(bob().text(field::Back_At), "2:15");
    EXPECT_FALSE(window->Timer2().isActive());
    window->board()->window().close();
    // The board pointer is cleared asynchronously after the close, so the check is repeated until
    // it turns null.
    QTRY_COMPARE(window->board(), nullptr);
    EXPECT_EQ(window->pnlShowTheTime().text(), "2:15");

    typeTime(QStringLiteral("3:45"));
    ASSERT_TRUE(window->Timer2().isActive());
    board.session->TimerMainTimer(); // idle
    EXPECT_EQ(bob().text(field::Back_At), "3:45");
    // Idle closes the roster only after the pending time has been stored.
    EXPECT_FALSE(board.dm->mainTblInOut1.isOpen());

    typeTime(QStringLiteral("4:05"));
    ASSERT_TRUE(window->Timer2().isActive());
    window->Exit1Click(); // or the window's close button
    EXPECT_EQ(bob().text(field::Back_At), "4:05");
}

TEST_F(StatusWindowCommandsTest, AfterARenameTheNamePanelShowsTheNewName)
{
    openWindow();
    rename(QStringLiteral("BOB"), QStringLiteral("Robert Smith"));
    board.session->TimerMainTimer();
    QTest::mouseClick(&window->eventButton(LunchButton), Qt::LeftButton);
    EXPECT_EQ(window->pnlShowName().text(), "Robert Smith") << "after a reconnect";

    rename(QStringLiteral("BOB"), QStringLiteral("Rob Smith"));
    // With the in index removed, the next status click must rebuild it and still read the current
    // name.
    ASSERT_TRUE(office.remove(InIndex));
    QTest::mouseClick(&window->eventButton(MeetingButton), Qt::LeftButton);
    EXPECT_TRUE(office.has(InIndex));
    EXPECT_EQ(window->pnlShowName().text(), "Rob Smith") << "after an index repair";
}

TEST_F(StatusWindowCommandsTest, RemoveItWithoutAMessageSaysSo)
{
    openWindow();
    prompter.expect(ScriptedPrompter::Kind::Information, my::NoCommentsToRemove);
    // With no message stored, removing it shows a box and asks nothing.
    QTest::mouseClick(&window->BitBtn2(), Qt::LeftButton);
    EXPECT_TRUE(prompter.scriptDone());
}

TEST_F(StatusWindowCommandsTest, RemoveItEmptiesTheRostersMessage)
{
    openWindow(QStringLiteral("Call me"));
    // Answering yes clears the roster's message and the comment box.
    prompter.expect(ScriptedPrompter::Kind::YesNo, my::RemoveMessageQuestion, true);
    QTest::mouseClick(&window->BitBtn2(), Qt::LeftButton);
    EXPECT_EQ(bob().text(field::Job_Site), "");
    EXPECT_EQ(window->boxComments().text(), "");
}

TEST_F(StatusWindowCommandsTest, TheGuideHidesTheMenuUntilReturn)
{
    openWindow();
    window->QuickStartGuide1().trigger();
    EXPECT_TRUE(window->pnlInstructions().isVisible());
    EXPECT_FALSE(window->Summary1().isVisible());
    QTest::mouseClick(&window->pnlInstructions().Button1(), Qt::LeftButton);
    EXPECT_FALSE(window->pnlInstructions().isVisible());
    EXPECT_TRUE(window->Summary1().isVisible());
}

TEST_F(StatusWindowCommandsTest, TheBoardOfEveryoneComesBackReconnectedWithTheStoredStatus)
{
    openWindow();
    window->Summary1().trigger();
    ASSERT_NE(window->board(), nullptr);
    // While the board of everyone is open, the status window holds no tables and its idle timer is
    // stopped.
    EXPECT_FALSE(board.dm->mainTblInOut1.isOpen());
    EXPECT_FALSE(board.session->TimerMain().isActive());
    {
        Database database(office.folder());
        Table roster(database, InOutTable);
        roster.open();
        ASSERT_TRUE(roster.locate(field::Logon, QStringLiteral("BOB")));
        roster.edit();
        roster.setValue(field::Situation, QStringLiteral("Lunch")); // the receptionist sets Bob out meanwhile
        roster.post();
    }
    window->board()->window().close();
    // Gives the deferred close time to reconnect the status window.
    QTest::qWait(50);
    EXPECT_EQ(window->board(), nullptr);
    EXPECT_TRUE(board.dm->mainTblInOut1.isOpen());
    EXPECT_TRUE(board.session->TimerMain().isActive());
    // The window shows the status stored while it was away (Lunch), not the In it showed before,
    // and the absence controls are enabled to match.
    EXPECT_TRUE(window->eventButton(LunchButton).isChecked());
    EXPECT_TRUE(window->GroupBox3().isEnabled());
}

} // namespace

namespace {

TEST_F(StatusWindowCommandsTest, AMissingLogIndexIsRebuiltBeforeTheStatusChange)
{
    openWindow();
    // Going idle first releases the files, so the index can be removed.
    board.session->TimerMainTimer(); // idle: the log's index file can go
    ASSERT_TRUE(office.remove(InIndex));
    QTest::mouseClick(&window->eventButton(LunchButton), Qt::LeftButton);
    EXPECT_TRUE(office.has(InIndex));
    EXPECT_EQ(window->pnlShowName().text(), "Bob Smith");
    EXPECT_EQ(bob().text(field::Situation), "Lunch");
    EXPECT_EQ(office.logRows().size(), 1u);
}

} // namespace

namespace {

TEST_F(StatusWindowCommandsTest, IdleTheWindowKeepsShowingAndTheNextClickReconnects)
{
    openWindow(QStringLiteral("Call me"));
    QTest::mouseClick(&window->eventButton(LunchButton), Qt::LeftButton);
    // Per the inline note, time button 12 stands for 1:00; the panel then shows "1:00 pm".
    QTest::mouseClick(&window->timeButton(12), Qt::LeftButton); // 1:00
    board.session->TimerMainTimer();
    // Idle releases every table while the panel, message and return date stay on screen.
    EXPECT_FALSE(anyTableHeld());
    EXPECT_EQ(window->pnlShowTheTime().text(), "1:00 pm");
    EXPECT_EQ(window->boxComments().text(), "Call me");
    EXPECT_FALSE(window->pnlReturnDate().text().isEmpty());

    QTest::mouseClick(&window->timeButton(14), Qt::LeftButton); // 2:00
    // The click after idle reconnects, stores the new time and starts the idle timer again.
    EXPECT_EQ(bob().text(field::Back_At), "2:00 pm");
    EXPECT_TRUE(board.session->TimerMain().isActive());
}

} // namespace

namespace {

// While it lives, errors escaping an event handler are shown as the program shows them.
class ProgramErrorBoxes
{
public:
    // Swaps the application's handler for uncaught errors for one that shows them through the
    // given prompter, and puts the test's own handler back on destruction; copying is deleted so
    // the handler is restored only once.
    explicit ProgramErrorBoxes(Prompter& prompter) : m_app(*ProgramApplication::instance())
    {
        m_testsOwn = m_app.unexpectedError;
        m_app.showUnexpectedErrorsIn(prompter);
    }
    ~ProgramErrorBoxes() { m_app.unexpectedError = m_testsOwn; }
    ProgramErrorBoxes(const ProgramErrorBoxes&) = delete;
    ProgramErrorBoxes& operator=(const ProgramErrorBoxes&) = delete;

private:
    ProgramApplication& m_app;
    std::function<void(const std::exception&)> m_testsOwn;
};

TEST_F(StatusWindowCommandsTest, AnErrorAfterAFailedReconnectShowsTheStandardBoxAndTheProgramCarriesOn)
{
    openWindow();
    ProgramErrorBoxes errorBoxes(prompter);
    board.session->TimerMainTimer();
    const QString aside = QStringLiteral("InOut.aside");
    // Moving the roster file aside makes the next reconnect fail.
    ASSERT_TRUE(office.rename(InOutTable, aside));

    // First the reconnect failure box, then the standard error box for what the click then hits.
    prompter.expect(ScriptedPrompter::Kind::Information, my::ReconnectFailed);
    prompter.expect(ScriptedPrompter::Kind::Error);
    QTest::mouseClick(&window->btnPost(), Qt::LeftButton);
    EXPECT_TRUE(prompter.scriptDone());
    // The window stays after the error, and once the file is back the next click reconnects.
    EXPECT_TRUE(window->isVisible());

    ASSERT_TRUE(office.rename(aside, InOutTable));
    QTest::mouseClick(&window->eventButton(LunchButton), Qt::LeftButton);
    EXPECT_EQ(bob().text(field::Situation), "Lunch") << "the next click reconnects";
}

// Without ProgramErrorBoxes the script expects the reconnect failure, two information boxes from
// the status change itself, and then an error box.
TEST_F(StatusWindowCommandsTest, AStatusRefusedWithTheFolderGoneLeavesTheStoredStatusChecked)
{
    openWindow();
    board.session->TimerMainTimer();
    const QString aside = QStringLiteral("InOut.aside");
    ASSERT_TRUE(office.rename(InOutTable, aside));

    prompter.expect(ScriptedPrompter::Kind::Information, my::ReconnectFailed);
    prompter
        .expect(ScriptedPrompter::Kind::Information) // the change's own failure, as before
        .expect(ScriptedPrompter::Kind::Information)
        .expect(ScriptedPrompter::Kind::Error);
    // Clicks at (8, 8), on the button's circle rather than its text.
    QTest::mouseClick(&window->eventButton(LunchButton), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_TRUE(prompter.scriptDone());
    // The stored status stays checked and the absence controls stay disabled, matching In.
    EXPECT_TRUE(window->eventButton(InButton).isChecked()) << "the status the board holds";
    EXPECT_FALSE(window->eventButton(LunchButton).isChecked());
    EXPECT_FALSE(window->GroupBox3().isEnabled());
    ASSERT_TRUE(office.rename(aside, InOutTable));
    // Reading the roster only after the file is back confirms nothing was written.
    EXPECT_EQ(bob().text(field::Situation), "In");
}

TEST_F(StatusWindowCommandsTest, AnErrorAfterAFailedReconnectOnReturnFromTheBoardShowsTheStandardBox)
{
    openWindow();
    ProgramErrorBoxes errorBoxes(prompter);
    window->Summary1().trigger();
    ASSERT_NE(window->board(), nullptr);
    const QString aside = QStringLiteral("InOut.aside");
    ASSERT_TRUE(office.rename(InOutTable, aside));

    prompter.expect(ScriptedPrompter::Kind::Information, my::ReconnectFailed);
    prompter.expect(ScriptedPrompter::Kind::Error);
    window->board()->window().close(); // "Return"
    // The failure happens on the deferred return from the board, so the test waits until the
    // script is used up.
    QTRY_VERIFY(prompter.scriptDone());
    EXPECT_EQ(window->board(), nullptr);
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(office.rename(aside, InOutTable));
}

TEST_F(StatusWindowCommandsTest, ADateChosenWithTheKeyboardInTheCalendarIsStored)
{
    openWindow();
    QTest::mouseClick(&window->eventButton(LunchButton), Qt::LeftButton);
    // Going to lunch sets a valid return date, which the calendar step below moves by one day.
    const QDate today = bob().value(field::Return_Date).toDate();
    ASSERT_TRUE(today.isValid());
    auto* picker = window->findChild<DateCellEditor*>();
    ASSERT_NE(picker, nullptr);
    // Six pixels in from the right edge hits the drop-down arrow.
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2)); // its arrow
    QCalendarWidget* calendar = picker->calendarWidget();
    ASSERT_TRUE(calendar->isVisible());
    // The person goes straight on with the keys: they go wherever the focus is.
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Return}) {
        // Keys go to whatever has focus, so focus must be inside the calendar as soon as it opens:
        // Right moves one day on and Return picks it.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        ASSERT_TRUE(calendar->isAncestorOf(focus)) << "the calendar has the keys as it opens";
        QTest::keyClick(focus, key);
    }
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(bob().value(field::Return_Date).toDate(), today.addDays(1));
    // The panel shows the stored date in the locale's short format.
    EXPECT_EQ(window->pnlReturnDate().text(), QLocale().toString(today.addDays(1), QLocale::ShortFormat));
}

TEST_F(StatusWindowCommandsTest, TheCommentBoxShowsAPostedMessageFromItsFirstCharacterReadably)
{
    openWindow();
    const QString message =
        QStringLiteral("In the Millbrook office all morning, then at the Northern Bypass depot until three");
    prompter.expectMemo(message);
    QTest::mouseClick(&window->btnPost(), Qt::LeftButton);
    EXPECT_EQ(window->boxComments().text(), message);
    // A cursor at 0 keeps the start of a long message in view, and idle must not move it.
    EXPECT_EQ(window->boxComments().cursorPosition(), 0);
    board.session->TimerMainTimer(); // idle: the message stays on screen
    EXPECT_EQ(window->boxComments().cursorPosition(), 0);
    QLineEdit& box = window->boxComments();
    // The text colour is read from whichever palette group the box uses, enabled or disabled, and
    // must be black.
    EXPECT_EQ(box.palette().color(box.isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text),
              QColor(Qt::black));
}

TEST_F(StatusWindowCommandsTest, TheGuideIsOnCream)
{
    openWindow();
    window->QuickStartGuide1().trigger();
    const QImage drawn = window->pnlInstructions().grab().toImage();
    // Pixel (2, 2) lies inside the guide panel's background.
    EXPECT_EQ(drawn.pixelColor(2, 2), QColor(255, 251, 240));
}

} // namespace

namespace {

// Another computer turns out to hold the folder without this one seeing its locks (found when the
// program starts, or while it runs): each status clicked afterwards is refused, and the window
// goes on showing the status the board holds.
class ChangesStoppedTest : public StatusWindowCommandsTest
{
protected:
    // atStart chooses whether changes are stopped before the board starts, which adds a notice
    // box, or after the window is shown; either way both absence buttons are refused with the same
    // reason, In stays checked, and no log row is written.
    void clickStatusesAfterChangesStop(bool atStart)
    {
        SKIP_ON_A_SERVER_OFFICE(office); // the server sees every program: its changes never stop so
        office.addPerson(QStringLiteral("Bob Smith"), QStringLiteral("BOB"), QStringLiteral("In"));
        const auto stopChanges = [&] {
            TableFile::stopChangesIn(office.folder(), QStringLiteral("Another computer cannot see this one's locks."));
        };
        if (atStart) {
            stopChanges();
            prompter.expect(ScriptedPrompter::Kind::Information); // the notice of a board that only reads
        }
        board = my::MyBoard::start(services());
        ASSERT_TRUE(board);
        window = std::make_unique<my::TfrmMainMenu>(*board.dm, *board.session, prompter, clock);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        if (!atStart) {
            stopChanges();
        }
        // The refusal text is taken from the roster file's own state, so the expected box matches
        // whatever reason was recorded.
        const std::optional<QString> refusal = ReadOnlyOffice::refusedChange(board.dm->mainTblInOut1.file());
        ASSERT_TRUE(refusal);
        for (const int button : {LunchButton, MeetingButton}) {
            prompter.expect(ScriptedPrompter::Kind::Information, *refusal);
            my::MouseUpRadioButton& clicked = window->eventButton(button);
            QTest::mouseClick(&clicked, Qt::LeftButton, {}, QPoint(8, clicked.height() / 2)); // on its circle
            EXPECT_TRUE(window->eventButton(InButton).isChecked()) << button;
            EXPECT_FALSE(window->eventButton(button).isChecked()) << button;
            EXPECT_EQ(bob().text(field::Situation), "In");
        }
        EXPECT_TRUE(office.logRows().empty());
    }
};

TEST_F(ChangesStoppedTest, FoundAtStartARefusedStatusLeavesTheWindowShowingTheStoredOne)
{
    clickStatusesAfterChangesStop(true);
}

TEST_F(ChangesStoppedTest, FoundWhileRunningARefusedStatusLeavesTheWindowShowingTheStoredOne)
{
    clickStatusesAfterChangesStop(false);
}

// The server stops while the status window is open and idle: a click on a status is refused with the
// reason, a banner over the name says that the server cannot be reached, the stored status stays
// checked and nothing is written; once the server is back the window's retry finds it by itself, the
// banner goes, and the next click changes the status.
TEST(StatusWindowServer, AStatusIsRefusedWhileTheServerIsAwayAndTheWindowCarriesOnWhenItIsBack)
{
    const PgTestCluster::OwnCluster cluster;
    if (!cluster.started()) {
        GTEST_SKIP() << "PostgreSQL is not installed";
    }
    const QTemporaryDir office;
    const QString folder = office.path();
    ASSERT_EQ(cluster.makeSampleOffice(folder), QString());
    ScriptedPrompter prompter;
    FakeWindowFinder finder;
    // A fixed clock keeps the stored times the same on every run.
    FakeClock clock{QDateTime(QDate(2026, 12, 9), QTime(10, 0))};
    // The login function returns the sample office's user, whose stored status is Lunch.
    my::MyBoard board =
        my::MyBoard::start({prompter, finder, clock, [] { return QStringLiteral("TBRENNAN"); }, std::nullopt, folder});
    ASSERT_TRUE(board);
    my::TfrmMainMenu window(*board.dm, *board.session, prompter, clock);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto bannerShown = [&window] {
        const QLabel* banner = window.findChild<QLabel*>(QStringLiteral("serverAwayBanner"));
        return banner != nullptr && banner->isVisible();
    };
    // Reads the stored status over a fresh connection, giving an empty string if the login is not
    // found.
    const auto status = [&folder] {
        Database database(folder);
        Table roster(database, InOutTable);
        roster.open();
        return roster.locate(field::Logon, QStringLiteral("TBRENNAN")) ? roster.text(field::Situation) : QString();
    };
    ASSERT_TRUE(window.eventButton(LunchButton).isChecked());
    // Going idle means the next click must reconnect, and with the server halted that reconnect
    // fails.
    board.session->TimerMainTimer(); // idle: the window lets go of its tables

    cluster.halt();
    prompter.expect(ScriptedPrompter::Kind::Information);
    QTest::mouseClick(&window.eventButton(InButton), Qt::LeftButton);
    EXPECT_TRUE(prompter.scriptDone());
    ASSERT_FALSE(prompter.shown().isEmpty());
    EXPECT_TRUE(prompter.shown().last().text.startsWith(QStringLiteral("The database server named in")) &&
                prompter.shown().last().text.contains(QStringLiteral("cannot be reached")))
        << prompter.shown().last().text.toStdString();
    EXPECT_TRUE(bannerShown());
    EXPECT_TRUE(window.eventButton(LunchButton).isChecked()) << "the stored status stays checked";
    // A retry while the server is still away shows no box; the final count of one box confirms it.
    window.retryServer(); // still away: nothing is said
    EXPECT_TRUE(bannerShown());

    cluster.resume();
    // Reading after the resume confirms the refused click wrote nothing.
    EXPECT_EQ(status(), "Lunch") << "nothing was written";
    window.retryServer();
    EXPECT_FALSE(bannerShown());
    QTest::mouseClick(&window.eventButton(InButton), Qt::LeftButton);
    EXPECT_EQ(status(), "In");
    EXPECT_EQ(prompter.shown().size(), 1) << "the one box is the refusal";
}

} // namespace
