/*
 * Checks the individual user's status session releasing its tables when the idle timer fires and
 * taking them back on the next operation. SetUp starts the board as Mary, logon "mohara", with a
 * note. Tests call TimerMainTimer to release and DoShortReconnect to reconnect, then inspect held
 * tables, lock files and table bytes. Further cases cover a person removed while idle, a failed
 * reconnect, an edit that cannot be posted, the desktop session ending and the log's filter.
 */
#include "engine/Table.h"
#include "myboard/MyFixture.h"
#include "myboard/MyTexts.h"
#include "shared/ProgramMustEnd.h"
#include "support/RefusedUpdates.h"

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;

namespace {

class IdleReleaseTest : public MyFixture
{
protected:
    void SetUp() override
    {
        office.addPerson(QStringLiteral("Mary O'Hara"), QStringLiteral("MOHARA"), QStringLiteral("Lunch"),
                         QStringLiteral("back soon"));
        office.addPerson(QStringLiteral("Bob Smith"), QStringLiteral("BOB"));
        logOnName = QStringLiteral("mohara");
        board = my::MyBoard::start(services());
        ASSERT_TRUE(board);
    }

    my::StatusSession& session() { return *board.session; }
    Table& roster() { return board.dm->mainTblInOut1; }

    // Through a second Database, deletes the roster row with this logon, asserting that the row
    // exists.
    void removeFromRoster(const QString& logon)
    {
        Database database(office.folder());
        Table other(database, InOutTable);
        other.open();
        ASSERT_TRUE(other.locate(field::Logon, logon));
        other.deleteRecord();
    }
};

TEST_F(IdleReleaseTest, LetsGoOfEveryTableAndKeepsShowingTheLastValues)
{
    EXPECT_TRUE(session().TimerMain().isActive());
    // The idle interval is 45000 ms.
    EXPECT_EQ(session().TimerMain().interval(), 45000);
    EXPECT_TRUE(anyTableHeld());
    QStringList kept;
    // The view is the status window's; here it only records what stays on screen.
    session().setView({[&](const QString& backAt, const QString& notes, const QString&) { kept << backAt << notes; }});
    session().FilterAndGoToEnd(); // the log is among what it lets go of

    session().TimerMainTimer();

    EXPECT_FALSE(anyTableHeld());
    EXPECT_EQ(lockFiles(), QStringList());
    EXPECT_FALSE(session().TimerMain().isActive());
    EXPECT_EQ(kept, QStringList({QString(), QStringLiteral("back soon")}));
}

TEST_F(IdleReleaseTest, TheNextOperationReconnectsOnThePersonsRow)
{
    session().TimerMainTimer();
    ASSERT_FALSE(anyTableHeld());

    session().DoShortReconnect();

    Database database(office.folder());
    for (const QString& table : {InOutTable, ChoicesTable, EventLogTable}) {
        EXPECT_TRUE(database.isTableOpenAnywhere(table)) << table.toStdString();
    }
    EXPECT_EQ(roster().text(field::EmpName), "Mary O'Hara");
    EXPECT_FALSE(session().TimerMain().isActive()) << "the caller switches the idle timer on";
}

TEST_F(IdleReleaseTest, APersonRemovedWhileIdleIsAskedAndTheProgramEndsWritingNothing)
{
    session().TimerMainTimer();
    // Mary is removed after the release, so the reconnect cannot find her, asks for a name and
    // gets "nobody", then shows the not-found box and throws ProgramMustEnd.
    removeFromRoster(QStringLiteral("MOHARA"));
    const QMap<QString, QByteArray> before = tableBytes();
    prompter.expectText(my::UserNameCaption, my::UserNamePrompt, "MOHARA", "nobody");
    prompter.expect(ScriptedPrompter::Kind::Information, my::cannotFind("MOHARA"));

    EXPECT_THROW(session().DoShortReconnect(), ProgramMustEnd);

    // Drops the board before comparing bytes, so no table is held open during the check.
    board = {};
    EXPECT_EQ(tableBytes(), before);
    EXPECT_FALSE(anyTableHeld());
}

TEST_F(IdleReleaseTest, AFailedReconnectIsReportedAndTheCallerGoesOn)
{
    session().TimerMainTimer();
    // Removing the logon index makes the reconnect fail with one box, and DoShortReconnect returns
    // instead of throwing.
    office.remove(LogonIndex);
    prompter.expect(ScriptedPrompter::Kind::Information, "Error in the \"Reconnect\" procedure ... please try again!");

    EXPECT_NO_THROW(session().DoShortReconnect());
}

TEST_F(IdleReleaseTest, APendingEditThatCannotBePostedKeepsTheTablesUntilTheNextTick)
{
    roster().edit();
    roster().setValue(field::Back_At, QStringLiteral("3:00 pm"));
    {
        // While updates to InOut are refused, the tick reports an error and keeps both the tables
        // and the timer; after this scope the next tick posts the edit and releases.
        RefusedUpdates held(office, InOutTable, QStringLiteral("InOut"));
        prompter.expect(ScriptedPrompter::Kind::Error);

        session().TimerMainTimer();
        EXPECT_TRUE(anyTableHeld());
        EXPECT_TRUE(session().TimerMain().isActive());
    }
    session().TimerMainTimer();
    EXPECT_FALSE(anyTableHeld());
    EXPECT_EQ(office.person(QStringLiteral("Mary O'Hara")).text(field::Back_At), "3:00 pm");
}

TEST_F(IdleReleaseTest, TheEndOfTheDesktopSessionClosesTheTablesOnce)
{
    session().closeForSessionEnd();
    EXPECT_FALSE(session().tablesOpen());
    EXPECT_FALSE(anyTableHeld());
    EXPECT_FALSE(session().TimerMain().isActive());
    // A second call must not fail after the tables are already closed.
    session().closeForSessionEnd();
}

TEST_F(IdleReleaseTest, TheLogOpensOnExactlyThePersonsLastRow)
{
    const QDateTime nine(QDate(2026, 12, 9), QTime(9, 0));
    // Of four absences, only two carry exactly "Mary O'Hara"; a prefix of her name and a name
    // carrying quotes and SQL text are left out, and the log ends on her later row, "In Meeting".
    office.addAbsence(QStringLiteral("Mary O'Hara"), QStringLiteral("Lunch"), nine, nine.addSecs(600));
    office.addAbsence(QStringLiteral("Mary O'Hara"), QStringLiteral("In Meeting"), nine.addSecs(3600));
    office.addAbsence(QStringLiteral("Mary O"), QStringLiteral("Vacation"), nine.addSecs(7200));
    office.addAbsence(QStringLiteral("Mary O'Hara' OR Logon <> '"), QStringLiteral("Other"), nine.addSecs(9000));

    session().FilterAndGoToEnd();

    Table& log = board.dm->mainTblEventLog1;
    EXPECT_EQ(log.text(field::Situation), "In Meeting");
    QStringList names;
    for (const Record& row : log.readAll()) {
        names << row.text(field::Logon);
    }
    EXPECT_EQ(names, QStringList({"Mary O'Hara", "Mary O'Hara"}));
}

} // namespace
