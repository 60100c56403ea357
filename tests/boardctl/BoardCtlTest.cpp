// boardctl run as a real process on a temporary office, the way a script runs it.

#include "boardctl/BoardCtlFixture.h"
#include "engine/Database.h"
#include "engine/Table.h"
#include "shared/BoardTables.h"
#include "shared/BoardTexts.h"
#include "shared/LoginNames.h"
#include "shared/WebAddress.h"
#include "shared/WebLinks.h"
#include "support/DocumentReaders.h"
#include "support/ProgramOutcome.h"
#include "support/TempOffice.h"
#include "support/Worker.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;

namespace {

// A file that cannot be opened reads as an empty array, so a missing file compares equal to an
// empty one.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_P(BoardCtlTest, ListsTheBoardInEachFormatAndView)
{
    // JSON lists the three fixture people in name order, so the awkward name, which begins with
    // "Z", comes last at index 2.
    ProgramOutcome json = run({"list", "--format", "json"});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonArray people = QJsonDocument::fromJson(json.out.toUtf8()).array();
    ASSERT_EQ(people.size(), 3);
    EXPECT_EQ(people.at(0).toObject().value("name").toString(), "Anna");
    EXPECT_EQ(people.at(0).toObject().value("department").toString(), "O'Brien's");
    EXPECT_EQ(people.at(1).toObject().value("status").toString(), "Lunch");
    EXPECT_EQ(people.at(1).toObject().value("notes").toString(), "At the bank");
    EXPECT_EQ(people.at(2).toObject().value("name").toString(), awkward);

    // --out keeps only the people who are not In; the fixture set only Bob Smith out, to Lunch.
    // CSV rows end in CRLF, and the phone column is present but empty.
    ProgramOutcome csv = run({"list", "--format", "csv", "--out"});
    EXPECT_EQ(csv.out, "name,status,return_time,return_date,notes,department,phone\r\n"
                       "Bob Smith,Lunch,,,At the bank,sales,\r\n");

    struct View
    {
        QStringList options;
        QStringList names;
    };
    // "Sales" finds the department stored as "sales", so the department match ignores case.
    // "Sales%" finds nobody, so the percent sign is taken literally rather than as a pattern.
    for (const View& view : {View{{"--in"}, {"Anna", awkward}}, View{{"--dept", "O'Brien's"}, {"Anna"}},
                             View{{"--dept", "Sales"}, {"Bob Smith"}}, View{{"--dept", "Sales%"}, {}}}) {
        ProgramOutcome listed = run(QStringList{"list", "--format", "json"} + view.options);
        QStringList names;
        for (const QJsonValue& person : QJsonDocument::fromJson(listed.out.toUtf8()).array()) {
            names << person.toObject().value("name").toString();
        }
        EXPECT_EQ(names, view.names) << view.options.join(' ').toStdString();
    }
    // The working directory is the temporary folder, so the office comes from --folder alone.
    // Without --format, the output is a table headed by NAME.
    ProgramOutcome table = boardctl(QDir::tempPath(), {"--folder", office.folder(), "list"});
    EXPECT_TRUE(table.out.startsWith("NAME")) << table.out.toStdString();
    EXPECT_TRUE(table.out.contains("Bob Smith")) << table.out.toStdString();
}

// The table is read by a person, in their own locale; CSV and JSON by programs, in ISO 8601.
TEST_P(BoardCtlTest, DatesAreInTheReadersFormOnTheScreenAndIso8601ForPrograms)
{
    ASSERT_EQ(run({"set", "Anna", "Vacation", "--date", "2026-12-24"}).exitCode, 0);
    office.addAbsence("Bob Smith", "Lunch", QDateTime(QDate(2026, 12, 1), QTime(9, 5, 7)),
                      QDateTime(QDate(2026, 12, 1), QTime(13, 30)));
    // LC_ALL is changed only in the child's environment, so each run of boardctl reads dates in
    // the locale under test while the test's own locale is untouched.
    const auto inLocale = [&](const QString& locale, const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LC_ALL", locale);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(office.folder());
        process.start(QStringLiteral(TARNBECK_BOARDCTL), arguments);
        return finishProgram(process);
    };
    struct Case
    {
        QString locale;
        QString returnDate;
        QString timeOut;
    };
    // Each locale brings its own short date form, and the log's time keeps its seconds: 09:05:07
    // shows as "01.12.26 09:05:07" in German and "12/1/26 9:05:07" in US English.
    for (const Case& c :
         {Case{"de_DE.UTF-8", "24.12.26", "01.12.26 09:05:07"}, Case{"en_US.UTF-8", "12/24/26", "12/1/26 9:05:07"}}) {
        const ProgramOutcome list = inLocale(c.locale, {"list"});
        EXPECT_TRUE(list.out.contains(c.returnDate)) << c.locale.toStdString() << "\n" << list.out.toStdString();
        EXPECT_FALSE(list.out.contains("2026-12-24")) << list.out.toStdString();
        const ProgramOutcome log = inLocale(c.locale, {"log", "--person", "Bob Smith"});
        EXPECT_TRUE(log.out.contains(c.timeOut)) << c.locale.toStdString() << "\n" << log.out.toStdString();

        const ProgramOutcome json = inLocale(c.locale, {"list", "--format", "json"});
        EXPECT_EQ(QJsonDocument::fromJson(json.out.toUtf8()).array().at(0).toObject().value("return_date"),
                  "2026-12-24");
        const ProgramOutcome csv = inLocale(c.locale, {"log", "--format", "csv", "--person", "Bob Smith"});
        // Section 1 is the first data row after the CSV header. Both times are in ISO 8601 with
        // seconds, whatever the locale, and the empty notes leave a trailing comma.
        EXPECT_EQ(csv.out.section("\r\n", 1, 1), "Bob Smith,Lunch,2026-12-01T09:05:07,2026-12-01T13:30:00,");
    }
}

TEST_P(BoardCtlTest, SetsAStatusTheWayTheReceptionistDoes)
{
    // The awkward name and notes holding ";" and "%" check that arguments pass through unchanged.
    // The lower-case title "in meeting" must be stored in its menu spelling.
    ProgramOutcome out = run(
        {"set", awkward, "in meeting", "--back", "3:30 pm", "--date", "2026-12-24", "--notes", "Room 4; 50% booked"});
    ASSERT_EQ(out.exitCode, 0) << out.err.toStdString();
    Record zoe = office.person(awkward);
    EXPECT_EQ(zoe.text(field::Situation), "In Meeting") << "the title as the menus spell it";
    EXPECT_EQ(zoe.text(field::Back_At), "3:30 pm");
    EXPECT_EQ(zoe.value(field::Return_Date).toDate(), QDate(2026, 12, 24));
    EXPECT_EQ(zoe.text(field::Job_Site), "Room 4; 50% booked");
    ASSERT_EQ(office.logRows().size(), 1u);
    // The log row carries the person's display name in its Logon field, which is the name given on
    // the command line.
    EXPECT_EQ(office.logRows().at(0).text(field::Logon), awkward);
    EXPECT_EQ(office.logRows().at(0).text(field::Job_Site), "Room 4; 50% booked");

    ASSERT_EQ(run({"set", awkward, "Lunch"}).exitCode, 0);
    // A second set while an absence is open rewrites that row's title instead of adding another
    // row.
    ASSERT_EQ(office.logRows().size(), 1u) << "the open absence is re-used";
    EXPECT_EQ(office.logRows().at(0).text(field::Situation), "Lunch");

    ProgramOutcome in = run({"in", awkward, "--clear-notes"});
    ASSERT_EQ(in.exitCode, 0) << in.err.toStdString();
    zoe = office.person(awkward);
    EXPECT_EQ(zoe.text(field::Situation), "In");
    EXPECT_EQ(zoe.text(field::Back_At), "");
    EXPECT_EQ(zoe.text(field::Job_Site), "") << "--clear-notes answers the notes question";
    // in closes the open absence by giving it a Time_In.
    EXPECT_TRUE(office.logRows().at(0).value(field::Time_In).toDateTime().isValid()) << "the absence is closed";
}

TEST_P(BoardCtlTest, ChangesEveryoneAsTheReceptionistsCommandsDo)
{
    ASSERT_EQ(run({"everyone-out", "Gone For The Day"}).exitCode, 0);
    EXPECT_EQ(office.person("Anna").text(field::Situation), GoneForTheDay);
    EXPECT_EQ(office.person(awkward).text(field::Situation), GoneForTheDay);
    // everyone-out changes only those who were In, so someone already at Lunch keeps both their
    // title and their notes.
    EXPECT_EQ(office.person("Bob Smith").text(field::Situation), "Lunch") << "only those who were in";
    EXPECT_EQ(office.person("Bob Smith").text(field::Job_Site), "At the bank");

    ASSERT_EQ(run({"everyone-in"}).exitCode, 0);
    EXPECT_EQ(office.person("Anna").text(field::Situation), "In");
    EXPECT_EQ(office.person(awkward).text(field::Situation), "In");
    // everyone-in leaves a person on another absence as they were.
    EXPECT_EQ(office.person("Bob Smith").text(field::Situation), "Lunch");
    // Every log row written by everyone-out must have been closed by everyone-in.
    for (const Record& row : office.logRows()) {
        if (row.text(field::Situation) == GoneForTheDay) {
            EXPECT_TRUE(row.value(field::Time_In).toDateTime().isValid()) << "closed again";
        }
    }
}

TEST_P(BoardCtlTest, ErrorsEndWithTheirStatusAndWriteNothing)
{
    struct Case
    {
        QStringList arguments;
        int exitCode;
        QString message;
    };
    // Exit 2 marks a mistake on the command line and exit 1 a failure against the board's data. A
    // name differing only in case ("anna") is not found, but it is offered as the closest match.
    const QList<Case> cases{
        {{"frobnicate"}, 2, "unknown command \"frobnicate\""},
        {{"list", "--colour"}, 2, "Unknown option 'colour'"},
        {{"list", "--format", "xml"}, 2, "unknown format \"xml\""},
        {{"set", "Anna", "Coffee"}, 2, "no event titled \"Coffee\"; the titles are \"In\", \"Lunch\""},
        {{"set", "Anna"}, 2, "set takes NAME TITLE"},
        {{"set", "Anna", "Lunch", "--date", "24/12/2026"}, 2, "--date takes a date as YYYY-MM-DD"},
        {{"everyone-out", "In"}, 2, "no event titled \"In\""},
        {{"set", "anna", "Lunch"}, 1, "nobody named \"anna\" is on the board; closest: \"Anna\""},
        {{"in", "Bob Smyth"}, 1, "closest: \"Bob Smith\""},
    };
    // The digest is taken once and compared after every case, so a write by any single case shows
    // up.
    const QByteArray before = office.tablesDigest();
    for (const Case& c : cases) {
        const ProgramOutcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(outcome.err.contains(c.message)) << outcome.err.toStdString();
        EXPECT_EQ(office.tablesDigest(), before) << c.arguments.join(' ').toStdString();
    }
}

TEST_P(BoardCtlTest, TheProgramAndEachCommandAnswerHelpWithoutTouchingTheFolder)
{
    const QByteArray before = office.tablesDigest();
    ProgramOutcome program = run({"--help"});
    EXPECT_EQ(program.exitCode, 0);
    for (const char* command : {"list", "set", "in", "everyone-in", "everyone-out", "log", "export", "check",
                                "person add", "person rename", "person set", "person remove", "import"}) {
        // The program's help lists each command indented by two spaces and followed by a space. A
        // two-word command such as "person add" is split into two arguments before --help is
        // added.
        EXPECT_TRUE(program.out.contains(QStringLiteral("  %1 ").arg(command))) << command;
        ProgramOutcome help = run(QString::fromLatin1(command).split(' ') + QStringList{"--help"});
        EXPECT_EQ(help.exitCode, 0) << command;
        EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: boardctl %1 [options]").arg(command)))
            << help.out.toStdString();
    }
    EXPECT_EQ(office.tablesDigest(), before);
}

TEST_P(BoardCtlTest, ChecksTheHealthOfTheFolder)
{
    if (onServer()) {
        GTEST_SKIP() << "about the table files themselves";
    }
    ProgramOutcome healthy = run({"check"});
    EXPECT_EQ(healthy.exitCode, 0) << healthy.out.toStdString();
    EXPECT_TRUE(healthy.out.endsWith("healthy\n")) << healthy.out.toStdString();

    // Three conditions at once: a missing index, a repair marker made by copying the roster under
    // the marker's name, and the roster held open by another process.
    ASSERT_TRUE(QFile::remove(office.path(InIndex)));
    ASSERT_TRUE(QFile::copy(office.path(InOutTable), office.path(RosterRepairMarker)));
    Worker holder({"hold", office.folder(), InOutTable});
    // check runs only once the worker reports that it holds the table. A table open in a program
    // is reported as a note, not a problem.
    ASSERT_TRUE(holder.waitReady());
    ProgramOutcome sick = run({"check"});
    EXPECT_EQ(sick.exitCode, 1);
    EXPECT_TRUE(sick.out.contains("PROBLEM  Inidx.ind: index file missing")) << sick.out.toStdString();
    EXPECT_TRUE(sick.out.contains("PROBLEM  InOut1.dat: a repair or upgrade has not finished"));
    EXPECT_TRUE(sick.out.contains("note     InOut.dat: open in a program")) << sick.out.toStdString();
    EXPECT_TRUE(sick.out.endsWith("not healthy\n"));
}

TEST_P(BoardCtlTest, CheckLooksAtTheLinksTableLikeEveryOther)
{
    if (onServer()) {
        GTEST_SKIP() << "about the table files themselves";
    }
    const ProgramOutcome fresh = run({"check"});
    EXPECT_EQ(fresh.exitCode, 0) << fresh.out.toStdString();
    // A links table that has never been made counts as healthy; web-link makes it with its first
    // row.
    EXPECT_TRUE(fresh.out.contains("ok       WebLinks.dat: not made yet")) << fresh.out.toStdString();
    ASSERT_EQ(run({"web-link", "Anna", "--url", "http://127.0.0.1:1"}).exitCode, 0);
    const ProgramOutcome made = run({"check"});
    EXPECT_TRUE(made.out.contains("ok       WebLinks.dat: readable and whole, 1 row\n")) << made.out.toStdString();

    // After the links table is damaged, check must report it as a problem like any other table.
    office.corrupt(WebLinks::TableName); // as a workbook saved over it would leave it
    const ProgramOutcome sick = run({"check"});
    EXPECT_EQ(sick.exitCode, 1);
    EXPECT_TRUE(sick.out.contains("PROBLEM  WebLinks.dat")) << sick.out.toStdString();
    EXPECT_TRUE(sick.out.endsWith("not healthy\n"));
}

TEST_P(BoardCtlTest, EightChangesAtOnceLoseNothing)
{
    for (int i = 0; i < 8; ++i) {
        office.addPerson(QStringLiteral("Person %1").arg(i));
    }
    // Every process is started before any is waited for, so all sixteen change the board at the
    // same time: eight on one person with alternating titles, and eight on eight different people.
    std::vector<std::unique_ptr<QProcess>> runs;
    const auto start = [&](const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(office.folder());
        process->start(QStringLiteral(TARNBECK_BOARDCTL), arguments);
        runs.push_back(std::move(process));
    };
    for (int i = 0; i < 8; ++i) {
        start({"set", "Anna", i % 2 ? "Lunch" : "In Meeting"});
        start({"set", QStringLiteral("Person %1").arg(i), "Vacation"});
    }
    for (auto& process : runs) {
        const ProgramOutcome outcome = finishProgram(*process);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    }
    int annasAbsences = 0;
    int othersAbsences = 0;
    for (const Record& row : office.logRows()) {
        (row.text(field::Logon) == "Anna" ? annasAbsences : othersAbsences) += 1;
        EXPECT_FALSE(row.value(field::Time_In).toDateTime().isValid());
    }
    EXPECT_EQ(annasAbsences, 1) << "one open absence, re-used by every change";
    EXPECT_EQ(othersAbsences, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(office.person(QStringLiteral("Person %1").arg(i)).text(field::Situation), "Vacation");
    }
}

TEST_P(BoardCtlTest, AChangeIsSeenAtTheReceptionistsNextRefresh)
{
    Worker receptionist(QStringList{office.folder()},
                        [](QProcess& process) { process.setProgram(QStringLiteral(TARNBECK_RECEPTIONIST)); });
    ASSERT_TRUE(receptionist.waitReady()) << receptionist.errors().toStdString();
    ASSERT_EQ(run({"set", "Anna", "With Customer", "--back", "4:00 pm"}).exitCode, 0);
    const std::optional<QStringList> rows = receptionist.ask({"rows"});
    ASSERT_TRUE(rows);
    // The receptionist's rows are tab-separated name, title, back-at time and notes; the notes are
    // empty here.
    EXPECT_EQ(rows->first(), "Anna\tWith Customer\t4:00 pm\t");
    EXPECT_EQ(receptionist.end(), 0) << receptionist.errors().toStdString();
}

TEST_P(BoardCtlTest, ReadsAndExportsTheHistoryThroughTheLogsWindowsFilters)
{
    // One absence crosses midnight, from 23:59 on 1 December to 00:30, and one has no end, so that
    // the date filters and the open case are both exercised.
    office.addAbsence(awkward, "Lunch", QDateTime(QDate(2026, 12, 1), QTime(23, 59)),
                      QDateTime(QDate(2026, 12, 2), QTime(0, 30)));
    office.addAbsence(awkward, "Vacation", QDateTime(QDate(2026, 12, 2), QTime(0, 0)));
    office.addAbsence("Anna", "In Meeting", QDateTime(QDate(2026, 12, 1), QTime(9, 0)),
                      QDateTime(QDate(2026, 12, 1), QTime(10, 0)));
    office.addAbsence("Anna", "Other", QDateTime(QDate(2026, 12, 3), QTime(9, 0)),
                      QDateTime(QDate(2026, 12, 3), QTime(10, 0)));

    ProgramOutcome all = run({"log", "--format", "json"});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(all.out.toUtf8()).array();
    ASSERT_EQ(rows.size(), 4);
    // Rows are ordered by person, so a name beginning with "A" comes first. The unended absence of
    // the awkward name is the last row.
    EXPECT_EQ(rows.at(0).toObject().value("name").toString(), "Anna") << "by person";
    EXPECT_EQ(rows.at(3).toObject().value("time_in").toString(), "") << "an absence not ended";

    struct Filter
    {
        QStringList options;
        int rows;
    };
    // "Zoë" alone finds nothing, so --person needs the whole name. With --from and --to both
    // 2026-12-01, three of the four rows pass; only the row of 3 December falls outside.
    for (const Filter& filter : {Filter{{"--person", awkward}, 2}, Filter{{"--person", "Zoë"}, 0},
                                 Filter{{"--from", "2026-12-01", "--to", "2026-12-01"}, 3},
                                 Filter{{"--person", "Anna", "--from", "2026-12-02", "--to", "2026-12-03"}, 1}}) {
        ProgramOutcome listed = run(QStringList{"log", "--format", "csv"} + filter.options);
        // Each CSV line, the header included, ends in CRLF, so the count is the rows plus one.
        EXPECT_EQ(listed.out.count("\r\n"), filter.rows + 1) << filter.options.join(' ').toStdString() << "\n"
                                                             << listed.out.toStdString();
    }
    ProgramOutcome backwards = run({"log", "--from", "2026-12-03", "--to", "2026-12-01"});
    EXPECT_EQ(backwards.exitCode, 2);
    EXPECT_TRUE(backwards.err.contains("the starting date is after the ending date"));

    QTemporaryDir out;
    ProgramOutcome exported = run({"export", out.filePath("zoe"), "--person", awkward});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    const QJsonObject workbook = readWorkbook(out.filePath("zoe.xlsx"));
    EXPECT_EQ(workbook.value("sheets").toArray().at(0).toString(), "Event Logs");
    // The workbook for one person's two absences spans four rows of seven columns, A to G.
    EXPECT_EQ(workbook.value("dimensions").toString(), "A1:G4");
    const QJsonArray cells = workbook.value("rows").toArray();
    EXPECT_EQ(cells.at(2).toArray().at(0).toString(), awkward);
    EXPECT_TRUE(cells.at(3).toArray().at(3).isNull()) << "an absence not ended leaves D and E empty";

    // A path through folders that do not exist makes the export fail with exit 1 rather than
    // creating them.
    ProgramOutcome refused = run({"export", out.path() + "/no/such/folder/x.xlsx"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("unable to create the workbook")) << refused.err.toStdString();
}

TEST_P(BoardCtlTest, AChangeIsWhatTheReminderFindsAtLogOn)
{
    // The person's log-on name is the current user's, upper-cased, so the reminder run by that
    // user finds this row as theirs.
    const QString login = LoginNames::upperCased(LoginNames::loggedOnUserName());
    ASSERT_FALSE(login.isEmpty());
    office.addPerson("Test Runner", login);
    ASSERT_EQ(run({"set", "Test Runner", "Medical / Sick"}).exitCode, 0);

    QProcess reminder;
    startUnattended(reminder, QStringLiteral(TARNBECK_BOARDNUDGE), office.folder());
    const ProgramOutcome outcome = finishProgram(reminder);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.out.contains("Medical / Sick"))
        << "the reminder asks about the absence boardctl set: " << outcome.out.toStdString();
}

TEST_P(BoardCtlTest, AnExportNeverReplacesOneOfTheOfficesOwnFiles)
{
    if (onServer()) {
        // The one file of a server office's folder holds its connection.
        const QByteArray server = fileBytes(office.path("Office.server"));
        for (const char* name : {"Office.server", "OFFICE.SERVER"}) {
            ProgramOutcome refused = run({"export", office.path(name)});
            EXPECT_EQ(refused.exitCode, 1) << refused.err.toStdString();
        }
        EXPECT_EQ(fileBytes(office.path("Office.server")), server);
        EXPECT_EQ(run({"check"}).exitCode, 0);
        return;
    }
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::copy(office.path(InOutTable), elsewhere.filePath("inout.dat")));
    // The links table must exist before the targets are tried, so that refusing it can be checked
    // against its bytes.
    ASSERT_EQ(run({"web-link", "Anna", "--url", "http://127.0.0.1:1"}).exitCode, 0); // WebLinks.dat is made
    const QByteArray before = office.tablesDigest();
    const QByteArray linksBefore = fileBytes(office.path(WebLinks::TableName));
    // Every file of every declared table, its side files, the set-aside tables, the server file and
    // the programs' presence files: each refused by name.
    QStringList targets{office.folder() + "/INOUT.DAT", elsewhere.filePath("BackAt.dat"),
                        office.folder() + "/desk.0123abcd.4242.presence",
                        office.folder() + "/desk.0123abcd.4242.PRESENCE.clock"};
    for (const QString& name : officeFileNames()) {
        targets << office.path(name);
    }
    for (const QString& target : targets) {
        // The folder listing is taken before each export, so that an export creating any file,
        // even a hidden one, is caught.
        const QStringList files = QDir(office.folder()).entryList(QDir::Files | QDir::Hidden);
        ProgramOutcome refused = run({"export", target});
        EXPECT_EQ(refused.exitCode, 1) << target.toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("is one of the office's own files")))
            << target.toStdString() << ": " << refused.err.toStdString();
        EXPECT_EQ(QDir(office.folder()).entryList(QDir::Files | QDir::Hidden), files) << "nothing made";
    }
    EXPECT_EQ(fileBytes(office.path(WebLinks::TableName)), linksBefore) << "every phone link kept";
    ProgramOutcome check = run({"check"});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    EXPECT_EQ(office.tablesDigest(), before);
    // The other folder holds a copy of the roster, and an export into it named BackAt.dat must not
    // create that file either.
    EXPECT_FALSE(QFile::exists(elsewhere.filePath("BackAt.dat")));

    // A name not ending in .xlsx gets .xlsx appended: "book.xls" is written as "book.xls.xlsx",
    // and no file named "book.xls" is created.
    ProgramOutcome xls = boardctl(elsewhere.path(), {"export", "--folder", office.folder(), "book.xls"});
    ASSERT_EQ(xls.exitCode, 0) << xls.err.toStdString();
    EXPECT_FALSE(QFile::exists(elsewhere.filePath("book.xls")));
    EXPECT_EQ(readWorkbook(elsewhere.filePath("book.xls.xlsx")).value("sheets").toArray().at(0).toString(),
              "Event Logs");
}

TEST_P(BoardCtlTest, ALinkPointsAtTheOfficesWebAddressAndAnAddressWithAPasswordIsAMistake)
{
    EXPECT_TRUE(run({"web-link", "Anna", "--no-qr"}).out.startsWith("http://localhost:8080/signin#"));
    WebAddress::write(office.folder(), QStringLiteral("https://board.office.lan:8443/"));
    EXPECT_TRUE(run({"web-link", "Anna", "--no-qr"}).out.startsWith("https://board.office.lan:8443/signin#"));

    // An address holding user information is a command-line mistake (exit 2), and the password
    // does not appear in the error output.
    const ProgramOutcome secret = run({"web-link", "Anna", "--no-qr", "--url", "http://u:hunter2@h:1"});
    EXPECT_EQ(secret.exitCode, 2);
    EXPECT_FALSE(secret.err.contains("hunter2")) << "a password typed is never shown again";
    const ProgramOutcome nameless = run({"export", ""});
    EXPECT_EQ(nameless.exitCode, 2) << nameless.err.toStdString();
    // An empty export name is refused as a command-line mistake, and no file named only ".xlsx"
    // appears in the current directory.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(".xlsx")));
}

TEST_P(BoardCtlTest, NoStatusChangesWhileARepairIsUnderWay)
{
    for (const QString& marker : {QStringLiteral("InOut1.dat"), QStringLiteral("eventlog1.DAT")}) {
        // A marker beginning with "I" is taken from the roster and the other from the event log.
        // On a server office an empty file is enough, since the marker is looked for as a file.
        const QString source = marker.startsWith('I') ? InOutTable : EventLogTable;
        if (onServer()) {
            QFile made(office.folder() + '/' + marker); // a marker is a file even where a server keeps the tables
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        } else {
            ASSERT_TRUE(QFile::copy(office.path(source), office.folder() + '/' + marker));
        }
        const QByteArray before = office.tablesDigest();
        for (const QStringList& arguments : {QStringList{"set", "Anna", "Lunch"}, QStringList{"in", "Bob Smith"},
                                             QStringList{"everyone-in"}, QStringList{"everyone-out", "Lunch"}}) {
            ProgramOutcome refused = run(arguments);
            EXPECT_EQ(refused.exitCode, 1) << arguments.join(' ').toStdString();
            EXPECT_TRUE(refused.err.contains(
                QStringLiteral("a repair or upgrade of the office folder is under way (%1 is present)").arg(marker)))
                << refused.err.toStdString();
        }
        EXPECT_EQ(office.tablesDigest(), before) << marker.toStdString();
        // Only changes are refused while a marker is present; reading the board still succeeds.
        EXPECT_EQ(run({"list"}).exitCode, 0) << "reading the board goes on";
        ASSERT_TRUE(QFile::remove(office.folder() + '/' + marker));
    }
    // Both markers are removed by now, so a change goes through again.
    EXPECT_EQ(run({"set", "Anna", "Lunch"}).exitCode, 0) << "once the repair has finished";
}

TEST_P(BoardCtlTest, TheCommandLineSaysOnlyWhatItMeans)
{
    ProgramOutcome in = run({"in", "Bob Smith"});
    EXPECT_EQ(in.exitCode, 0);
    EXPECT_EQ(in.err, "") << "no warning of the command-line parser";

    for (const char* version : {"-v", "--version"}) {
        ProgramOutcome shown = run({version});
        EXPECT_EQ(shown.exitCode, 0) << version;
        EXPECT_TRUE(shown.out.startsWith("boardctl ")) << shown.out.toStdString();
    }
    ProgramOutcome help = run({"set", "--help"});
    EXPECT_TRUE(help.out.contains("--help")) << help.out.toStdString();
    EXPECT_FALSE(help.out.contains("--help-all")) << help.out.toStdString();

    const QByteArray before = office.tablesDigest();
    // "12:30 p.m." is ten characters, two over the limit, and is refused before anything is
    // written.
    ProgramOutcome tooLong = run({"set", "Anna", "Lunch", "--back", "12:30 p.m."});
    EXPECT_EQ(tooLong.exitCode, 2);
    EXPECT_TRUE(tooLong.err.contains("--back takes at most 8 characters")) << tooLong.err.toStdString();
    EXPECT_EQ(office.tablesDigest(), before);
    // "1:30 ñm." is eight characters but nine bytes in UTF-8, so the limit counts characters, not
    // bytes.
    ProgramOutcome eight = run({"set", "Anna", "Lunch", "--back", "1:30 ñm."});
    EXPECT_EQ(eight.exitCode, 0) << eight.err.toStdString();
    EXPECT_EQ(office.person("Anna").text(field::Back_At), "1:30 ñm.");
}

TEST(BoardCtlManualPage, EachTagStandsApartFromItsDescription)
{
    QProcess groff;
    // The manual page is rendered as wide text, 200 columns, so a description that starts on its
    // own line is not wrapped into the line of its tag.
    groff.start("groff", {"-man", "-Tutf8", "-P-cbou", "-rLL=200n", TARNBECK_BOARDCTL_MANUAL});
    // waitForStarted fails when groff cannot be run, and the test is then skipped rather than
    // failed.
    if (!groff.waitForStarted()) {
        GTEST_SKIP() << "groff is not installed";
    }
    const ProgramOutcome page = finishProgram(groff);
    ASSERT_EQ(page.exitCode, 0) << page.err.toStdString();
    QStringList starts;
    for (const QString& line : page.out.split('\n')) {
        // simplified folds the runs of blanks that justification inserts, so the descriptions can
        // be compared by their start.
        starts << line.simplified(); // justified lines hold wider blanks
    }
    for (const char* description :
         {"The board in name order", "Changes the status of the person", "The same as set with the In title",
          "The history as the logs window shows it", "The same rows into a workbook", "The office folder; the default",
          "Show the version and end"}) {
        EXPECT_TRUE(std::any_of(starts.begin(), starts.end(),
                                [&](const QString& line) { return line.startsWith(description); }))
            << description << " does not begin a line:\n"
            << page.out.toStdString();
    }
}

TEST_P(BoardCtlTest, CheckFindsIndexFilesThatDoNotOpen)
{
    if (onServer()) {
        GTEST_SKIP() << "about the table files themselves";
    }
    // The names index is overwritten with bytes that are not an index, and the out index is
    // replaced by a folder of the same name. Each must be reported as unusable, while the
    // untouched log-on index stays ok.
    QFile random(office.path(NamesIndex));
    ASSERT_TRUE(random.open(QIODevice::WriteOnly | QIODevice::Truncate));
    random.write(QByteArray("\x8f\x13 not an index \x00\xff", 18));
    random.close();
    ASSERT_TRUE(QFile::remove(office.path(OutIndex)));
    ASSERT_TRUE(QDir(office.folder()).mkdir(OutIndex));

    ProgramOutcome sick = run({"check"});
    EXPECT_EQ(sick.exitCode, 1);
    EXPECT_TRUE(sick.out.contains("PROBLEM  Namesidx.ind: cannot be used")) << sick.out.toStdString();
    EXPECT_TRUE(sick.out.contains("PROBLEM  Outidx.ind: cannot be used")) << sick.out.toStdString();
    EXPECT_TRUE(sick.out.contains("ok       Logonidx.ind: present and readable")) << sick.out.toStdString();
    EXPECT_TRUE(sick.out.endsWith("not healthy\n"));
    // list refuses a folder that check calls unhealthy.
    EXPECT_EQ(run({"list"}).exitCode, 1) << "what check calls unhealthy, list cannot use either";
}

TEST_P(BoardCtlTest, TheTableFormatShowsControlCharactersEscaped)
{
    Database database(office.folder());
    Table roster(database, InOutTable);
    roster.open();
    ASSERT_TRUE(roster.locate(field::EmpName, "Anna"));
    roster.edit();
    // The notes hold an escape sequence, a bell, a tab, a newline, a NUL and the C1 character
    // U+0085.
    roster.setValue(field::Job_Site,
                    QString::fromUtf8("\x1b[31mred\x07 tab\there\nnext") + QChar(0) + QChar(0x85) + "end");
    roster.post();
    roster.close();
    office.addAbsence("Anna", "Lunch", QDateTime(QDate(2026, 12, 1), QTime(12, 0)));
    {
        Table log(database, EventLogTable);
        log.open();
        // last moves to the absence just added, the only row of the event log.
        log.last();
        log.edit();
        log.setValue(field::Job_Site, QStringLiteral("\x1b]0;owned\x07"));
        log.post();
    }

    for (const QStringList& arguments : {QStringList{"list"}, QStringList{"log"}}) {
        ProgramOutcome shown = run(arguments);
        ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
        // Apart from line ends, no control character may reach the terminal: the table output
        // writes each one as a backslash escape.
        for (const QChar c : shown.out) {
            EXPECT_TRUE(c == '\n' || c.category() != QChar::Other_Control)
                << arguments.first().toStdString() << " wrote the control character " << int(c.unicode());
        }
        EXPECT_TRUE(shown.out.contains(
            arguments.first() == "list"
                ? (onServer() ? "\\x1b[31mred\\x07 tab\\there\\nnext\\u0085end" // a server's text holds no NUL
                              : "\\x1b[31mred\\x07 tab\\there\\nnext\\x00\\u0085end")
                : "\\x1b]0;owned\\x07"))
            << shown.out.toStdString();
    }
    ProgramOutcome json = run({"list", "--format", "json"});
    EXPECT_TRUE(json.out.contains("\\u001b[31mred")) << "JSON keeps its own escapes";
}

TEST_P(BoardCtlTest, AFolderThatIsAFileOrIsMissingIsAMistakeOnTheCommandLine)
{
    QTemporaryDir elsewhere;
    QFile file(elsewhere.filePath("office.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case
    {
        QString folder;
        QString message;
    };
    // A path to a file and a path that does not exist are both command-line mistakes (exit 2), for
    // a command that reads as well as for one that changes.
    for (const Case& c : {Case{file.fileName(), QStringLiteral("\"%1\" is not a folder").arg(file.fileName())},
                          Case{elsewhere.filePath("gone"),
                               QStringLiteral("the folder \"%1\" does not exist").arg(elsewhere.filePath("gone"))}}) {
        for (const QStringList& arguments : {QStringList{"list"}, QStringList{"set", "Anna", "Lunch"}}) {
            ProgramOutcome refused = run(arguments + QStringList{"--folder", c.folder});
            EXPECT_EQ(refused.exitCode, 2) << "a mistake on the command line: " << refused.err.toStdString();
            EXPECT_TRUE(refused.err.contains(c.message)) << refused.err.toStdString();
            EXPECT_TRUE(refused.err.contains("--help")) << refused.err.toStdString();
        }
    }
}

TEST_P(BoardCtlTest, AFailedChangeIsToldAsACommandLineTellsIt)
{
    if (onServer()) {
        GTEST_SKIP() << "about the table files themselves";
    }
    // With the event log read-only, a set must fail with exit 1 and leave every table as it was.
    ASSERT_TRUE(QFile::setPermissions(office.path(EventLogTable), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QByteArray before = office.tablesDigest();
    ProgramOutcome failed = run({"set", "Anna", "Lunch"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(office.tablesDigest(), before);
    EXPECT_TRUE(failed.err.contains("read-only")) << failed.err.toStdString();
    for (const QString& line : failed.err.split('\n', Qt::SkipEmptyParts)) {
        EXPECT_TRUE(line.startsWith("boardctl: ")) << line.toStdString();
        // Each error line must start with the program's name and use none of the wording meant for
        // the windowed programs.
        for (const char* boardWords : {"Receptionist", "computer person", "http", "click", "menu"}) {
            EXPECT_FALSE(line.contains(boardWords, Qt::CaseInsensitive)) << line.toStdString();
        }
    }
}

// A small file system of its own, mounted for the test and full to the last block.
class FullDisk
{
public:
    FullDisk()
    {
        QProcess mount;
        // A 64 KiB tmpfs is mounted on the temporary folder; this works only for root, and
        // m_mounted records whether it did.
        mount.start("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", m_dir.path()});
        m_mounted = mount.waitForFinished() && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
        if (m_mounted) {
            QFile filler(m_dir.filePath("filler"));
            filler.open(QIODevice::WriteOnly);
            const QByteArray block(4096, 'x');
            // Writing stops at the first short write or failed flush, which leaves the file system
            // full.
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
    }
    ~FullDisk()
    {
        if (m_mounted) {
            // The folder is unmounted only if it was mounted. m_dir is destroyed after this body
            // runs, so the folder is removed only after the unmount.
            QProcess::execute("umount", {m_dir.path()});
        }
    }
    bool mounted() const { return m_mounted; }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

TEST_P(BoardCtlTest, AnExportIntoAFullDiskSaysSo)
{
    // Forty closed absences give the export rows to write into the full file system.
    for (int i = 0; i < 40; ++i) {
        office.addAbsence("Anna", "Lunch", QDateTime(QDate(2026, 11, 1).addDays(i), QTime(12, 0)),
                          QDateTime(QDate(2026, 11, 1).addDays(i), QTime(13, 0)));
    }
    FullDisk disk;
    if (!disk.mounted()) {
        GTEST_SKIP() << "a file system can be mounted only by root";
    }
    ProgramOutcome full = run({"export", disk.filePath("history.xlsx")});
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_TRUE(full.err.startsWith("boardctl: ")) << full.err.toStdString();
    // The error is a single line from the program, ending with the system's text for a full
    // device, and no partial workbook is left behind.
    EXPECT_EQ(full.err.count('\n'), 1) << "one line, the program's own: " << full.err.toStdString();
    EXPECT_TRUE(full.err.trimmed().endsWith("No space left on device")) << full.err.toStdString();
    EXPECT_FALSE(QFile::exists(disk.filePath("history.xlsx")));
}

TEST_P(BoardCtlTest, AReaderThatGoesAwayEndsTheOutputNotTheProgram)
{
    office.addAbsence("Anna", "Lunch", QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]); // nobody will ever read
    QProcess process;
    process.setWorkingDirectory(office.folder());
    // The modifier runs in the child before boardctl starts and puts the pipe's write end in place
    // of standard output.
    process.setChildProcessModifier([&] { ::dup2(ends[1], STDOUT_FILENO); });
    process.start(QStringLiteral(TARNBECK_BOARDCTL), {"log"});
    // The test allows up to 60 seconds, so a hung program fails the test rather than blocking it;
    // the parent's copy of the write end is closed only after the wait.
    const bool ended = process.waitForFinished(60000);
    ::close(ends[1]);
    ASSERT_TRUE(ended);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "ended by a signal";
    // A normal exit with code 1 means the broken pipe was reported as failed output, not fatal to
    // the process.
    EXPECT_EQ(process.exitCode(), 1) << "the output did not arrive";
}

} // namespace

// Every BoardCtlTest runs once for each home in bothHomes, named by homeName; onServer() selects
// the branches for a server office.
INSTANTIATE_TEST_SUITE_P(Homes, BoardCtlTest, bothHomes, homeName);
