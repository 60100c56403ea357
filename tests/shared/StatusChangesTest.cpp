/*
 * Drives StatusChanges through the fixture to check the rules of a status change. CollectTheInfo
 * opens an absence row in the event log, or reuses one still open, and sets the roster's status,
 * Back_At and return date. Check_IN stamps the open row's time in and sets the roster back to In,
 * asking about any notes. Further tests cover the log-length warning, a change of everyone,
 * awkward names, field widths, deleting nameless rows, and a roster post retried by the next
 * refresh. A parameterised suite breaks one table and checks which boxes show, in what order, and
 * what is left; a last test fills a small disk partway through changing everyone.
 */
#include "shared/StatusChanges.h"

#include "StatusChangesFixture.h"
#include "engine/Database.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "shared/BoardTables.h"
#include "shared/BoardTexts.h"
#include "support/FakeClock.h"
#include "support/RefusedUpdates.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallDisk.h"
#include "support/TempOffice.h"

#include <QFile>
#include <gtest/gtest.h>
#include <optional>

using namespace tarnbeck;
using namespace tarnbeck::board;
using namespace tarnbeck::test;
using Kind = ScriptedPrompter::Kind;

namespace {

// The clock moves half an hour between steps. This shows that reusing an open row moves its
// Time_Out to the new change, and that checking in stamps Time_In on that same row.
TEST_F(StatusChangesTest, AnAbsenceIsOpenedReusedWhileOpenAndClosedByCheckingIn)
{
    office.addPerson(QStringLiteral("Anna"));
    select(QStringLiteral("Anna"));

    changes->CollectTheInfo(QStringLiteral("Lunch"));
    auto rows = rowsOf(QStringLiteral("Anna"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(field::Situation), "Lunch");
    EXPECT_EQ(rows[0].value(field::Time_Out).toDateTime(), clock.now());
    // A null Time_In is what marks the absence as still open.
    EXPECT_TRUE(rows[0].value(field::Time_In).isNull());
    EXPECT_EQ(roster.text(field::Situation), "Lunch");
    // An absence gets "?" in Back_At and, for "Lunch", a return date of today. The returnDateSet
    // hook sees the same date.
    EXPECT_EQ(roster.text(field::Back_At), "?");
    EXPECT_EQ(roster.value(field::Return_Date).toDate(), wednesday);
    EXPECT_EQ(shownReturnDate, wednesday);

    clock.advanceSeconds(1800);
    changes->CollectTheInfo(QStringLiteral("In Meeting"));
    rows = rowsOf(QStringLiteral("Anna"));
    ASSERT_EQ(rows.size(), 1u) << "an open absence is re-used";
    EXPECT_EQ(rows[0].text(field::Situation), "In Meeting");
    EXPECT_EQ(rows[0].value(field::Time_Out).toDateTime(), clock.now());

    clock.advanceSeconds(1800);
    // Check_IN takes "In" from the inTitle hook, empties Back_At and nulls Return_Date.
    changes->Check_IN();
    rows = rowsOf(QStringLiteral("Anna"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value(field::Time_In).toDateTime(), clock.now());
    EXPECT_EQ(roster.text(field::Situation), "In");
    EXPECT_EQ(roster.text(field::Back_At), "");
    EXPECT_TRUE(roster.value(field::Return_Date).isNull());

    // After check-in, the same person going out again gets a second row.
    changes->CollectTheInfo(QStringLiteral("Lunch"));
    EXPECT_EQ(rowsOf(QStringLiteral("Anna")).size(), 2u) << "a closed absence is never re-opened";
    // Anna has no notes, so Check_IN asked nothing and no box was shown at any step.
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(StatusChangesTest, CheckingInAsksWhetherToClearNotesEveryTime)
{
    // Each pass adds a new person who has notes, sends them out and checks them in. The scripted
    // answer, Yes in the first pass and No in the second, decides whether the roster's Job_Site is
    // emptied.
    for (const bool clear : {true, false}) {
        SCOPED_TRACE(clear ? "Yes" : "No");
        const QString name = clear ? QStringLiteral("Yes Person") : QStringLiteral("No Person");
        office.addPerson(name, QString(), QStringLiteral("In"), QStringLiteral("Dentist at 3"));
        select(name);
        changes->CollectTheInfo(QStringLiteral("Medical / Sick"));
        // The answer is scripted before the call that asks for it.
        prompter.expect(Kind::YesNo, notesQuestion, clear);
        changes->Check_IN();
        EXPECT_EQ(roster.text(field::Job_Site), clear ? QString() : QStringLiteral("Dentist at 3"));
        EXPECT_EQ(roster.text(field::Situation), "In");
    }

    // Already in: checking in again moves the time in and asks again.
    const QDateTime firstIn = rowsOf(QStringLiteral("No Person"))[0].value(field::Time_In).toDateTime();
    // "No Person" is still selected and already In. Checking in again moves Time_In on the same
    // closed row by the clock's 600 seconds and asks the question again.
    clock.advanceSeconds(600);
    prompter.expect(Kind::YesNo, notesQuestion, false);
    changes->Check_IN();
    EXPECT_EQ(rowsOf(QStringLiteral("No Person"))[0].value(field::Time_In).toDateTime(), firstIn.addSecs(600));
    // Every scripted box was used, so the question came in each of the three check-ins.
    EXPECT_TRUE(prompter.scriptDone());
}

// Each case sets the clock to 16:00 on its day and applies a title. Gone for the day returns the
// next weekday: Friday and Saturday give Monday, and Wednesday gives Thursday. Any other title
// returns today. The receptionist recognises GoneForTheDay only as written, so "GONE FOR THE DAY"
// returns Friday. The individual user also matches it in capitals and returns Monday.
TEST_F(StatusChangesTest, ReturnDatesFollowTheDayAndTheProgramsWayOfReadingTheTitle)
{
    struct Case
    {
        QDate today;
        bool individual;
        QString title;
        QDate expected;
    };
    const QDate friday(2026, 12, 11);
    const QDate saturday(2026, 12, 12);
    const QDate monday(2026, 12, 14);
    const QList<Case> cases = {
        {friday, false, GoneForTheDay, monday},
        {saturday, false, GoneForTheDay, monday},
        {wednesday, false, GoneForTheDay, wednesday.addDays(1)},
        {friday, false, QStringLiteral("Vacation"), friday},
        {friday, false, QStringLiteral("GONE FOR THE DAY"), friday},
        {friday, true, QStringLiteral("GONE FOR THE DAY"), monday},
    };
    office.addPerson(QStringLiteral("Anna"));
    select(QStringLiteral("Anna"));
    // One person is changed case after case, and use() swaps the profile before each case.
    for (const Case& c : cases) {
        SCOPED_TRACE((c.today.toString() + " " + c.title).toStdString());
        use(c.individual ? StatusChangeProfile::individualUser() : StatusChangeProfile::receptionist());
        clock.set(QDateTime(c.today, QTime(16, 0)));
        changes->CollectTheInfo(c.title);
        EXPECT_EQ(roster.value(field::Return_Date).toDate(), c.expected);
        EXPECT_EQ(roster.text(field::Situation), c.title);
    }
}

// 14,999 filler rows plus Anna's make exactly 15,000 rows, the most that brings no warning. Ben's
// row is the 15,001st, so the Information box shows, and his change still goes through.
TEST_F(StatusChangesTest, TheLogWarnsAbove15000RowsButNotDuringAChangeOfEveryone)
{
    fillLog(14999);
    office.addPerson(QStringLiteral("Anna"));
    office.addPerson(QStringLiteral("Ben"));
    office.addPerson(QStringLiteral("Cleo"), QString(), QStringLiteral("In"), QStringLiteral("Notes"));

    select(QStringLiteral("Anna"));
    changes->CollectTheInfo(QStringLiteral("Lunch")); // the 15,000th row: no warning
    EXPECT_TRUE(prompter.shown().isEmpty());

    select(QStringLiteral("Ben"));
    prompter.expect(Kind::Information, logTooLongWarning());
    changes->CollectTheInfo(QStringLiteral("Lunch")); // the 15,001st
    EXPECT_EQ(roster.text(field::Situation), "Lunch");

    // During a change of everyone, Back_At stays empty, the return date is still today, no notes
    // question comes, and no log warning shows even though the log is over the limit. shown()
    // therefore holds only Ben's warning.
    changes->setBulkChange(true);
    select(QStringLiteral("Cleo"));
    changes->CollectTheInfo(QStringLiteral("Other"));
    EXPECT_EQ(roster.text(field::Back_At), "") << "no \"?\" while everyone is changed";
    EXPECT_EQ(roster.value(field::Return_Date).toDate(), wednesday);
    changes->Check_IN();
    EXPECT_EQ(roster.text(field::Job_Site), "Notes") << "no question about the notes";
    EXPECT_EQ(prompter.shown().size(), 1);

    changes->setBulkChange(false);
    select(QStringLiteral("Anna"));
    // With her absence closed, PostNewRecord appends a fresh row. Outside a change of everyone the
    // log is still over the limit, so the warning shows again.
    changes->Check_IN(); // a server refuses a second open absence
    prompter.expect(Kind::Information, logTooLongWarning());
    changes->PostNewRecord(QStringLiteral("Vacation"));
}

// Row numbers are never given twice, so a log emptied after its numbers passed the limit is counted
// again, and holds too few rows to warn of.
TEST_F(StatusChangesTest, ALogWhoseRowsWereDeletedWarnsByItsRowsNotItsNumbers)
{
    // The limit plus one rows are written and then all deleted. The next row's id is above the
    // limit while the log holds only that one row. No box means the count of rows is compared, not
    // the id.
    fillLog(LogRowWarningLimit + 1);
    lookup.deleteAll();
    office.addPerson(QStringLiteral("Anna"));
    select(QStringLiteral("Anna"));
    changes->CollectTheInfo(QStringLiteral("Lunch"));
    EXPECT_TRUE(prompter.shown().isEmpty());
    ASSERT_EQ(office.logRows().size(), 1u);
    EXPECT_GT(office.logRows().front().id(), LogRowWarningLimit);
}

TEST_F(StatusChangesTest, NamesReachTheLogAsValuesWhateverTheyHold)
{
    // Anna's hour-old open Vacation row must stay as it is while the other names' rows are written
    // and closed.
    const QDateTime earlier = clock.now().addSecs(-3600);
    office.addPerson(QStringLiteral("Anna"));
    office.addAbsence(QStringLiteral("Anna"), QStringLiteral("Vacation"), earlier);
    // One name is the log's own field name, Logon, and two hold double or single quotes. Each must
    // find only its own row.
    for (const QString& name :
         {QStringLiteral("Logon"), QStringLiteral("Eve \"Evie\" Stone"), QStringLiteral("Dev O'Brien")}) {
        SCOPED_TRACE(name.toStdString());
        office.addPerson(name);
        select(name);
        changes->CollectTheInfo(QStringLiteral("Lunch"));
        // A second change reuses the open row, which shows that the lookup found it by that name.
        changes->CollectTheInfo(QStringLiteral("In Meeting"));
        auto rows = rowsOf(name);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].text(field::Situation), "In Meeting");
        changes->Check_IN();
        EXPECT_FALSE(rowsOf(name)[0].value(field::Time_In).isNull());
    }
    // Anna's row is checked last. Never matched by the other names, it keeps its time out and
    // stays open.
    const auto anna = rowsOf(QStringLiteral("Anna"));
    ASSERT_EQ(anna.size(), 1u);
    EXPECT_EQ(anna[0].text(field::Situation), "Vacation");
    EXPECT_EQ(anna[0].value(field::Time_Out).toDateTime(), earlier);
    EXPECT_TRUE(anna[0].value(field::Time_In).isNull());
}

TEST_F(StatusChangesTest, NamesAndNotesAreCutToTheirWidthsInTheLog)
{
    // The roster holds the first 25 characters of the 29-character name, so select and rowsOf use
    // longName.left(25). The log's Job_Site takes 35 of the 100 note characters, while the roster
    // keeps all 100.
    const QString longName = QStringLiteral("Maximiliana Featherstonehaugh"); // 29 characters
    const QString notes = QString(100, QLatin1Char('x'));
    office.addPerson(longName, QString(), QStringLiteral("In"), notes);
    select(longName.left(25));
    changes->CollectTheInfo(QStringLiteral("At Job Site"));
    const auto rows = rowsOf(longName.left(25));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(field::Job_Site), notes.left(35));
    EXPECT_EQ(roster.text(field::Job_Site), notes);
}

// After the rename, the open Lunch row still carries "Anna", so "Anna Berg" matches nothing and
// opens a second row. Each name then has exactly one row.
TEST_F(StatusChangesTest, ARenamedPersonNoLongerFindsTheirRows)
{
    office.addPerson(QStringLiteral("Anna"));
    select(QStringLiteral("Anna"));
    changes->CollectTheInfo(QStringLiteral("Lunch"));
    roster.edit();
    roster.setValue(field::EmpName, QStringLiteral("Anna Berg"));
    roster.post();
    changes->CollectTheInfo(QStringLiteral("In Meeting"));
    EXPECT_EQ(rowsOf(QStringLiteral("Anna")).size(), 1u);
    EXPECT_EQ(rowsOf(QStringLiteral("Anna Berg")).size(), 1u);
}

// Both nameless rows go, whatever their Situation. The named row stays.
TEST_F(StatusChangesTest, DeleteBlankLogsRemovesOnlyNamelessRows)
{
    office.addAbsence(QStringLiteral("Anna"), QStringLiteral("Lunch"), clock.now());
    office.addAbsence(QString(), QStringLiteral("Lunch"), clock.now());
    office.addAbsence(QString(), QStringLiteral("Other"), clock.now());
    changes->DeleteBlankLogs();
    const auto rows = office.logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(field::Logon), "Anna");
}

// The individual user's program knows no change of everyone and deletes no log rows.
TEST_F(StatusChangesTest, TheIndividualProfileAlwaysSetsTheReturnTimeAsksAboutNotesAndKeepsBlankRows)
{
    // With the individual profile, setBulkChange(true) changes nothing. Back_At still gets "?",
    // the lower-case gone-for-the-day title still returns the next day, the notes question is
    // still asked, and DeleteBlankLogs keeps yesterday's nameless row. That leaves it and Anna's
    // row.
    use(StatusChangeProfile::individualUser());
    office.addPerson(QStringLiteral("Anna"), QString(), QStringLiteral("In"), QStringLiteral("Notes"));
    office.addAbsence(QString(), QStringLiteral("Lunch"), clock.now().addDays(-1));
    select(QStringLiteral("Anna"));
    changes->setBulkChange(true);

    changes->CollectTheInfo(QStringLiteral("gone for the day"));
    EXPECT_EQ(roster.text(field::Back_At), "?");
    EXPECT_EQ(shownReturnDate, wednesday.addDays(1));
    prompter.expect(Kind::YesNo, notesQuestion, false);
    changes->Check_IN();
    changes->DeleteBlankLogs();

    EXPECT_EQ(office.logRows().size(), 2u);
}

// On a folder office, refusing updates to InOut makes the roster post fail while the log write
// succeeds. The roster stays in Edit, and the next refresh posts what was held.
TEST_F(StatusChangesTest, ARosterPostThatFailsForAMomentIsPostedByTheNextRefresh)
{
    if (office.home() == OfficeHome::Server) {
        GTEST_SKIP() << "On a server the roster's write goes with the log's: a failed one keeps nothing";
    }
    office.addPerson(QStringLiteral("Anna"), QString(), QStringLiteral("In"));
    select(QStringLiteral("Anna"));
    {
        RefusedUpdates held(office, InOutTable, QStringLiteral("InOut"));
        // For an absence: the failure text, the repair advice, then an error box.
        prompter.expect(Kind::Information);
        prompter.expect(Kind::Information);
        prompter.expect(Kind::Error);
        changes->CollectTheInfo(QStringLiteral("Lunch"));
        // office.person reads the stored roster, which still says In until the refresh.
        EXPECT_EQ(office.person(QStringLiteral("Anna")).text(field::Situation), "In");
    }
    // The refresh posts the held change, storing Lunch and "?".
    roster.refresh();
    Record anna = office.person(QStringLiteral("Anna"));
    EXPECT_EQ(anna.text(field::Situation), "Lunch");
    EXPECT_EQ(anna.text(field::Back_At), "?");
    ASSERT_EQ(rowsOf(QStringLiteral("Anna")).size(), 1u);

    {
        RefusedUpdates held(office, InOutTable, QStringLiteral("InOut"));
        // For a check-in only two boxes show, with no error. The log's row is closed at once,
        // while the roster keeps Lunch until the refresh.
        prompter.expect(Kind::Information);
        prompter.expect(Kind::Information);
        changes->Check_IN();
        EXPECT_EQ(office.person(QStringLiteral("Anna")).text(field::Situation), "Lunch");
    }
    roster.refresh();
    anna = office.person(QStringLiteral("Anna"));
    EXPECT_EQ(anna.text(field::Situation), "In");
    EXPECT_TRUE(anna.value(field::Return_Date).isNull());
    EXPECT_FALSE(rowsOf(QStringLiteral("Anna")).front().value(field::Time_In).isNull()) << "the absence is closed";
}

// One way a change can fail: the profile, the broken file, whether the person was already away,
// which change is made, the boxes expected, and what must be left afterwards.
struct FailureCase
{
    const char* name;
    bool individual;
    const char* unwritable; // the table made read-only (or not a table, when it starts with '!')
    bool awayFirst;         // the person is out with an open absence before the change
    bool checkIn;           // the change is Check_IN (else CollectTheInfo "Lunch")
    QList<Kind> boxes;
    // Member pointer to the profile text the first box must show, read through profile.*firstText.
    QString StatusChangeProfile::*firstText;
    const char* rosterStatus; // afterwards
    // Count of Anna's log rows with a null Time_In. It is not checked when the log is not a table.
    int openRows;             // afterwards
    // How many times the afterRosterPostFailed hook must have fired.
    int refreshSwitchedOn;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class StatusChangeFailuresTest : public StatusChangesTest, public ::testing::WithParamInterface<FailureCase>
{};

TEST_P(StatusChangeFailuresTest, ReportInOrderAndLeaveWhatTheyMust)
{
    const FailureCase& c = GetParam();
    const StatusChangeProfile profile =
        c.individual ? StatusChangeProfile::individualUser() : StatusChangeProfile::receptionist();
    use(profile);
    office.addPerson(QStringLiteral("Anna"));
    select(QStringLiteral("Anna"));
    if (c.awayFirst) {
        // A Vacation absence is opened while the files are still writable, so the change below has
        // an open row to rewrite or close.
        changes->CollectTheInfo(QStringLiteral("Vacation"));
    }
    // A leading '!' means the file is overwritten with 4096 bytes so it is no table. Otherwise the
    // file is made read-only for its owner and group, which cannot be done on a server office, so
    // that case is skipped there.
    const QString file = QString::fromUtf8(c.unwritable).remove(QLatin1Char('!'));
    if (c.unwritable[0] == '!') {
        QFile garbage(office.path(file));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, '\x5a'));
    } else {
        SKIP_ON_A_SERVER_OFFICE(office); // file permissions
        ASSERT_TRUE(QFile::setPermissions(office.path(file), QFile::ReadOwner | QFile::ReadGroup));
    }
    // The program meets the file as it is when it next opens it.
    roster.close();
    // Both are closed so that their next open meets the broken file. select then reopens the
    // roster.
    lookup.close();
    select(QStringLiteral("Anna"));
    // One box of each listed kind is scripted, in order. No texts are given, so the texts shown
    // are read back afterwards.
    for (const Kind kind : c.boxes) {
        prompter.expect(kind);
    }

    if (c.checkIn) {
        changes->Check_IN();
    } else {
        changes->CollectTheInfo(QStringLiteral("Lunch"));
    }

    const QStringList texts = prompter.texts();
    ASSERT_EQ(texts.size(), c.boxes.size());
    EXPECT_EQ(texts.first(), profile.*c.firstText);
    // The repair advice is checked only when the second box is Information. The individual user's
    // log failure shows Information then Error, so it has no advice to check.
    const bool adviceExpected = c.boxes.size() > 1 && c.boxes.at(1) == Kind::Information;
    if (adviceExpected) {
        EXPECT_EQ(texts.at(1), repairAdvice());
    }
    // Every failure path brings the normal cursor back at least once.
    EXPECT_GE(cursorRestored, 1);
    EXPECT_EQ(refreshSwitchedOn, c.refreshSwitchedOn);
    // The roster stays in Edit exactly when InOut.dat was the broken file.
    EXPECT_EQ(roster.state() == Table::State::Edit, file == InOutTable)
        << "a failed roster post stays pending, for the next refresh to post";
    EXPECT_EQ(office.person(QStringLiteral("Anna")).text(field::Situation), c.rosterStatus);
    // Open rows can be counted only when the log is still readable as a table.
    if (c.unwritable[0] != '!') {
        int open = 0;
        for (const Record& row : rowsOf(QStringLiteral("Anna"))) {
            open += row.value(field::Time_In).isNull() ? 1 : 0;
        }
        EXPECT_EQ(open, c.openRows);
    }
}

// Member pointers for the first-text column of the table below.
const auto postNewFailed = &StatusChangeProfile::postNewFailed;
const auto collectFailed = &StatusChangeProfile::collectFailed;
const auto updateFailed = &StatusChangeProfile::updateInOutFailed;
const auto checkInLogFailed = &StatusChangeProfile::checkInLogFailed;
const auto checkInRosterFailed = &StatusChangeProfile::checkInRosterFailed;

using K = Kind;
// Fields in order: name, individual user, broken file, away first, check-in, boxes, first text,
// roster status after, open rows after, refresh switch-ons. Rewriting an open Vacation row on a
// read-only log fails as a collect failure, leaving Vacation and its one open row. A log that is
// not a table fails while collecting, before any append.
INSTANTIATE_TEST_SUITE_P(
    Failures, StatusChangeFailuresTest,
    ::testing::Values(
        // The log leads: a failed append leaves the roster as it was.
        FailureCase{"LogReadOnly",
                    false,
                    "EventLog.dat",
                    false,
                    false,
                    {K::Information, K::Information, K::Error},
                    postNewFailed,
                    "In",
                    0,
                    0},
        FailureCase{"LogReadOnlyIndividual",
                    true,
                    "EventLog.dat",
                    false,
                    false,
                    {K::Information, K::Error},
                    postNewFailed,
                    "In",
                    0,
                    0},
        FailureCase{"RewriteOnReadOnlyLog",
                    false,
                    "EventLog.dat",
                    true,
                    false,
                    {K::Information, K::Information, K::Error},
                    collectFailed,
                    "Vacation",
                    1,
                    0},
        FailureCase{"LogNotATable",
                    false,
                    "!EventLog.dat",
                    false,
                    false,
                    {K::Information, K::Information, K::Error},
                    collectFailed,
                    "In",
                    0,
                    0},
        // A failed roster post after the log was written: the log row stays, the refresh comes back on.
        FailureCase{"RosterReadOnly",
                    false,
                    "InOut.dat",
                    false,
                    false,
                    {K::Information, K::Information, K::Error},
                    updateFailed,
                    "In",
                    1,
                    1},
        FailureCase{"RosterReadOnlyIndividual",
                    true,
                    "InOut.dat",
                    false,
                    false,
                    {K::Information, K::Information, K::Error},
                    updateFailed,
                    "In",
                    1,
                    1},
        // Checking in: a failed log stamp still lets the roster change to In, and the other way round.
        FailureCase{"CheckInLogReadOnly",
                    false,
                    "EventLog.dat",
                    true,
                    true,
                    {K::Information, K::Information},
                    checkInLogFailed,
                    "In",
                    1,
                    0},
        FailureCase{"CheckInRosterReadOnly",
                    false,
                    "InOut.dat",
                    true,
                    true,
                    {K::Information, K::Information},
                    checkInRosterFailed,
                    "Vacation",
                    0,
                    0},
        FailureCase{"CheckInRosterReadOnlyIndividual",
                    true,
                    "InOut.dat",
                    true,
                    true,
                    {K::Information, K::Information},
                    checkInRosterFailed,
                    "Vacation",
                    0,
                    0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Ten people are made in an office on a small mounted disk. The hook given to changeEveryone runs
// before each person and fills the disk before the fourth. So three people change, the fourth
// fails, nobody after is tried, and one box reports 3 of 10.
TEST(ChangeOfEveryoneTest, StopsAtTheFirstFailureWithOneBoxThatSaysTheDiskIsFullAndHowManyChanged)
{
    SmallDisk disk;
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.whyNot().toStdString();
    }
    // optional lets the office be built inside the scope below and still outlive it.
    std::optional<TempOffice> office;
    {
        const TemporaryFoldersOn onTheSmallDisk(disk);
        office.emplace(OfficeHome::Folder);
    }
    for (int i = 0; i < 10; ++i) {
        // Names are zero-padded to two digits, Person 00 to Person 09.
        office->addPerson(QStringLiteral("Person %1").arg(i, 2, 10, QLatin1Char('0')));
    }
    Database database(office->folder());
    Table roster(database, InOutTable);
    Table log(database, EventLogTable);
    Query lookup(database, EventLogTable);
    roster.setIndexName(NamesIndex);
    log.setIndexName(LogonIndex);
    ScriptedPrompter prompter;
    FakeClock clock(QDateTime(wednesday, QTime(10, 0)));
    StatusChangeHooks hooks;
    hooks.inTitle = [] { return QStringLiteral("In"); };
    StatusChanges changes(roster, log, lookup, prompter, clock, StatusChangeProfile::receptionist(), hooks);
    roster.open();

    int started = 0;
    const auto fillTheDiskBeforeTheFourth = [&] {
        if (++started == 4) {
            EXPECT_TRUE(disk.fill());
        }
    };
    prompter.expect(Kind::Information, everyoneStopped(3, 10, true, QString()));
    // changeEveryone returns how many were changed. The expected box is built from those 3, the 10
    // in all, and true for the disk-full case.
    EXPECT_EQ(changes.changeEveryone(QStringLiteral("In"), GoneForTheDay, fillTheDiskBeforeTheFourth), 3);
    EXPECT_TRUE(prompter.scriptDone());
    EXPECT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(started, 4) << "nobody is tried after the first failure";
    int gone = 0;
    for (const Record& person : office->people()) {
        gone += person.text(field::Situation) == GoneForTheDay ? 1 : 0;
    }
    EXPECT_EQ(gone, 3);
    // One log row per person changed, and none for the fourth.
    EXPECT_EQ(office->logRows().size(), 3u) << "the fourth person's absence was not half written";
}

} // namespace
