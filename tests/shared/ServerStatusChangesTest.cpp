// The status changes on an office kept by a database server: the history's row and the roster's
// written together, by one call of the office's function or in one transaction.

#include "StatusChangesFixture.h"
#include "engine/server/PgConnection.h"
#include "engine/server/ServerOffice.h"
#include "shared/BoardTexts.h"
#include "shared/ServerStatusChange.h"

using namespace tarnbeck;
using namespace tarnbeck::board;
using namespace tarnbeck::test;
using Kind = ScriptedPrompter::Kind;

namespace {

// On a server the history's row and the roster's are written together: by one call of the
// office's function, or (an office not yet upgraded) in one transaction. A roster write that fails,
// refused or cut off with its connection, takes the history's write back too and says the
// roster's message; nothing of the change stays, not even as an edit pending for the next refresh.
TEST_F(StatusChangesTest, OnAServerARosterWriteThatFailsTakesTheLogWriteBack)
{
    if (office.home() != OfficeHome::Server) {
        GTEST_SKIP() << "In a folder each table is a file of its own, with its own transaction";
    }
    enum class Change
    {
        AwayAnew,
        AwayAgain,
        BackIn
    };
    struct Case
    {
        const char* name;
        Change change;
        bool cutConnection; // else the update is refused
    };
    const QList<Case> cases = {
        {"away, refused", Change::AwayAnew, false},   {"away, cut", Change::AwayAnew, true},
        {"away again, cut", Change::AwayAgain, true}, {"back in, refused", Change::BackIn, false},
        {"back in, cut", Change::BackIn, true},
    };
    int people = 0;
    for (const bool oneCall : {false, true}) {
        if (oneCall) {
            ServerStatusChange::install(*ServerOffice::of(office.folder()));
        } else {
            PgTestCluster::runAsOwner(office.conninfo(), QStringLiteral("DROP FUNCTION tarnbeck_status_change"));
        }
        use(StatusChangeProfile::receptionist()); // looks the function up afresh
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(oneCall ? "one call, " : "one transaction, ") + c.name);
            const QString name = QStringLiteral("Person %1").arg(++people);
            office.addPerson(name, QString(), QStringLiteral("In"), QStringLiteral("Notes"));
            select(name);
            if (c.change != Change::AwayAnew) {
                changes->CollectTheInfo(QStringLiteral("Vacation"));
            }
            const QString statusBefore = office.person(name).text(field::Situation);
            const std::vector<Record> logBefore = office.logRows();
            clock.advanceSeconds(600);
            const QString stop = c.cutConnection ? QStringLiteral("PERFORM pg_terminate_backend(pg_backend_pid()); "
                                                                  "PERFORM pg_sleep(10); RETURN NEW;")
                                                 : QStringLiteral("RAISE EXCEPTION 'held';");
            PgTestCluster::runAsOwner(office.conninfo(),
                                      QStringLiteral("CREATE FUNCTION stop_roster() RETURNS trigger LANGUAGE plpgsql "
                                                     "AS $$BEGIN %1 END$$; CREATE TRIGGER stop_roster BEFORE UPDATE ON "
                                                     "\"InOut\" FOR EACH ROW EXECUTE FUNCTION stop_roster()")
                                          .arg(stop));
            if (c.change == Change::BackIn) {
                prompter.expect(Kind::YesNo, notesQuestion, true);
            }
            if (c.cutConnection) {
                // A lost server is said in one box of its own, whichever part it cut.
                prompter.expect(Kind::Information);
            } else if (c.change == Change::BackIn) {
                prompter.expect(Kind::Information, StatusChangeProfile::receptionist().checkInRosterFailed);
                prompter.expect(Kind::Information, repairAdvice());
            } else {
                prompter.expect(Kind::Information, StatusChangeProfile::receptionist().updateInOutFailed);
                prompter.expect(Kind::Information, repairAdvice());
                prompter.expect(Kind::Error);
            }
            if (c.change == Change::BackIn) {
                changes->Check_IN();
            } else {
                changes->CollectTheInfo(QStringLiteral("Lunch"));
            }
            EXPECT_TRUE(prompter.scriptDone());
            PgTestCluster::runAsOwner(
                office.conninfo(),
                QStringLiteral("DROP TRIGGER stop_roster ON \"InOut\"; DROP FUNCTION stop_roster()"));

            EXPECT_EQ(office.person(name).text(field::Situation), statusBefore);
            EXPECT_EQ(office.person(name).text(field::Job_Site), "Notes");
            const std::vector<Record> logAfter = office.logRows();
            ASSERT_EQ(logAfter.size(), logBefore.size()) << "the log's write was taken back";
            for (std::size_t i = 0; i < logAfter.size(); ++i) {
                EXPECT_EQ(logAfter[i].values(), logBefore[i].values());
            }
            EXPECT_EQ(roster.state(), Table::State::Browse) << "no edit stays pending";
            EXPECT_EQ(roster.text(field::Situation), statusBefore) << "the board shows what the database kept";
            roster.refresh();
            EXPECT_EQ(office.person(name).text(field::Situation), statusBefore) << "a refresh posts nothing";
        }
    }
    EXPECT_EQ(refreshSwitchedOn, 0);
}

// On a server a status change is one call: one round trip writes the history and the roster in
// one statement, outside any transaction of the program's (so the server commits it once); a
// second reads the roster's row back as the server keeps it.
TEST_F(StatusChangesTest, OnAServerAStatusChangeIsOneCallAndTheRowReadBack)
{
    if (office.home() != OfficeHome::Server) {
        GTEST_SKIP() << "About the server's round trips";
    }
    office.addPerson(QStringLiteral("Anna"));
    select(QStringLiteral("Anna"));
    changes->CollectTheInfo(QStringLiteral("Lunch")); // the first change looks the server's function up
    PgConnection& server = ServerOffice::of(office.folder())->connection();
    for (const bool backIn : {false, true}) {
        SCOPED_TRACE(backIn ? "back in" : "away again");
        clock.advanceSeconds(600);
        const quint64 before = server.roundTrips();
        if (backIn) {
            changes->Check_IN();
        } else {
            changes->CollectTheInfo(QStringLiteral("In Meeting"));
        }
        EXPECT_EQ(server.roundTrips() - before, 2u);
        EXPECT_FALSE(server.inTransaction());
    }
    const std::vector<Record> rows = rowsOf(QStringLiteral("Anna"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(field::Situation), "In Meeting");
    EXPECT_EQ(rows[0].value(field::Time_In).toDateTime(), clock.now());
    EXPECT_EQ(roster.text(field::Situation), "In");
    EXPECT_TRUE(prompter.shown().isEmpty());
}

// An office whose function is of the earlier form (made before it answered whether the history
// grew long) is changed in one transaction, as the programs change an office without the function,
// until its upgrade puts the current form in the earlier one's place.
TEST_F(StatusChangesTest, AnOfficeWithTheEarlierFunctionChangesInOneTransactionUntilUpgraded)
{
    if (office.home() != OfficeHome::Server) {
        GTEST_SKIP() << "About the server's function";
    }
    // The earlier form, as a stand-in that writes nothing: a change that called it would be lost.
    PgTestCluster::runAsOwner(
        office.conninfo(),
        QStringLiteral("DROP FUNCTION tarnbeck_status_change; CREATE FUNCTION tarnbeck_status_change(text, text, text, "
                       "text, text, bigint, bigint, boolean, text, boolean) RETURNS boolean LANGUAGE sql AS "
                       "'SELECT true'"));
    use(StatusChangeProfile::receptionist());
    office.addPerson(QStringLiteral("Anna"));
    select(QStringLiteral("Anna"));
    changes->CollectTheInfo(QStringLiteral("Lunch"));
    EXPECT_EQ(office.person(QStringLiteral("Anna")).text(field::Situation), "Lunch");
    ASSERT_EQ(rowsOf(QStringLiteral("Anna")).size(), 1u);

    ServerStatusChange::install(*ServerOffice::of(office.folder()));
    const PgTestCluster::SqlOutcome forms =
        PgTestCluster::runAs(office.conninfo(), QStringLiteral("tarnbeck"),
                             QStringLiteral("SELECT pronargs FROM pg_proc WHERE proname = 'tarnbeck_status_change'"));
    ASSERT_TRUE(forms.ok) << forms.error.toStdString();
    EXPECT_EQ(forms.values, QStringList{QStringLiteral("11")}) << "the earlier form is gone";
    use(StatusChangeProfile::receptionist());
    changes->Check_IN();
    EXPECT_EQ(office.person(QStringLiteral("Anna")).text(field::Situation), "In");
    EXPECT_FALSE(rowsOf(QStringLiteral("Anna")).front().value(field::Time_In).isNull());
}

} // namespace
