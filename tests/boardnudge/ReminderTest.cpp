#include "boardnudge/NudgeTexts.h"
#include "boardnudge/TfrmBoardnudge.h"
#include "engine/Database.h"
#include "engine/Table.h"
#include "shared/BoardTables.h"
#include "shared/LoginNames.h"
#include "support/FakeClock.h"
#include "support/OfficeHome.h"
#include "support/ProgramOutcome.h"
#include "support/ScriptedPrompter.h"
#include "support/TempOffice.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;
using Kind = ScriptedPrompter::Kind;

namespace {

const QDateTime earlier(QDate(2026, 12, 8), QTime(16, 30));
const QDateTime now(QDate(2026, 12, 9), QTime(8, 55));

struct Step
{
    Kind kind;
    QString text; // empty: any
    bool answer;
};

struct ReminderCase
{
    const char* name;
    QString status;
    QString comments;
    std::function<void(TempOffice&)> prepare;
    QList<Step> boxes;
    QString statusAfter;
    QString commentsAfter;
    int closedRowsAfter; // rows of the person with a Time_In
    bool lastRowStamped; // the last row's Time_In is now
};

void PrintTo(const ReminderCase& c, std::ostream* out)
{
    *out << c.name;
}

void noRows(TempOffice&) {}
void openLastRow(TempOffice& o)
{
    o.addAbsence("Mary O'Hara", "Lunch", earlier.addDays(-1), earlier.addDays(-1).addSecs(3600));
    o.addAbsence("Mary O'Hara", "Gone For The Day", earlier);
}
void closedLastRow(TempOffice& o)
{
    o.addAbsence("Mary O'Hara", "Lunch", earlier.addDays(-1));
    o.addAbsence("Mary O'Hara", "Gone For The Day", earlier, earlier.addSecs(60));
}
void lastRowWithoutStatus(TempOffice& o)
{
    o.addAbsence("Mary O'Hara", QString(), earlier);
}
void otherPeoplesRows(TempOffice& o)
{
    o.addAbsence("Mary O'Hara", "Lunch", earlier);
    o.addAbsence("Mary", "Lunch", earlier.addSecs(60));
    o.addAbsence("Mary O'Hara Two", "Lunch", earlier.addSecs(120));
}

// Another tool leaves the open absence with this text in its Time_In rather than no value.
std::function<void(TempOffice&)> openRowWrittenAs(const QString& timeIn)
{
    return [timeIn](TempOffice& o) {
        openLastRow(o);
        if (o.home() == OfficeHome::Server) {
            PgTestCluster::runAsOwner(
                o.conninfo(),
                QStringLiteral("UPDATE \"EventLog\" SET \"Time_In\" = '%1' WHERE \"Time_In\" IS NULL").arg(timeIn));
            return;
        }
        QProcess sqlite3;
        sqlite3.setWorkingDirectory(o.folder());
        sqlite3.start(
            QStringLiteral("sqlite3"),
            {EventLogTable, QStringLiteral("UPDATE EventLog SET Time_In = '%1' WHERE Time_In IS NULL").arg(timeIn)});
        ASSERT_TRUE(sqlite3.waitForFinished(20000));
        ASSERT_EQ(sqlite3.exitCode(), 0) << sqlite3.readAllStandardError().toStdString();
    };
}

const QString question = nudge::signedOutQuestion(QStringLiteral("Gone For The Day"));

class ReminderTest : public ::testing::TestWithParam<ReminderCase>
{
protected:
    TempOffice office;
    ScriptedPrompter prompter;
    FakeClock clock{now};
};

TEST_P(ReminderTest, ChecksThePersonBackInOnlyAsAsked)
{
    const ReminderCase& c = GetParam();
    office.addPerson("Mary O'Hara", "MHARA", c.status, c.comments);
    office.addPerson("Someone Else", "SOMEONE", "Lunch");
    c.prepare(office);
    for (const Step& step : c.boxes) {
        prompter.expect(step.kind, step.text, step.answer);
    }

    EXPECT_EQ(runReminder({prompter, clock, [] { return QStringLiteral("mHara"); }, office.folder()}), 0);

    const Record mary = office.person("Mary O'Hara");
    EXPECT_EQ(mary.text(field::Situation), c.statusAfter);
    EXPECT_EQ(mary.text(field::Job_Site), c.commentsAfter);
    if (c.statusAfter == QLatin1String("In") && c.status != QLatin1String("In")) {
        EXPECT_EQ(mary.text(field::Back_At), "");
        EXPECT_TRUE(mary.value(field::Return_Date).isNull());
    }
    int closed = 0;
    QDateTime lastIn;
    for (const Record& row : office.logRows()) {
        if (row.text(field::Logon) == QLatin1String("Mary O'Hara")) {
            closed += row.value(field::Time_In).isNull() ? 0 : 1;
            lastIn = row.value(field::Time_In).toDateTime();
        }
        if (row.text(field::Logon) != QLatin1String("Mary O'Hara")) {
            EXPECT_TRUE(row.value(field::Time_In).isNull()) << "another person's row was touched";
        }
    }
    EXPECT_EQ(closed, c.closedRowsAfter);
    EXPECT_EQ(lastIn == now, c.lastRowStamped);
    EXPECT_EQ(office.person("Someone Else").text(field::Situation), "Lunch");
}

INSTANTIATE_TEST_SUITE_P(
    Boardnudge, ReminderTest,
    ::testing::Values(
        ReminderCase{"StatusIn", "In", "", openLastRow, {}, "In", "", 1, false},
        ReminderCase{"StatusUpperIN", "IN", "", openLastRow, {}, "IN", "", 1, false},
        ReminderCase{"StatusLowerIn", "in", "", openLastRow, {}, "in", "", 1, false},
        ReminderCase{"EmptyStatus",
                     "",
                     "",
                     noRows,
                     {{Kind::OkCancel, nudge::signedOutQuestion(QString()), true}},
                     "In",
                     "",
                     0,
                     false},
        ReminderCase{"AwayWithOpenRow",
                     "Gone For The Day",
                     "",
                     openLastRow,
                     {{Kind::OkCancel, question, true}},
                     "In",
                     "",
                     2,
                     true},
        ReminderCase{"OpenRowWithEmptyTimeIn",
                     "Gone For The Day",
                     "",
                     openRowWrittenAs(QString()),
                     {{Kind::OkCancel, question, true}},
                     "In",
                     "",
                     2,
                     true},
        ReminderCase{"OpenRowWithBlankTimeIn",
                     "Gone For The Day",
                     "",
                     openRowWrittenAs(QStringLiteral("  ")),
                     {{Kind::OkCancel, question, true}},
                     "In",
                     "",
                     2,
                     true},
        ReminderCase{"Cancel",
                     "Gone For The Day",
                     "Notes",
                     openLastRow,
                     {{Kind::OkCancel, question, false}},
                     "Gone For The Day",
                     "Notes",
                     1,
                     false},
        ReminderCase{
            "NoLogRows", "Gone For The Day", "", noRows, {{Kind::OkCancel, question, true}}, "In", "", 0, false},
        ReminderCase{"LastRowClosedOlderOpen",
                     "Gone For The Day",
                     "",
                     closedLastRow,
                     {{Kind::OkCancel, question, true}},
                     "In",
                     "",
                     1,
                     false},
        ReminderCase{"LastRowWithoutStatus",
                     "Gone For The Day",
                     "",
                     lastRowWithoutStatus,
                     {{Kind::OkCancel, question, true}},
                     "In",
                     "",
                     0,
                     false},
        ReminderCase{"OnlyThisPersonsRows",
                     "Gone For The Day",
                     "",
                     otherPeoplesRows,
                     {{Kind::OkCancel, question, true}},
                     "In",
                     "",
                     1,
                     true},
        ReminderCase{"CommentsCleared",
                     "Gone For The Day",
                     "Dentist",
                     openLastRow,
                     {{Kind::OkCancel, question, true}, {Kind::YesNo, nudge::ClearComments, true}},
                     "In",
                     "",
                     2,
                     true},
        ReminderCase{"CommentsKept",
                     "Gone For The Day",
                     "Dentist",
                     openLastRow,
                     {{Kind::OkCancel, question, true}, {Kind::YesNo, nudge::ClearComments, false}},
                     "In",
                     "Dentist",
                     2,
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

struct EndCase
{
    const char* name;
    std::function<void(TempOffice&)> prepare;
    std::function<QString()> userName;
    QString box;
};

void PrintTo(const EndCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReminderEndsTest : public ::testing::TestWithParam<EndCase>
{};

TEST_P(ReminderEndsTest, ShowsOneBoxAndWritesNothing)
{
    const EndCase& c = GetParam();
    TempOffice office;
    office.addPerson("Mary O'Hara", "MHARA", "Lunch");
    c.prepare(office);
    const QByteArray roster = [&] {
        QFile file(office.path(InOutTable));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ScriptedPrompter prompter;
    prompter.expect(Kind::Information, c.box);
    FakeClock clock{now};
    EXPECT_EQ(runReminder({prompter, clock, c.userName, office.folder()}), 1) << "the reminder could not do its work";
    EXPECT_EQ(prompter.shown().size(), 1);
    QFile file(office.path(InOutTable));
    if (file.open(QIODevice::ReadOnly)) {
        EXPECT_EQ(file.readAll(), roster);
    }
}

const auto mary = [] { return QStringLiteral("mhara"); };

INSTANTIATE_TEST_SUITE_P(
    Boardnudge, ReminderEndsTest,
    ::testing::Values(
        EndCase{"BothRepairMarkers",
                [](TempOffice& o) {
                    o.markRepair(InOutTable, "InOut1.dat");
                    o.markRepair(EventLogTable, "EventLog1.dat");
                },
                mary, nudge::LogRepairRunning},
        EndCase{"RosterRepairMarker", [](TempOffice& o) { o.markRepair(InOutTable, "INOUT1.DAT"); }, mary,
                nudge::RosterRepairRunning},
        EndCase{"RosterMissing", [](TempOffice& o) { o.remove(InOutTable); }, mary, nudge::RosterMissing},
        EndCase{"LogMissing", [](TempOffice& o) { o.remove(EventLogTable); }, mary, nudge::LogMissing},
        EndCase{"NameIndexMissing", [](TempOffice& o) { o.remove(NamesIndex); }, mary, nudge::InternalError},
        EndCase{"UnknownLogin", [](TempOffice&) {}, [] { return QStringLiteral("nobody"); }, nudge::CannotFind},
        EndCase{"NameTooLongForTheBuffer", [](TempOffice&) {}, [] { return QString(); }, nudge::CannotFind}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReminderNames, UpperCasingChangesOnlyATooZAndTrimmingTakesBlanksAndControls)
{
    EXPECT_EQ(LoginNames::upperCased(QStringLiteral("jöns.smith-2")), QStringLiteral("JöNS.SMITH-2"));
    EXPECT_EQ(LoginNames::trimmed(QStringLiteral(" \t MHARA \r\n")), QStringLiteral("MHARA"));
    EXPECT_LT(LoginNames::loggedOnUserName().size(), LoginNames::UserNameBufferSize);
}

// Runs the real reminder, unattended, in the office folder.
void runProgram(QProcess& reminder, const TempOffice& office)
{
    startUnattended(reminder, QStringLiteral(TARNBECK_BOARDNUDGE), office.folder());
    ASSERT_TRUE(reminder.waitForFinished(30000));
}

class ReminderProgramTest : public OfficeTest
{};

TEST_P(ReminderProgramTest, TheRealProgramChecksInTheUserWhoRunsIt)
{
    const QString login = LoginNames::upperCased(LoginNames::loggedOnUserName());
    ASSERT_FALSE(login.isEmpty());
    office.addPerson("Test Runner", login, "Lunch");
    office.addAbsence("Test Runner", "Lunch", earlier);

    QProcess reminder;
    runProgram(reminder, office);
    EXPECT_EQ(reminder.exitCode(), 0);
    QString expected = QStringLiteral("ok/cancel: ") + nudge::signedOutQuestion(QStringLiteral("Lunch")) + "\n";
    expected.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    EXPECT_EQ(QString::fromUtf8(reminder.readAllStandardOutput()).toStdString(), expected.toStdString());
    EXPECT_EQ(office.person("Test Runner").text(field::Situation), "In");
    EXPECT_FALSE(office.logRows().at(0).value(field::Time_In).isNull());
}

INSTANTIATE_TEST_SUITE_P(Homes, ReminderProgramTest, bothHomes, homeName);

TEST(ReminderProgram, ARosterThatCannotBeReadIsShownAndEndsTheProgramWithAFailure)
{
    TempOffice office;
    QFile roster(office.path(InOutTable));
    ASSERT_TRUE(roster.open(QIODevice::WriteOnly));
    roster.write(QByteArray(4096, '\x33'));
    roster.close();

    QProcess reminder;
    runProgram(reminder, office);
    EXPECT_EQ(reminder.exitStatus(), QProcess::NormalExit) << "the program crashed";
    QString expected = QStringLiteral("information: ") + nudge::InternalError + "\n";
    expected.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    EXPECT_EQ(QString::fromUtf8(reminder.readAllStandardOutput()).toStdString(), expected.toStdString());
    EXPECT_NE(reminder.exitCode(), 0);
}

// The server stops while the question is open: after the OK the reminder says that the server cannot
// be reached and offers to try again; once the server is back, the OK checks the person in. Given
// up instead, the person stays out and the run fails.
TEST(ReminderServer, AServerThatStoppedDuringTheQuestionIsSaidAndTriedAgainWhenBack)
{
    for (const bool tryAgain : {false, true}) {
        SCOPED_TRACE(tryAgain ? "tried again" : "given up");
        const PgTestCluster::OwnCluster cluster;
        if (!cluster.started()) {
            GTEST_SKIP() << "PostgreSQL is not installed";
        }
        const QTemporaryDir office;
        const QString folder = office.path();
        ASSERT_EQ(cluster.makeSampleOffice(folder), QString());
        const QString question = nudge::signedOutQuestion(QStringLiteral("Lunch"));
        ScriptedPrompter prompter;
        prompter.expect(Kind::OkCancel, question, true).expect(Kind::OkCancel, tryAgain);
        prompter.onShow = [&](const ScriptedPrompter::Box& box) {
            if (box.text == question) {
                cluster.halt();
            } else if (tryAgain) {
                cluster.resume();
            }
        };
        FakeClock clock{now};

        EXPECT_EQ(runReminder({prompter, clock, [] { return QStringLiteral("tbrennan"); }, folder}), tryAgain ? 0 : 1);

        ASSERT_EQ(prompter.shown().size(), 2);
        EXPECT_TRUE(prompter.shown().at(1).text.startsWith(QStringLiteral("The database server named in")) &&
                    prompter.shown().at(1).text.contains(QStringLiteral("cannot be reached")))
            << prompter.shown().at(1).text.toStdString();
        EXPECT_TRUE(prompter.shown().at(1).text.contains(QStringLiteral("try again"))) << "the question stays";
        cluster.resume();
        Database database(folder);
        Table roster(database, InOutTable);
        roster.open();
        ASSERT_TRUE(roster.locate(field::Logon, QStringLiteral("TBRENNAN")));
        EXPECT_EQ(roster.text(field::Situation), tryAgain ? "In" : "Lunch");
    }
}

} // namespace
