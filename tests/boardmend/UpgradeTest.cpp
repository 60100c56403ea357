/*
 * Exercises boardmend's upgrade window on a temporary office. Each test lays earlier tables or
 * loose files in the office folder, scripts the one message the window is expected to show through
 * the prompter, presses SpeedButton1, and checks the roster, titles, history, web links, remaining
 * files and progress bars. Earlier tables are built in a scratch office with the engine and then
 * copied in, so they carry the same file format the engine writes. The fixture counts calls of the
 * window's end callback in ended, which shows whether the window asked the program to end.
 */
#include "boardmend/MendTexts.h"
#include "boardmend/TfrmUpgrade.h"
#include "engine/Database.h"
#include "engine/OfficePresence.h"
#include "engine/Table.h"
#include "shared/BoardTables.h"
#include "shared/BoardTexts.h"
#include "shared/WebLinks.h"
#include "support/ScriptedPrompter.h"
#include "support/TempOffice.h"
#include "support/Worker.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSysInfo>
#include <functional>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;
using Kind = ScriptedPrompter::Kind;

namespace {

// One row of an earlier roster; an invalid returnDate such as QDate() leaves Return_Date null,
// which the first test checks for Bram.
struct EarlierPerson
{
    QString name;
    QString logon;
    QString phone;
    QDate returnDate;
};

// The files a repair sets aside are files of the folder on either home: they are written in a
// scratch folder office and copied in.
void setAside(const TempOffice& scratch, const QString& folder, const QString& fileName)
{
    // An ASSERT in a void helper returns only from the helper, so a failed copy fails the test
    // without stopping the caller.
    ASSERT_TRUE(QFile::copy(scratch.path(fileName), folder + QLatin1Char('/') + fileName));
}

// An earlier roster under another name, with 8 fields or (without Cell_Phone) 7.
void writeRoster(const QString& folder, const QString& fileName, bool withPhone, const QList<EarlierPerson>& people)
{
    // Built from the current roster definition so the field names match. Clearing
    // uniqueWhenNotEmpty lets an earlier roster hold duplicate log-on names, which the test at 575
    // needs with two rows of logon SAME.
    TableDefinition definition = inOutDefinition();
    definition.fileName = fileName;
    definition.uniqueWhenNotEmpty.clear();
    if (!withPhone) {
        // Cell_Phone is the last field, so dropping it gives the 7-field roster, and the loop
        // below then never sets a phone.
        definition.fields.removeLast();
    }
    const TempOffice scratch(OfficeHome::Folder);
    {
        Database database(scratch.folder());
        database.createTable(definition);
        Table roster(database, fileName);
        roster.open();
        for (const EarlierPerson& person : people) {
            roster.append();
            roster.setValue(field::EmpName, person.name);
            roster.setValue(field::Logon, person.logon);
            // Every row gets the same Situation, Back_At and AM_PM; the seven-field test checks
            // that AM_PM "Sales" survives the copy.
            roster.setValue(field::Situation, QStringLiteral("Lunch"));
            roster.setValue(field::Back_At, QStringLiteral("1:00 pm"));
            roster.setValue(field::Job_Site, QStringLiteral("Notes of ") + person.name);
            roster.setValue(field::AM_PM, QStringLiteral("Sales"));
            roster.setValue(field::Return_Date, person.returnDate);
            if (withPhone) {
                roster.setValue(field::Cell_Phone, person.phone);
            }
            roster.post();
        }
    }
    setAside(scratch, folder, fileName);
}

void writeTitles(const QString& folder, const QString& fileName, const QStringList& titles)
{
    TableDefinition definition = choicesDefinition();
    definition.fileName = fileName;
    const TempOffice scratch(OfficeHome::Folder);
    {
        Database database(scratch.folder());
        database.createTable(definition);
        Table choices(database, fileName);
        choices.open();
        for (int i = 0; i < titles.size(); ++i) {
            choices.append();
            // Event numbers follow list order from 1: {"Here", "Lunch"} gives 1 Here and 2 Lunch,
            // which titles() must read back in that order.
            choices.setValue(field::EventNumber, i + 1);
            choices.setValue(field::EventName, titles.at(i));
            choices.post();
        }
    }
    setAside(scratch, folder, fileName);
}

// Writes one byte; only the file's name matters where it is used, as a loose file or a lock file.
void touch(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
}

// Ada has a phone and a return date, Bram has neither, so one copy checks both filled and empty
// fields.
const QList<EarlierPerson> twoPeople = {{"Ada Lovelace", "ALOVELACE", "555-0001", QDate(2026, 12, 1)},
                                        {"Bram Stoker", "BSTOKER", "555-0002", QDate()}};

class UpgradeTest : public ::testing::Test
{
protected:
    // Before each test the office holds one person, "Current Person" with logon CURRENT; a roster
    // size of 1 afterwards shows the upgrade left the roster untouched.
    void SetUp() override
    {
        office.addPerson("Current Person", "CURRENT");
        window = std::make_unique<TfrmUpgrade>(prompter, office.folder(), [this] { ++ended; });
    }

    // Sorted by name so it can be compared with the sorted list from officeFilesAnd.
    QStringList files() const { return QDir(office.folder()).entryList(QDir::Files, QDir::Name); }

    // An empty history log set aside under this name, as a repair leaves the office's own.
    void setAsideEmptyLog(const QString& name) const
    {
        // Copies the blank office's own history table under the given name, so the set-aside log
        // is a valid, empty table.
        const TempOffice blank(OfficeHome::Folder);
        ASSERT_TRUE(QFile::copy(blank.path(EventLogTable), blank.path(name)));
        setAside(blank, office.folder(), name);
    }

    // The files of the folder after an upgrade: the office's own and these.
    QStringList officeFilesAnd(QStringList others) const
    {
        // A server office keeps only Office.server in the folder; a folder office keeps its table
        // and index files. Sorting matches the order files() returns.
        if (office.home() == OfficeHome::Server) {
            others << QStringLiteral("Office.server");
        } else {
            others << QStringList{"BackAt.dat", "Choices.dat", "EventLog.dat", "EventLog.id",  "EventLog.inr",
                                  "InOut.dat",  "Inidx.ind",   "Logonidx.ind", "Namesidx.ind", "Outidx.ind"};
        }
        others.sort();
        return others;
    }
    QStringList titles() const
    {
        Database database(office.folder());
        Table choices(database, ChoicesTable);
        choices.open();
        QStringList result;
        for (const Record& row : choices.readAll()) {
            result << row.text(field::EventName);
        }
        return result;
    }

    TempOffice office;
    ScriptedPrompter prompter;
    // Each call of the end callback adds one; 0 means the window stayed, 1 that it asked the
    // program to end.
    int ended = 0;
    std::unique_ptr<TfrmUpgrade> window;
};

// Every file of the "1" repair set must be deleted whatever the case of its name, while
// NewOutIn.dat and Unrelated1.txt, which are not of that set, stay.
TEST_F(UpgradeTest, TheRepairSetIsCopiedAndItsFilesDeletedWhateverTheirCase)
{
    writeRoster(office.folder(), "InOut1.dat", true, twoPeople);
    writeTitles(office.folder(), "Choices1.dat", {"Here", "Lunch"});
    for (const char* name : {"inout1.mmo", "LogonIdx1.ind", "INIDX1.IND", "outidx1.ind", "NamesIdx1.ind",
                             "EventLog1.id", "EVENTLOG1.INR", "NewOutIn.dat", "Unrelated1.txt"}) {
        touch(office.path(name));
    }
    setAsideEmptyLog("EventLog1.dat");
    // The only message expected is the completion notice; any other prompt fails the script.
    prompter.expect(Kind::Information, mend::Complete);

    window->SpeedButton1Click();

    const auto people = office.people();
    ASSERT_EQ(people.size(), 2u);
    EXPECT_EQ(people[0].text(field::EmpName), "Ada Lovelace");
    EXPECT_EQ(people[0].text(field::Cell_Phone), "555-0001");
    EXPECT_EQ(people[0].value(field::Return_Date).toDate(), QDate(2026, 12, 1));
    EXPECT_EQ(people[0].text(field::Job_Site), "Notes of Ada Lovelace");
    EXPECT_TRUE(people[1].value(field::Return_Date).isNull());
    EXPECT_EQ(titles(), (QStringList{"Here", "Lunch"}));
    EXPECT_EQ(files(), officeFilesAnd({"NewOutIn.dat", "Unrelated1.txt"}));
    EXPECT_FALSE(window->Image1->isHidden());
    EXPECT_FALSE(window->Image3->isHidden());
    EXPECT_FALSE(window->Image4->isHidden());
    // The maximum equals the number of roster rows copied: 2 here, and 0 for the empty roster at
    // 514.
    EXPECT_EQ(window->ProgressBar1->maximum(), 2);
    EXPECT_EQ(window->ProgressBar3->value(), 8000);
    EXPECT_EQ(ended, 0);
}

// Without a Choices1 table the titles stay the built-in ones, and a roster lacking Cell_Phone
// leaves every phone empty.
TEST_F(UpgradeTest, ASevenFieldRosterLeavesPhonesEmptyAndTitlesStayWithoutAnEarlierTitlesTable)
{
    writeRoster(office.folder(), "InOut1.dat", false, twoPeople);
    prompter.expect(Kind::Information, mend::Complete);
    window->SpeedButton1Click();
    for (const Record& person : office.people()) {
        EXPECT_EQ(person.text(field::Cell_Phone), "");
        EXPECT_EQ(person.text(field::AM_PM), "Sales");
    }
    EXPECT_EQ(titles(), builtInTitles());
}

// After the copy, a person link is kept only if its log-on name still belongs to the same person:
// Bram's stays, Current Person's link dies, and Nia's dies because ALOVELACE now belongs to Ada.
TEST_F(UpgradeTest, TheLinksOfPeopleTheCopiedRosterNoLongerHoldsOrGivesToAnotherEnd)
{
    office.addPerson("Bram Stoker", "BSTOKER");
    office.addPerson("Nia Newcomer", "ALOVELACE"); // the earlier roster gives her log-on name to Ada
    QString current;
    QString bram;
    QString nia;
    {
        Database database(office.folder());
        current = WebLinks::issue(database, WebLinks::Kind::Person, "CURRENT", QDateTime::currentDateTime());
        bram = WebLinks::issue(database, WebLinks::Kind::Person, "BSTOKER", QDateTime::currentDateTime());
        nia = WebLinks::issue(database, WebLinks::Kind::Person, "ALOVELACE", QDateTime::currentDateTime());
    }
    writeRoster(office.folder(), "InOut1.dat", true, twoPeople); // Bram, but not the current person
    prompter.expect(Kind::Information, mend::Complete);
    window->SpeedButton1Click();

    Database database(office.folder());
    EXPECT_EQ(WebLinks::holder(database, WebLinks::Kind::Person, current), std::nullopt)
        << "back on the roster under that log-on name, the person would otherwise find the old link alive";
    EXPECT_EQ(WebLinks::holder(database, WebLinks::Kind::Person, nia), std::nullopt)
        << "the link made for Nia must never act for Ada";
    EXPECT_EQ(WebLinks::holder(database, WebLinks::Kind::Person, bram), QStringLiteral("BSTOKER"));
}

TEST_F(UpgradeTest, AnEmptyEarlierRosterEmptiesTheRoster)
{
    // The upper-case name must still be found; an empty earlier roster empties the roster and its
    // file is deleted.
    writeRoster(office.folder(), "INOUT1.DAT", true, {});
    prompter.expect(Kind::Information, mend::Complete);
    window->SpeedButton1Click();
    EXPECT_TRUE(office.people().empty());
    EXPECT_EQ(window->ProgressBar1->maximum(), 0);
    EXPECT_FALSE(QFile::exists(office.path("INOUT1.DAT")));
}

// The older set, named New*, gives a roster and titles, but its history is not copied: the
// office's own single log row remains and the row in NewEventLog.dat does not arrive.
TEST_F(UpgradeTest, TheOldVersionSetCopiesRosterAndTitlesButNoHistory)
{
    writeRoster(office.folder(), "NewOutIn.dat", false, twoPeople);
    writeTitles(office.folder(), "NewChoices.dat", {"Present", "Away"});
    setAsideEmptyLog("NewEventLog.dat");
    office.addAbsence("Old Person", "Lunch", QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
    {
        Database database(office.folder());
        Table oldLog(database, "NewEventLog.dat");
        oldLog.open();
        oldLog.append();
        oldLog.setValue(field::Logon, QStringLiteral("Ada Lovelace"));
        oldLog.post();
    }
    for (const char* name : {"idxEmpName.ind", "idxLogon.ind", "idxTimeIn.ind", "idxTimeOut.ind"}) {
        touch(office.path(name));
    }
    prompter.expect(Kind::Information, mend::Complete);
    window->SpeedButton1Click();
    EXPECT_EQ(office.people().size(), 2u);
    EXPECT_EQ(titles(), (QStringList{"Present", "Away"}));
    ASSERT_EQ(office.logRows().size(), 1u);
    EXPECT_EQ(office.logRows()[0].text(field::Logon), "Old Person");
    for (const char* name : {"NewOutIn.dat", "NewEventLog.dat", "NewChoices.dat", "idxEmpName.ind", "idxLogon.ind",
                             "idxTimeIn.ind", "idxTimeOut.ind"}) {
        EXPECT_FALSE(QFile::exists(office.path(name))) << name;
    }
    EXPECT_EQ(window->ProgressBar4->value(), 100);
}

// With no earlier set the window warns and stays (ended 0), and a second press after a roster
// appears upgrades normally.
TEST_F(UpgradeTest, WithoutAnEarlierSetItWarnsAndTheButtonCanBePressedAgain)
{
    prompter.expect(Kind::Warning, mend::NothingToUpgrade);
    window->SpeedButton1Click();
    EXPECT_EQ(ended, 0);
    writeRoster(office.folder(), "NewOutIn.dat", true, twoPeople);
    prompter.expect(Kind::Information, mend::Complete);
    window->SpeedButton1Click();
    EXPECT_EQ(office.people().size(), 2u);
}

TEST_F(UpgradeTest, AnEarlierFileThatIsNotATableIsReportedAndNothingIsDeleted)
{
    // The file is overwritten with 4096 bytes that do not form a table; the error names it, and
    // neither it nor INOUT1.MMO is deleted.
    touch(office.path("InOut1.dat"));
    QFile garbage(office.path("InOut1.dat"));
    garbage.open(QIODevice::WriteOnly);
    garbage.write(QByteArray(4096, '\x7f'));
    garbage.close();
    touch(office.path("INOUT1.MMO"));
    prompter.expect(Kind::Error, "The file \"InOut1.dat\" is not a table file, or it is damaged.");
    window->SpeedButton1Click();
    EXPECT_EQ(ended, 0) << "the window stays";
    EXPECT_TRUE(QFile::exists(office.path("InOut1.dat")));
    EXPECT_TRUE(QFile::exists(office.path("INOUT1.MMO")));
    EXPECT_EQ(office.people().size(), 1u);
}

// Both rows share logon SAME, so copying the second row fails; the window asks the program to end,
// the office roster keeps only Current Person, and InOut1.dat remains.
TEST_F(UpgradeTest, ARowThatCannotBeCopiedEndsTheProgramAndTheRosterStaysAsItWas)
{
    writeRoster(office.folder(), "InOut1.dat", true,
                {{"Ada Lovelace", "SAME", "", QDate()}, {"Ada Twin", "SAME", "", QDate()}});
    prompter.expect(Kind::Information, mend::rosterCopyFailed(true));
    window->SpeedButton1Click();
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(office.people().size(), 1u);
    EXPECT_EQ(office.people()[0].text(field::EmpName), "Current Person");
    EXPECT_TRUE(QFile::exists(office.path("InOut1.dat")));
    EXPECT_TRUE(mend::rosterCopyFailed(true).endsWith(supportContact()));
}

// BackAt.net and NEWOUTIN.NET are both touched, but the warning expected names only BackAt.net,
// whose table the worker holds. Once the worker's scope ends, the second press completes although
// both files are still there.
TEST_F(UpgradeTest, ATableOpenInAnotherProgramStopsTheUpgradeButAStaleLockFileDoesNot)
{
    writeRoster(office.folder(), "InOut1.dat", true, twoPeople);
    touch(office.path("BackAt.net")); // left by a program that was killed
    touch(office.path("NEWOUTIN.NET"));
    {
        Worker board({"hold", office.folder(), BackAtTable, EventLogTable});
        ASSERT_TRUE(board.waitReady()) << board.errors().toStdString();
        // The holder keeps a presence in a folder office, as every program that opens its tables does.
        PresentProgram holder;
        holder.host = QSysInfo::machineHostName();
        holder.program = QStringLiteral("tarnbeck_test_worker");
        holder.user = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
        // On a server office the expected warning is only the lock-file text, with no list of
        // programs holding the tables.
        const bool onServer = office.home() == tarnbeck::test::OfficeHome::Server;
        prompter.expect(Kind::Warning, mend::lockFileFound(QStringLiteral("BackAt.net")) +
                                           (onServer ? QString() : mend::openOn({holder})));
        window->SpeedButton1Click();
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(office.people().size(), 1u) << "nothing read or changed";
    }
    prompter.expect(Kind::Information, mend::Complete);
    window->SpeedButton1Click();
    EXPECT_EQ(office.people().size(), 2u);
}

TEST(UpgradeTexts, TheLockWarningNamesTheFileAndWhoStillHasIt)
{
    // The exact opening, with two spaces around the quoted name, is checked; for Choices.net the
    // wording differs, with "someone still has".
    EXPECT_TRUE(mend::lockFileFound(QStringLiteral("NewOutIn.net"))
                    .startsWith("The file  \"NewOutIn.net\"  exists in your in/out folder.  This indicates someone has "
                                "the Tarnbeck program running (possibly minimized)."));
    EXPECT_TRUE(
        mend::lockFileFound(QStringLiteral("Choices.net")).contains("This indicates someone still has the Tarnbeck"));
}

} // namespace
