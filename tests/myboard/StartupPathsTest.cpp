/*
 * Runs one parameterised test over start-up cases. Each StartCase prepares the office and a
 * FakeWindowFinder, then lists the information boxes expected in order, the windows brought to the
 * front, and whether the board starts. Before starting, the test snapshots every table file's
 * bytes and afterwards requires them unchanged. A refused start must also leave no table held and
 * no lock files.
 */
#include "myboard/MyFixture.h"
#include "myboard/MyTexts.h"
#include "shared/BoardTexts.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <functional>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;

namespace {

struct StartCase
{
    const char* name;
    std::function<void(TempOffice&, FakeWindowFinder&)> prepare;
    // Each text becomes one scripted information box, and prompter.texts() must equal the list
    // exactly.
    QStringList boxes; // in order
    // Entries have the form "class|caption", as recorded by the fake finder.
    QStringList broughtToFront;
    bool starts;
};

// Lets GoogleTest print a case by its name instead of dumping its bytes.
void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << c.name;
}

class StartupPathsTest : public MyFixture, public ::testing::WithParamInterface<StartCase>
{};

TEST_P(StartupPathsTest, ShowsItsBoxesInOrderAndWritesNothingWhenItEnds)
{
    const StartCase& c = GetParam();
    office.addPerson(QStringLiteral("Bob Smith"), QStringLiteral("BOB"));
    c.prepare(office, finder);
    for (const QString& text : c.boxes) {
        prompter.expect(ScriptedPrompter::Kind::Information, text);
    }
    // Snapshot taken after prepare, so only what start itself writes would show up as a
    // difference.
    const QMap<QString, QByteArray> before = tableBytes();

    board = my::MyBoard::start(services());

    EXPECT_EQ(bool(board), c.starts);
    EXPECT_EQ(prompter.texts(), c.boxes);
    EXPECT_EQ(finder.broughtToFront, c.broughtToFront);
    EXPECT_EQ(tableBytes(), before) << "a table file was written";
    if (!c.starts) {
        EXPECT_FALSE(anyTableHeld());
        EXPECT_EQ(lockFiles(), QStringList());
    }
}

const QString statusHelp = QStringLiteral(
    "If the program does not appear please do the following (write this down):\r\r1. Click the \"Ok\" button to clear "
    "this message\r\r2. On your keyboard press these 3 keys (together): CTRL + ALT + DEL\r\r3. Click the  \"Task "
    "Manager\"  button\r\r4. Click the  \"Processes\"  tab\r\r5. If you see  \"Myboard.exe\"  in the list click on "
    "it, then click the  \"End Task\"  button.\r\rThis will clear it from memory and you will be able to re-open your "
    "program!");
// The board's help differs from the status window's only in how the three keys are written.
const QString boardHelp = QString(statusHelp).replace("CTRL + ALT + DEL", "Ctrl  Alt  Del");
const QString running = QStringLiteral(
    "Your Tarnbeck program may already be running!\r\rPlease check your task bar at the bottom of the screen.");

INSTANTIATE_TEST_SUITE_P(
    Myboard, StartupPathsTest,
    ::testing::Values(
        StartCase{"StatusWindowShown",
                  [](TempOffice&, FakeWindowFinder& f) { f.show("TfrmMainMenu", "  Tarnbeck"); },
                  {running, statusHelp},
                  {"TfrmMainMenu|  Tarnbeck"},
                  false},
        StartCase{"BoardWindowShown",
                  [](TempOffice&, FakeWindowFinder& f) { f.show("TfrmSummary", "  Summary"); },
                  {running, boardHelp},
                  {},
                  false},
        StartCase{"BothWindowsShown",
                  [](TempOffice&, FakeWindowFinder& f) {
                      f.show("TfrmMainMenu", "  Tarnbeck");
                      f.show("TfrmSummary", "  Summary");
                  },
                  {running, boardHelp},
                  {},
                  false},
        StartCase{"ReceptionistsBoardShown",
                  [](TempOffice&, FakeWindowFinder& f) { f.show("TfrmSummary", "  Tarnbeck"); },
                  {},
                  {},
                  true},
        StartCase{"BothRepairMarkers",
                  [](TempOffice& o, FakeWindowFinder&) {
                      o.markRepair(InOutTable, "InOut1.dat");
                      o.markRepair(EventLogTable, "EVENTLOG1.DAT");
                  },
                  {my::RepairRunning},
                  {},
                  false},
        StartCase{"RosterRepairMarker",
                  [](TempOffice& o, FakeWindowFinder&) { o.markRepair(InOutTable, "InOut1.dat"); },
                  {"It appears a repair / update procedure is currently running !\r\rPlease try again in a few "
                   "minutes !"},
                  {},
                  false},
        StartCase{"NamesIndexMissing",
                  [](TempOffice& o, FakeWindowFinder&) { o.remove(NamesIndex); },
                  {"In the \"individual user\" program, the index file  \"Namesidx.ind\"  is missing\r or has become "
                   "corrupt!",
                   repairAdvice()},
                  {},
                  false},
        StartCase{"LogMissing",
                  [](TempOffice& o, FakeWindowFinder&) { o.remove(EventLogTable); },
                  {"In the \"individual user\" program, the file \"EventLog.dat\" is missing from your in/out folder "
                   "or has become corrupt!\r\rYour computer person will need to re-install the program!"},
                  {},
                  false},
        StartCase{"RosterMissing",
                  [](TempOffice& o, FakeWindowFinder&) { o.remove(InOutTable); },
                  {my::tableMissing("InOut.dat")},
                  {},
                  false},
        StartCase{"RosterNotATable",
                  [](TempOffice& o, FakeWindowFinder&) { o.corrupt(InOutTable); },
                  {my::TablesCannotOpen},
                  {},
                  false},
        StartCase{"TitlesNotATable",
                  [](TempOffice& o, FakeWindowFinder&) { o.corrupt(ChoicesTable); },
                  {my::TablesCannotOpen},
                  {},
                  false},
        StartCase{"RosterWithoutLogons",
                  [](TempOffice& o, FakeWindowFinder&) {
                      // On a server office the column is dropped and its line is also removed from
                      // the table-description row, so the two agree.
                      if (o.home() == OfficeHome::Server) {
                          PgTestCluster::runAsOwner(o.conninfo(),
                                                    "ALTER TABLE \"InOut\" DROP COLUMN \"Logon\"; "
                                                    "UPDATE tarnbeck_tables SET fields = regexp_replace(fields, "
                                                    "'Logon\\t[^\\n]*\\n', '') WHERE table_name = 'InOut'");
                          return;
                      }
                      // In a file office the unique index on Logon is dropped first, because
                      // SQLite refuses to drop a column that an index uses.
                      SQLite::Database roster(o.path(InOutTable).toStdString(), SQLite::OPEN_READWRITE);
                      roster.exec("DROP INDEX unique_logon; ALTER TABLE InOut DROP COLUMN Logon");
                  },
                  {my::networkRefused()},
                  {},
                  false},
        StartCase{"AllInPlace", [](TempOffice&, FakeWindowFinder&) {}, {}, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
