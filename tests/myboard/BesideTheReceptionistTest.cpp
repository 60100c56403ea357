// The individual user's program beside the receptionist's board, each in its own process on one
// office folder, both worked the way their users work them.

#include "myboard/MouseUpRadioButton.h"
#include "myboard/MyFixture.h"
#include "myboard/ReadOnlyBoard.h"
#include "myboard/SummaryWindow.h"
#include "myboard/TfrmMainMenu.h"
#include "support/Worker.h"
#include "widgets/TableModel.h"

#include <QAction>
#include <QTest>
#include <memory>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;

namespace {

constexpr int LunchButton = 1;
constexpr int MeetingButton = 2;
constexpr int LunchItem = 1; // of the receptionist's status menu

class BesideTheReceptionistTest : public MyFixture
{
protected:
    void SetUp() override
    {
        office.addPerson(QStringLiteral("Anna"), QStringLiteral("ANNA"));
        office.addPerson(QStringLiteral("Bob Smith"), QStringLiteral("BOB"));
        board = my::MyBoard::start(services());
        ASSERT_TRUE(board);
        window = std::make_unique<my::TfrmMainMenu>(*board.dm, *board.session, prompter, clock);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        receptionist = std::make_unique<Worker>(QStringList{office.folder()}, [](QProcess& process) {
            process.setProgram(QStringLiteral(TARNBECK_RECEPTIONIST));
        });
        ASSERT_TRUE(receptionist->waitReady()) << receptionist->errors().toStdString();
    }

    void TearDown() override
    {
        if (receptionist) {
            EXPECT_EQ(receptionist->end(), 0) << "the receptionist saw a box: " << receptionist->errors().toStdString();
        }
    }

    // The receptionist's answer to a command; a failure when it gave none.
    QStringList ask(const QStringList& command)
    {
        const std::optional<QStringList> lines = receptionist->ask(command);
        EXPECT_TRUE(lines) << "no answer to " << command.join(' ').toStdString() << ": "
                           << receptionist->errors().toStdString();
        return lines.value_or(QStringList());
    }

    // A person's row on the individual user's board of everyone.
    QString shownOnBoardOfEveryone(const QString& name)
    {
        TableModel& model = *window->board()->window().model();
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.record(row).text(field::EmpName) == name) {
                return model.record(row).text(field::Situation);
            }
        }
        return {};
    }

    std::unique_ptr<my::TfrmMainMenu> window;
    std::unique_ptr<Worker> receptionist;
};

TEST_F(BesideTheReceptionistTest, EachProgramShowsTheOthersChangeAtItsNextRefresh)
{
    QTest::mouseClick(&window->eventButton(LunchButton), Qt::LeftButton);
    EXPECT_EQ(ask({"rows"}), (QStringList{"Anna\tIn\t\t", "Bob Smith\tLunch\t?\t"}));

    window->Summary1().trigger();
    ASSERT_NE(window->board(), nullptr);
    EXPECT_EQ(shownOnBoardOfEveryone("Anna"), "In");
    EXPECT_EQ(ask({"status", "Anna", QString::number(LunchItem)}), QStringList());
    window->board()->window().Timer1Timer();
    EXPECT_EQ(shownOnBoardOfEveryone("Anna"), "Lunch");
    EXPECT_EQ(shownOnBoardOfEveryone("Bob Smith"), "Lunch");
}

TEST_F(BesideTheReceptionistTest, NotesTheReceptionistWritesAndAStatusClickedHereAreBothKept)
{
    // The receptionist types a note while Bob clicks an event, and posts it afterwards.
    EXPECT_EQ(ask({"type", "Bob Smith", "At the bank"}), QStringList());
    QTest::mouseClick(&window->eventButton(LunchButton), Qt::LeftButton);
    EXPECT_EQ(ask({"post"}), QStringList());
    Record bob = office.person(QStringLiteral("Bob Smith"));
    EXPECT_EQ(bob.text(field::Situation), "Lunch");
    EXPECT_EQ(bob.text(field::Job_Site), "At the bank");

    // The receptionist posts a note after the status window last read Bob's row; Bob clicks again.
    EXPECT_EQ(ask({"type", "Bob Smith", "Back at 3"}), QStringList());
    EXPECT_EQ(ask({"post"}), QStringList());
    QTest::mouseClick(&window->eventButton(MeetingButton), Qt::LeftButton);
    bob = office.person(QStringLiteral("Bob Smith"));
    EXPECT_EQ(bob.text(field::Situation), "In Meeting");
    EXPECT_EQ(bob.text(field::Job_Site), "Back at 3");
    EXPECT_EQ(ask({"rows"}).last(), "Bob Smith\tIn Meeting\t?\tBack at 3");
    EXPECT_EQ(office.logRows().size(), 1u) << "one absence, its title rewritten";
}

} // namespace
