// Who is on the board, changed from the command line: one person at a time, or the whole roster
// from a CSV file, with the rules and side effects of the receptionist's roster editors.

#include "boardctl/BoardCtlFixture.h"
#include "engine/Database.h"
#include "shared/BoardTables.h"
#include "shared/WebLinks.h"
#include "support/RefusedUpdates.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;

namespace {

// Fixture for the roster commands, built on BoardCtlTest, which supplies `office`, `run` and
// `awkward`. It adds a private temporary folder for CSV files and a sorted list of the names on
// the board.
class RosterCommandsTest : public BoardCtlTest
{
protected:
    // A CSV file of `text` beside the office; its path.
    QString csvFile(const QByteArray& text)
    {
        // The counter is bumped before use, so the calls make people1.csv, people2.csv and so on.
        // A test can then write several files without overwriting one it still hands to the
        // program. The folder and its files go away when the fixture is destroyed.
        const QString path = m_files.filePath(QStringLiteral("people%1.csv").arg(++m_made));
        QFile file(path);
        // EXPECT rather than ASSERT, because a fatal gtest assertion can only be used in a
        // function returning void. The QFile closes and flushes when it leaves scope at the
        // return, before the caller runs the program on it.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    // Sorted so that comparisons with an expected list do not depend on the order in which
    // office.people() returns the rows.
    QStringList names() const
    {
        QStringList all;
        for (const Record& row : office.people()) {
            all << row.text(field::EmpName);
        }
        all.sort();
        return all;
    }

private:
    QTemporaryDir m_files;
    int m_made = 0;
};

// Takes one person through the whole life cycle: add, status change, rename, field change, removal
// and re-adding. After each step it checks both the stored row and the history rows.
TEST_P(RosterCommandsTest, APersonIsAddedRenamedChangedAndRemovedAsTheReceptionistDoes)
{
    // Name and login carry spaces and a tab on purpose. The expected output shows the name trimmed
    // and the login both trimmed and upper-cased to DDIAZ. The department is stored in the field
    // AM_PM.
    ProgramOutcome added =
        run({"person", "add", "  Dana Diaz ", "--login", " ddiaz\t", "--dept", "Sales ", "--phone", "555-0100"});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    EXPECT_EQ(added.err, "") << "nothing but the outcome";
    EXPECT_EQ(added.out, "Added \"Dana Diaz\" (DDIAZ).\n");
    Record dana = office.person("Dana Diaz");
    EXPECT_EQ(dana.text(field::Logon), "DDIAZ") << "upper-cased and trimmed";
    EXPECT_EQ(dana.text(field::Situation), "In");
    EXPECT_EQ(dana.text(field::AM_PM), "Sales");
    EXPECT_EQ(dana.text(field::Cell_Phone), "555-0100");
    EXPECT_TRUE(office.logRows().empty()) << "adding writes nothing to the history";

    // This status change makes the one history row that the rename, the removal and the re-adding
    // below are all checked against.
    ASSERT_EQ(run({"set", "Dana Diaz", "Lunch"}).exitCode, 0);
    ProgramOutcome renamed = run({"person", "rename", "Dana Diaz", "Dana Dunn"});
    ASSERT_EQ(renamed.exitCode, 0) << renamed.err.toStdString();
    EXPECT_EQ(renamed.err, "") << "nothing but the outcome";
    dana = office.person("Dana Dunn");
    EXPECT_EQ(dana.text(field::Situation), "Lunch") << "only the name changes";
    EXPECT_EQ(dana.text(field::Logon), "DDIAZ");
    ASSERT_EQ(office.logRows().size(), 1u);
    // The history row stores the person's name in its Logon field. The check shows that a rename
    // leaves that row under "Dana Diaz" rather than moving it to "Dana Dunn".
    EXPECT_EQ(office.logRows().at(0).text(field::Logon), "Dana Diaz") << "the history stays under the old name";

    // Unlike the other calls, this one passes the office folder with --folder explicitly, and it
    // must behave the same. An empty --dept clears the department instead of being ignored.
    ProgramOutcome set = run({"--folder", office.folder(), "person", "set", "Dana Dunn", "--dept", "", "--phone",
                              "555-0199", "--login", "dd2"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    EXPECT_EQ(set.err, "") << "nothing but the outcome";
    dana = office.person("Dana Dunn");
    EXPECT_EQ(dana.text(field::AM_PM), "");
    EXPECT_EQ(dana.text(field::Cell_Phone), "555-0199");
    EXPECT_EQ(dana.text(field::Logon), "DD2");

    ProgramOutcome removed = run({"person", "remove", "Dana Dunn"});
    ASSERT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    EXPECT_EQ(removed.err, "") << "nothing but the outcome";
    // What remains is exactly the three people the fixture started with.
    EXPECT_EQ(names(), QStringList({"Anna", "Bob Smith", awkward}));
    EXPECT_EQ(office.logRows().size(), 1u) << "removing keeps the history";

    ProgramOutcome again = run({"person", "add", "Dana Diaz", "--login", "ddiaz"});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    ProgramOutcome history = run({"log", "--person", "Dana Diaz", "--format", "csv"});
    // Because history is kept under the name, the re-added "Dana Diaz" picks up the Lunch row
    // written before the rename. The CSV output then holds two CRLF line ends.
    EXPECT_EQ(history.out.count("\r\n"), 2) << "added again under the name, the history continues";
}

// Exit status 1 is used where the request clashes with what is on the board: a taken name or
// login, an unknown person, or a repair under way. Status 2 is used where the arguments or values
// themselves are wrong. The limits differ: 22 characters for a new name, 25 for a rename target,
// 10 for a department and 12 for a phone number. "Engineering" has 11 characters and the phone
// given has 16.
TEST_P(RosterCommandsTest, ARefusedChangeSaysWhyAndChangesNothing)
{
    struct Case
    {
        QStringList arguments;
        int exitCode;
        QString message;
    };
    // Twenty-three characters is one over the limit for a new name. The login case expects the
    // message to quote this text upper-cased.
    const QString tooLong = QString(23, 'n');
    const QList<Case> cases{
        {{"person", "add", "Anna", "--login", "ANNA2"}, 1, "\"Anna\" is already on the board"},
        {{"person", "add", "Anna Two", "--login", " anna "}, 1, "the log-on name \"ANNA\" is already \"Anna\"'s"},
        {{"person", "add", "Anna Two"}, 2, "person add takes --login LOGIN"},
        {{"person", "add", "  ", "--login", "X"}, 2, "the name is empty"},
        {{"person", "add", tooLong, "--login", "X"}, 2, "is longer than 22 characters"},
        {{"person", "add", "Al", "--login", tooLong}, 2, "the log-on name \"" + tooLong.toUpper()},
        {{"person", "add", "Al", "--login", "AL", "--dept", "Engineering"}, 2, "longer than 10 characters"},
        {{"person", "add", "Al", "--login", "AL", "--phone", "+44 20 7946 0000"}, 2, "longer than 12 characters"},
        {{"person", "add", "Al\nBert", "--login", "AL"}, 2, "the name holds a control character"},
        {{"person", "rename", "Anna", "Bob Smith"}, 1, "\"Bob Smith\" is already on the board"},
        {{"person", "rename", "Anna", QString(26, 'a')}, 2, "is longer than 25 characters"},
        {{"person", "rename", "Ana", "Anne"}, 1, "nobody named \"Ana\" is on the board; closest: \"Anna\""},
        {{"person", "set", "Anna"}, 2, "person set takes --dept, --phone or --login"},
        {{"person", "set", "Anna", "--login", "bob"}, 1, "the log-on name \"BOB\" is already \"Bob Smith\"'s"},
        {{"person", "set", "Anna", "--login", ""}, 2, "the log-on name is empty"},
        {{"person", "remove", "anna"}, 1, "closest: \"Anna\""},
        {{"person", "fire", "Anna"}, 2, "unknown command \"person fire\""},
        {{"person", "remove"}, 2, "person remove takes NAME"},
    };
    // One digest is taken before all cases, and each case is compared with it. Any case that
    // writes anything is therefore caught at that case, not only at the end.
    const QByteArray before = office.tablesDigest();
    for (const Case& c : cases) {
        const ProgramOutcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        // Each message is checked as a substring. For example, " anna " must already appear
        // trimmed and upper-cased as "ANNA" in the clash report. Name lookup is case-sensitive:
        // "remove anna" fails and only suggests "Anna".
        EXPECT_TRUE(outcome.err.contains(c.message))
            << c.arguments.join(' ').toStdString() << ": " << outcome.err.toStdString();
        EXPECT_EQ(office.tablesDigest(), before) << c.arguments.join(' ').toStdString();
    }

    // With the repair marker set on the in/out table, both an add and a removal must stop with
    // status 1. The final check still compares against the digest from before the marker.
    office.markRepair(InOutTable, RosterRepairMarker);
    for (const QStringList& arguments :
         {QStringList{"person", "add", "Al", "--login", "AL"}, QStringList{"person", "remove", "Anna"}}) {
        const ProgramOutcome refused = run(arguments);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.err.contains("a repair or upgrade of the office folder is under way"))
            << refused.err.toStdString();
    }
    EXPECT_EQ(office.tablesDigest(), before);
}

TEST_P(RosterCommandsTest, AnImportListsWhatItWouldDoAndDoesItOnlyWhenAsked)
{
    // Gives the awkward person a planned absence. A person missing from the file must still be
    // listed as "keep" and left alone.
    office.addAbsence(awkward, "Lunch", QDateTime(QDate(2026, 12, 1), QTime(12, 0)));
    const QString file = csvFile("\xef\xbb\xbf"
                                 "Name,Login,Department,Phone\r\n"
                                 "Anna Adams,anna,O'Brien's,\r\n"
                                 "Bob Smith,rsmith,Sales,555-0101\r\n"
                                 "\r\n"
                                 "\"Cole, Cy\",ccole,,\"555-0102\"\r\n");
    const QByteArray before = office.tablesDigest();
    ProgramOutcome dry = run({"import", file});
    ASSERT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    EXPECT_EQ(office.tablesDigest(), before) << "a dry run changes nothing";
    EXPECT_TRUE(dry.out.contains("add     \"Cole, Cy\" (CCOLE), phone \"555-0102\"  [line 5]"))
        << dry.out.toStdString();
    EXPECT_TRUE(dry.out.contains("change  \"Anna\" (ANNA): name \"Anna\" -> \"Anna Adams\"  [line 2]"))
        << dry.out.toStdString();
    EXPECT_TRUE(dry.out.contains("change  \"Bob Smith\" (BOB): log-on name \"BOB\" -> \"RSMITH\", department "
                                 "\"sales\" -> \"Sales\", phone \"\" -> \"555-0101\"  [line 3]"))
        << "a person found by name whose log-on name is in no line gets the new one\n"
        << dry.out.toStdString();
    EXPECT_TRUE(dry.out.contains("keep    \"" + awkward + "\" (ZOE)")) << dry.out.toStdString();
    // The summary counts only adds, changes and removals. The kept person is listed but not
    // counted.
    EXPECT_TRUE(dry.out.endsWith("Dry run: 1 to add, 2 to change, 0 to remove; nothing was changed. --apply makes "
                                 "these changes.\n"))
        << dry.out.toStdString();

    ProgramOutcome applied = run({"import", file, "--apply"});
    ASSERT_EQ(applied.exitCode, 0) << applied.err.toStdString();
    EXPECT_TRUE(applied.out.endsWith("Done: 1 added, 2 changed, 0 removed.\n")) << applied.out.toStdString();
    EXPECT_EQ(names(), QStringList({"Anna Adams", "Bob Smith", "Cole, Cy", awkward})) << "the missing stay";
    EXPECT_EQ(office.person("Bob Smith").text(field::Logon), "RSMITH");
    EXPECT_EQ(office.person("Bob Smith").text(field::Situation), "Lunch") << "statuses are not the file's";
    EXPECT_EQ(office.person("Cole, Cy").text(field::Situation), "In");

    // Applying the same file a second time finds nothing left to do.
    ProgramOutcome same = run({"import", file, "--apply"});
    EXPECT_TRUE(same.out.endsWith("Done: 0 added, 0 changed, 0 removed.\n")) << same.out.toStdString();

    // This file has only the name and login columns, in lower case, with LF line ends. Without
    // --apply, --remove-missing only lists the removals. With --apply it removes Bob, Cole and
    // Zoe, the three people not in the file.
    const QString without = csvFile("name,login\nAnna Adams,ANNA\n");
    ProgramOutcome listed = run({"import", without, "--remove-missing"});
    EXPECT_TRUE(listed.out.contains("remove  \"Cole, Cy\" (CCOLE), phone \"555-0102\"  [not in the file; the "
                                    "history stays]"))
        << listed.out.toStdString();
    EXPECT_EQ(names().size(), 4) << "only listed";
    ProgramOutcome removed = run({"import", without, "--remove-missing", "--apply"});
    ASSERT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    EXPECT_TRUE(removed.out.endsWith("Done: 0 added, 0 changed, 3 removed.\n")) << removed.out.toStdString();
    EXPECT_EQ(names(), QStringList({"Anna Adams"}));
    EXPECT_EQ(office.person("Anna Adams").text(field::AM_PM), "O'Brien's") << "a column not in the file stays";
    EXPECT_EQ(office.logRows().size(), 1u) << "the history of the removed stays";
}

TEST_P(RosterCommandsTest, AnImportThatFailsEndsNoLinkAndOneThatIsStoredEndsThoseOfWhomItRemoves)
{
    // Makes a web link for the person with --no-qr and returns the secret, which the output puts
    // after a '#'. The URL points at port 1 on the local machine.
    const auto linkOf = [this](const QString& name) {
        const ProgramOutcome made = run({"web-link", name, "--url", "http://127.0.0.1:1", "--no-qr"});
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        return made.out.section(QLatin1Char('#'), 1).trimmed();
    };
    const QString bob = linkOf("Bob Smith");
    const QString anna = linkOf("Anna");
    // Opens the office's database afresh for each check and returns the login that the secret
    // signs in as, or nullopt once the link has ended.
    const auto signedIn = [this](const QString& secret) {
        Database database(office.folder());
        return WebLinks::signedIn(database, secret);
    };
    // Bob goes first; Anna's change then fails, and with it the whole import.
    const QString file = csvFile("name,login,department\nAnna,ANNA,Support\n");
    {
        // While `held` is in scope, the change to Anna's row is refused. The whole import,
        // including the removal of Bob and his link, must therefore be undone. The scope ends
        // before the next import runs.
        RefusedUpdates held(office, InOutTable, QStringLiteral("InOut"));
        const ProgramOutcome failed = run({"import", file, "--remove-missing", "--apply"});
        EXPECT_EQ(failed.exitCode, 1) << failed.out.toStdString();
        EXPECT_TRUE(failed.err.endsWith("nothing was changed\n")) << failed.err.toStdString();
    }
    EXPECT_EQ(names().size(), 3);
    EXPECT_EQ(signedIn(bob), QStringLiteral("BOB")) << "nothing was changed, Bob's link included";

    const ProgramOutcome stored = run({"import", file, "--remove-missing", "--apply"});
    ASSERT_EQ(stored.exitCode, 0) << stored.err.toStdString();
    EXPECT_EQ(signedIn(bob), std::nullopt);
    EXPECT_EQ(signedIn(anna), QStringLiteral("ANNA"));
    // A new person who is given the freed login BOB must not revive the ended link.
    ASSERT_EQ(run({"person", "add", "Robert Smith", "--login", "bob"}).exitCode, 0);
    EXPECT_EQ(signedIn(bob), std::nullopt) << "the log-on name given out again brings no link back";
    EXPECT_EQ(signedIn(anna), QStringLiteral("ANNA"));
}

TEST_P(RosterCommandsTest, AFileWithProblemsIsReportedLineByLineAndChangesNothing)
{
    const QString tooLong = QString(26, 'x'); // wider than the roster's field
    const QString file = csvFile("name,login,department\n"
                                 "Dana Diaz,ddiaz,Sales\n"
                                 "Cy Cole,ccole,Sales,extra\n" // 3: a field too many
                                 "Ed Eve,,Sales\n"             // 4: no log-on name
                                 "Dana Diaz,dd2,\n"            // 5: the name of line 2
                                 "Fay Fox,DDIAZ,\n" +          // 6: the log-on name of line 2
                                 tooLong.toUtf8() +
                                 ",gil,Engineering\n" +           // 7: two fields too long
                                 "Anna,bob,\n"                    // 8: a kept person's name
                                 "\"Hal \"Hat\",hal,\n"           // 9: text after a quote
                                 "Ivy Ivory Ivanova-Ivens,ivy,\n" // 10: too long for someone new
                                 "\"Jo,jo,\n");                   // 11: never closed
    const QByteArray before = office.tablesDigest();
    for (const QStringList& options : {QStringList(), QStringList{"--apply"}}) {
        ProgramOutcome refused = run(QStringList{"import", file} + options);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.out.isEmpty()) << refused.out.toStdString();
        QList<int> lines;
        // Collects the number after " line " up to the colon on each error line. The closing
        // summary, which has no " line ", is passed over, and the list shows one entry per
        // problem.
        for (const QString& line : refused.err.split('\n', Qt::SkipEmptyParts)) {
            const qsizetype at = line.indexOf(" line ");
            if (at >= 0) {
                lines << line.mid(at + 6).section(':', 0, 0).toInt();
            }
        }
        EXPECT_EQ(lines, QList<int>({3, 4, 5, 6, 7, 7, 8, 9, 10, 11})) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains("line 3: 4 fields where the header has 3")) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains("line 5: the name \"Dana Diaz\" is on line 2 too"));
        EXPECT_TRUE(refused.err.contains("line 6: the log-on name \"DDIAZ\" is on line 2 too"));
        EXPECT_TRUE(refused.err.contains("line 11: a quoted field is not closed")) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.trimmed().endsWith("10 problems in " + file + "; nothing was changed"))
            << refused.err.toStdString();
        EXPECT_EQ(office.tablesDigest(), before) << options.join(' ').toStdString();
    }

    struct Case
    {
        QByteArray text;
        QStringList options;
        QString message;
    };
    for (const Case& c : {Case{"name,dept\nAl,x\n", {}, "line 1: the header names a column \"dept\""},
                          Case{"name\nAl\n", {}, "line 1: the header has no column \"login\""},
                          Case{"", {}, "line 1: the file has no header line"},
                          Case{"name,login\n", {"--remove-missing", "--apply"}, "would remove everyone"},
                          Case{"name,login\n\xff\xfe\n", {}, "is not UTF-8 text"}}) {
        ProgramOutcome refused = run(QStringList{"import", csvFile(c.text)} + c.options);
        EXPECT_EQ(refused.exitCode, 1) << c.text.toStdString();
        EXPECT_TRUE(refused.err.contains(c.message)) << refused.err.toStdString();
        EXPECT_EQ(office.tablesDigest(), before) << c.text.toStdString();
    }
    // A missing file argument is a usage error (2). An unreadable path is a failure (1) reporting
    // "cannot read".
    EXPECT_EQ(run({"import"}).exitCode, 2);
    ProgramOutcome missing = run({"import", office.folder() + "/no-such.csv"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("cannot read")) << missing.err.toStdString();
}

// An import and status changes at the same moment: each keeps what the other wrote.
TEST_P(RosterCommandsTest, AnImportBesideStatusChangesLosesNeitherOfThem)
{
    // Quotes inside the awkward name are doubled so that it stays one CSV field. Keeping every
    // existing person in the file means the import changes only departments and adds New Person.
    QByteArray lines =
        "name,login,department\nAnna,ANNA,\nBob Smith,BOB,\n\"" + awkward.toUtf8().replace("\"", "\"\"") + "\",ZOE,\n";
    for (int i = 0; i < 6; ++i) {
        office.addPerson(QStringLiteral("Person %1").arg(i), QStringLiteral("P%1").arg(i));
        lines += QStringLiteral("Person %1,P%1,Ops\n").arg(i).toUtf8();
    }
    const QString file = csvFile(lines + "New Person,NEWP,Ops\n");
    // Every process is started before any is waited on, so the import and the six status changes
    // can overlap. finishProgram then collects each one in turn.
    std::vector<std::unique_ptr<QProcess>> runs;
    const auto start = [&](const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(office.folder());
        process->start(QStringLiteral(TARNBECK_BOARDCTL), arguments);
        runs.push_back(std::move(process));
    };
    start({"import", file, "--apply"});
    for (int i = 0; i < 6; ++i) {
        start({"set", QStringLiteral("Person %1").arg(i), "Vacation"});
    }
    for (auto& process : runs) {
        const ProgramOutcome outcome = finishProgram(*process);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    }
    // Each person must show both the import's department and the set command's status: neither
    // write overwrote the other. The six history rows all come from the set commands, since the
    // import writes none.
    for (int i = 0; i < 6; ++i) {
        const Record person = office.person(QStringLiteral("Person %1").arg(i));
        EXPECT_EQ(person.text(field::Situation), "Vacation") << i;
        EXPECT_EQ(person.text(field::AM_PM), "Ops") << i;
    }
    EXPECT_EQ(office.person("New Person").text(field::Situation), "In");
    EXPECT_EQ(office.logRows().size(), 6u);
}

} // namespace

// Runs every test in the suite once for each value in bothHomes, with homeName naming the
// instances.
INSTANTIATE_TEST_SUITE_P(Homes, RosterCommandsTest, bothHomes, homeName);
