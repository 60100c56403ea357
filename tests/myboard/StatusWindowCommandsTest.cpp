#include "engine/Table.h"
#include "myboard/GuidePanel.h"
#include "myboard/MouseUpRadioButton.h"
#include "myboard/MyFixture.h"
#include "myboard/MyTexts.h"
#include "myboard/ReadOnlyBoard.h"
#include "myboard/SummaryWindow.h"
#include "myboard/TfrmMainMenu.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;

namespace {

constexpr int LunchButton = 1;

// The status window's message and menu commands, for Bob, who is in.
class StatusWindowCommandsTest : public MyFixture
{
protected:
    void openWindow(const QString& notes = QString())
    {
        office.addPerson(QStringLiteral("Bob Smith"), QStringLiteral("BOB"), QStringLiteral("In"), notes);
        board = my::MyBoard::start(services());
        ASSERT_TRUE(board);
        window = std::make_unique<my::TfrmMainMenu>(*board.dm, *board.session, prompter, clock);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    Record bob() const { return office.person(QStringLiteral("Bob Smith")); }

    std::unique_ptr<my::TfrmMainMenu> window;
};

TEST_F(StatusWindowCommandsTest, AMessagePostedWhileOutIsCopiedToTheOpenLogRow)
{
    openWindow();
    QTest::mouseClick(&window->eventButton(LunchButton), Qt::LeftButton);
    prompter.expectMemo(QStringLiteral("Back after the dentist"));
    QTest::mouseClick(&window->btnPost(), Qt::LeftButton);
    EXPECT_EQ(bob().text(field::Job_Site), "Back after the dentist");
    EXPECT_EQ(window->boxComments().text(), "Back after the dentist");
    ASSERT_EQ(office.logRows().size(), 1u);
    EXPECT_EQ(office.logRows()[0].text(field::Job_Site), "Back after the dentist");
    EXPECT_TRUE(prompter.scriptDone());
}

TEST_F(StatusWindowCommandsTest, RemoveItWithoutAMessageSaysSo)
{
    openWindow();
    prompter.expect(ScriptedPrompter::Kind::Information, my::NoCommentsToRemove);
    QTest::mouseClick(&window->BitBtn2(), Qt::LeftButton);
    EXPECT_TRUE(prompter.scriptDone());
}

TEST_F(StatusWindowCommandsTest, RemoveItEmptiesTheRostersMessage)
{
    openWindow(QStringLiteral("Call me"));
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
    QTest::qWait(50);
    EXPECT_EQ(window->board(), nullptr);
    EXPECT_TRUE(board.dm->mainTblInOut1.isOpen());
    EXPECT_TRUE(board.session->TimerMain().isActive());
    EXPECT_TRUE(window->eventButton(LunchButton).isChecked());
    EXPECT_TRUE(window->GroupBox3().isEnabled());
}

} // namespace

namespace {

TEST_F(StatusWindowCommandsTest, AMissingLogIndexIsRebuiltBeforeTheStatusChange)
{
    openWindow();
    board.session->TimerMainTimer(); // idle: the log's index file can go
    ASSERT_TRUE(QFile::remove(office.path(InIndex)));
    QTest::mouseClick(&window->eventButton(LunchButton), Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(office.path(InIndex)));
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
    QTest::mouseClick(&window->timeButton(12), Qt::LeftButton); // 1:00
    board.session->TimerMainTimer();
    EXPECT_FALSE(anyTableHeld());
    EXPECT_EQ(window->pnlShowTheTime().text(), "1:00 pm");
    EXPECT_EQ(window->boxComments().text(), "Call me");
    EXPECT_FALSE(window->pnlReturnDate().text().isEmpty());

    QTest::mouseClick(&window->timeButton(14), Qt::LeftButton); // 2:00
    EXPECT_EQ(bob().text(field::Back_At), "2:00 pm");
    EXPECT_TRUE(board.session->TimerMain().isActive());
}

} // namespace
