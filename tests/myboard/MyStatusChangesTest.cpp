/*
 * Checks that the data module's status changes still act on the logged-in person's row after the
 * main timer fires and a short reconnect runs. The first event title is set to "Here" before the
 * program starts, and check-in stores that title. Mary's row is there to show that no other row is
 * touched.
 */
#include "engine/Table.h"
#include "myboard/MyFixture.h"

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;

namespace {

// The data module's status changes are the shared ones with the individual user's differences.
TEST_F(MyFixture, StatusChangesActOnThePersonsRowAfterAReconnect)
{
    // Friday at 16:00, so "gone for the day" sets the return date to the next Monday, 14 December,
    // and the return time to "?".
    clock.set(QDateTime(QDate(2026, 12, 11), QTime(16, 0))); // a Friday
    office.addPerson(QStringLiteral("Bob Smith"), QStringLiteral("BOB"), QStringLiteral("In"), QStringLiteral("Notes"));
    office.addPerson(QStringLiteral("Mary O'Hara"), QStringLiteral("MOHARA"));
    {
        // A Choices row named "Here" is posted, and the database is closed at the end of the block
        // before the program opens the office.
        Database database(office.folder());
        Table choices(database, ChoicesTable);
        choices.open();
        choices.edit();
        choices.setValue(field::EventName, QStringLiteral("Here"));
        choices.post();
    }
    board = my::MyBoard::start(services());
    ASSERT_TRUE(board);
    Table& roster = board.dm->mainTblInOut1;

    // Each change follows a timer tick and a reconnect, so the roster must find Bob's row again
    // rather than act on whichever row is current.
    board.session->TimerMainTimer();
    board.session->DoShortReconnect();
    board.dm->CollectTheInfo(QStringLiteral("GONE FOR THE DAY"));
    EXPECT_EQ(roster.text(field::EmpName), "Bob Smith");
    EXPECT_EQ(roster.text(field::Back_At), "?");
    EXPECT_EQ(roster.value(field::Return_Date).toDate(), QDate(2026, 12, 14));

    board.session->TimerMainTimer();
    board.session->DoShortReconnect();
    // Check-in asks whether to clear the notes. Answering yes empties Job_Site, which held
    // "Notes".
    prompter.expect(ScriptedPrompter::Kind::YesNo, "Do you wish to have the notes or comments cleared?", true);
    board.dm->Check_IN();

    const Record bob = office.person(QStringLiteral("Bob Smith"));
    EXPECT_EQ(bob.text(field::Situation), "Here") << "the first event title";
    EXPECT_EQ(bob.text(field::Job_Site), "");
    EXPECT_EQ(office.person(QStringLiteral("Mary O'Hara")).text(field::Situation), "In");
    const auto rows = office.logRows();
    // Only check-in writes a log row here, holding Bob's name and a time in.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(field::Logon), "Bob Smith");
    EXPECT_FALSE(rows[0].value(field::Time_In).isNull());
}

} // namespace
