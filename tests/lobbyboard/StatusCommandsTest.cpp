/*
 * Exercises the receptionist board's status commands through the fixture's window and checks what
 * reaches the office tables, once for a folder office and once for a server office.
 * StatusCommandsTest seeds four people and can rewrite the event titles before start(). Tests
 * trigger status and main menu items and the everyone-in and everyone-out commands, answering each
 * expected box through the scripted prompter. BackAtListTest reuses that setup to work the RETURN
 * TIME drop-down by mouse, keys and typing. FullDiskTest runs a change of everyone on a folder
 * whose disk is full. Tests about the table files or the folder's locks skip on the server office.
 */
#include "engine/Query.h"
#include "lobbyboard/LobbyTexts.h"
#include "shared/BoardTexts.h"
#include "shared/StatusChangeProfile.h"
#include "support/LobbyFixture.h"
#include "support/SmallDisk.h"
#include "support/Worker.h"
#include "widgets/LookupComboBox.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QStyleOptionComboBox>
#include <QTest>
#include <SQLiteCpp/SQLiteCpp.h>
#include <optional>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;
using Kind = ScriptedPrompter::Kind;

namespace {

// Runs on a folder office and on a server office (skipped without the run's cluster).
class StatusCommandsTest : public LobbyFixture, public ::testing::WithParamInterface<OfficeHome>
{
protected:
    // Asks for a server office only when the parameter is Server and the cluster is available;
    // otherwise the fixture is built on a folder, and SetUp then skips the server case.
    StatusCommandsTest()
        : LobbyFixture(GetParam() == OfficeHome::Server && PgTestCluster::available() ? OfficeHome::Server
                                                                                      : OfficeHome::Folder)
    {}

    bool onServer() const { return GetParam() == OfficeHome::Server; }

    void SetUp() override
    {
        // The skip must come before any person is added, because without a cluster the fixture was
        // built as a folder office and the server case would otherwise run against it.
        if (onServer() && !PgTestCluster::available()) {
            GTEST_SKIP() << "No PostgreSQL cluster for this run";
        }
        // The everyone tests rely on this mix: Anna and Ben exactly "In", Cleo at Lunch with the
        // note "Dentist", and Dev already gone for the day.
        addPerson("Anna", "In");
        addPerson("Ben", "In");
        office.addPerson("Cleo", QString(), "Lunch", "Dentist");
        addPerson("Dev", GoneForTheDay);
    }

    // Edits the choices table through a Database of its own, which closes when the call returns,
    // so the edit is on disk before start() reads the titles; call it before start().
    void changeTitles(const std::function<void(Table&)>& change)
    {
        Database database(office.folder());
        Table choices(database, ChoicesTable);
        choices.open();
        change(choices);
    }

    // Filters the whole event log by exact text of its Logon field and keeps the rows in the order
    // logRows returns them.
    std::vector<Record> logOf(const QString& name)
    {
        std::vector<Record> rows;
        for (const Record& row : office.logRows()) {
            if (row.text(field::Logon) == name) {
                rows.push_back(row);
            }
        }
        return rows;
    }

    // Positions count from zero along the status menu, so 0 is In and 1 is Lunch in these tests.
    QAction* statusItem(int position) { return board.window->commands().statusItem(position); }
};

// Lunch opens one log row with an empty Time_In, and In later closes that same row instead of
// adding a second.
TEST_P(StatusCommandsTest, AStatusMenuItemChangesTheCurrentPerson)
{
    TfrmSummary& window = start();
    selectPerson("Anna", BoardColumn::Notes);
    statusItem(1)->trigger(); // Lunch2
    ASSERT_EQ(logOf("Anna").size(), 1u);
    EXPECT_TRUE(logOf("Anna")[0].value(field::Time_In).isNull());
    const Record anna = office.person("Anna");
    EXPECT_EQ(anna.text(field::Situation), "Lunch");
    EXPECT_EQ(anna.text(field::Back_At), "?");
    EXPECT_EQ(anna.value(field::Return_Date).toDate(), QDate(2026, 12, 9));
    // The grid moves to RETURN TIME after the change, and back to NAME after In.
    EXPECT_EQ(window.theGrid()->currentColumn(), BoardColumn::ReturnTime);
    EXPECT_EQ(window.parts().model->record(0).text(field::Situation), "Lunch") << "the board shows it at once";
    // The refresh timer is still running after the change.
    EXPECT_TRUE(window.parts().timers.Timer1.isActive());

    statusItem(0)->trigger(); // In2
    EXPECT_FALSE(logOf("Anna")[0].value(field::Time_In).isNull());
    EXPECT_EQ(office.person("Anna").text(field::Situation), "In");
    EXPECT_EQ(window.theGrid()->currentColumn(), BoardColumn::Name);
}

TEST_P(StatusCommandsTest, TitlesAreReadOntoTheStatusMenuAndApplyFromTheMainMenu)
{
    // Nine titles minus the four deleted leave five, and the fifth is renamed; positions 4 to 8 of
    // the nine then all show that last remaining title.
    changeTitles([](Table& choices) {
        choices.last();
        for (int i = 0; i < 4; ++i) {
            choices.deleteRecord(); // five rows remain
        }
        // first() followed by four next() calls lands on the fifth row, the last one left.
        choices.first();
        for (int i = 0; i < 4; ++i) {
            choices.next();
        }
        choices.edit();
        choices.setValue(field::EventName, QStringLiteral("Holiday & Leave"));
        choices.post();
    });
    TfrmSummary& window = start();
    QStringList titles;
    for (int i = 0; i < EventCount; ++i) {
        titles << window.commands().title(i);
    }
    EXPECT_EQ(titles, (QStringList{"In", "Lunch", "In Meeting", "At Job Site", "Holiday & Leave", "Holiday & Leave",
                                   "Holiday & Leave", "Holiday & Leave", "Holiday & Leave"}));
    // Qt menu text reads a single '&' as a mnemonic marker, so the item's text doubles it to show
    // one ampersand.
    EXPECT_EQ(statusItem(7)->text(), "Holiday && Leave") << "an '&' shows as itself";
    // Reading the titles must not leave the second database connected.
    EXPECT_FALSE(board.dm->TdbDatabase2.isConnected());

    selectPerson("Ben");
    // Position 7 lies among the repeated positions, so Ben gets the last remaining title.
    window.commands().mainMenuItemClick(7); // the main menu's "Vacation"
    EXPECT_EQ(office.person("Ben").text(field::Situation), "Holiday & Leave");

    // This command only shows the hint box.
    prompter.expect(Kind::Information, lobby::ChangeStatusHint);
    window.commands().ChangeStatus1Click();
}

TEST_P(StatusCommandsTest, ChangingEveryoneOutTouchesOnlyThoseExactlyIn)
{
    TfrmSummary& window = start();
    // The "only who's in" view is switched on first, so the test also checks that the board shows
    // everyone again afterwards.
    window.views().ShowOnlyWhosIn1Click();
    // A No answer must change nobody and leave the refresh timer running.
    prompter.expect(Kind::YesNo, lobby::EveryoneOutQuestion, false);
    window.commands().CheckEveryoneOut1Click();
    EXPECT_EQ(office.person("Anna").text(field::Situation), "In");
    EXPECT_TRUE(window.parts().timers.Timer1.isActive());

    prompter.expect(Kind::YesNo, lobby::EveryoneOutQuestion, true);
    window.commands().CheckEveryoneOut1Click();
    for (const char* name : {"Anna", "Ben"}) {
        const Record person = office.person(name);
        EXPECT_EQ(person.text(field::Situation), GoneForTheDay) << name;
        // A single change sets Back_At to "?", but a change of everyone leaves it blank.
        EXPECT_EQ(person.text(field::Back_At), "") << "no \"?\" in a change of everyone";
        EXPECT_EQ(person.value(field::Return_Date).toDate(), QDate(2026, 12, 10));
        EXPECT_EQ(logOf(name).size(), 1u);
    }
    EXPECT_EQ(office.person("Cleo").text(field::Situation), "Lunch");
    EXPECT_EQ(shownNames().size(), 4) << "the board shows everyone afterwards";
    // The bulk-change flag is cleared again once the change is done.
    EXPECT_FALSE(board.dm->BulkChange());
    EXPECT_TRUE(window.parts().timers.Timer1.isActive());

    prompter.expect(Kind::YesNo, lobby::EveryoneInQuestion, true);
    // Everyone gone for the day comes back, including Dev, who was already gone before the test.
    window.commands().SignEveryoneCurrentlyGoneForTheDayBackIn1Click();
    for (const char* name : {"Anna", "Ben", "Dev"}) {
        EXPECT_EQ(office.person(name).text(field::Situation), "In") << name;
    }
    EXPECT_FALSE(logOf("Anna")[0].value(field::Time_In).isNull());
    // Cleo's note is left untouched.
    EXPECT_EQ(office.person("Cleo").text(field::Job_Site), "Dentist");
}

TEST_P(StatusCommandsTest, ChangingEveryoneEndsWhateverNamesAnotherToolWrote)
{
    if (onServer()) {
        GTEST_SKIP() << "about the table files themselves";
    }
    {
        // Writes three rows straight into the table file with SQLite: one long name and two names
        // given as raw bytes. The inner scope closes the connection before start().
        SQLite::Database direct(office.path(InOutTable).toStdString(), SQLite::OPEN_READWRITE);
        direct.exec("INSERT INTO InOut (EmpName, Situation) VALUES ('Bea Longname-Featherstonehaugh-Smythe', 'In'), "
                    "(CAST(x'42ff' AS TEXT), 'In'), (x'4201', 'In')");
    }
    TfrmSummary& window = start();
    prompter.expect(Kind::YesNo, lobby::EveryoneOutQuestion, true);
    window.commands().CheckEveryoneOut1Click();
    int out = 0;
    for (const Record& person : office.people()) {
        out += person.text(field::Situation) == GoneForTheDay ? 1 : 0;
    }
    // Worked count: Anna and Ben who were In, plus Dev who was already gone, plus the three
    // inserted rows gives 6; Cleo at Lunch is not counted.
    EXPECT_EQ(out, 6) << "everyone who was In, the odd names and those after them included";
}

TEST_P(StatusCommandsTest, BackToInWritesTheLiteralInEvenWhenTheFirstTitleDiffers)
{
    // Renames the first title, so "In" is no longer any title's text.
    changeTitles([](Table& choices) {
        choices.edit();
        choices.setValue(field::EventName, QStringLiteral("Present"));
        choices.post();
    });
    TfrmSummary& window = start();
    prompter.expect(Kind::YesNo, lobby::EveryoneInQuestion, true);
    window.commands().SignEveryoneCurrentlyGoneForTheDayBackIn1Click();
    EXPECT_EQ(office.person("Dev").text(field::Situation), "In");
    // Because "In" now differs from the first title, it is logged as an absence with an open
    // Time_In.
    ASSERT_EQ(logOf("Dev").size(), 1u) << "\"In\" is then an absence like any other";
    EXPECT_TRUE(logOf("Dev")[0].value(field::Time_In).isNull());
}

TEST_P(StatusCommandsTest, TheTitlesHandleRefusesANewRowWithItsMessage)
{
    start();
    // Appending a tenth row to the choices table is refused with the nine-events box, and the
    // count stays at nine.
    prompter.expect(Kind::Information, lobby::OnlyNineEvents);
    board.dm->choicesTblChoices1.open();
    EXPECT_FALSE(board.dm->choicesTblChoices1.append());
    EXPECT_EQ(board.dm->choicesTblChoices1.recordCount(), 9);
}

TEST_P(StatusCommandsTest, TheBackAtListClosesAtTheNextRefreshTakingTheTimeItShows)
{
    TfrmSummary& window = start();
    window.show();
    selectPerson("Cleo", BoardColumn::ReturnTime);
    LookupComboBox* list = window.commands().luBackAt();
    ASSERT_NE(list, nullptr) << "the drop-down is the RETURN TIME cell's editor";
    // The list holds 28 entries. Row 12 is highlighted without a click; the first tick closes the
    // list taking that row, and the second tick stores it.
    list->showPopup();
    EXPECT_TRUE(list->isDroppedDown());
    EXPECT_EQ(list->count(), 28);
    list->view()->setCurrentIndex(list->model()->index(12, 0)); // "1:00 pm"
    window.Timer1Timer();
    EXPECT_FALSE(list->isDroppedDown());
    window.Timer1Timer();
    EXPECT_EQ(office.person("Cleo").text(field::Back_At), "1:00 pm");
}

TEST_P(StatusCommandsTest, TheBoxesOfAFailedStatusChangeShowTheNormalCursor)
{
    if (onServer()) {
        GTEST_SKIP() << "about the table files themselves";
    }
    start();
    selectPerson("Anna", BoardColumn::Notes);
    // With the event log read-only for owner and group, the Lunch change fails after two
    // information boxes and one error box.
    ASSERT_TRUE(QFile::setPermissions(office.path(EventLogTable), QFile::ReadOwner | QFile::ReadGroup));
    prompter.expect(Kind::Information).expect(Kind::Information).expect(Kind::Error);
    QList<bool> busy;
    // Records, at each box shown, whether an application override cursor was active.
    prompter.onShow = [&busy](const ScriptedPrompter::Box&) { busy << (QApplication::overrideCursor() != nullptr); };

    statusItem(1)->trigger(); // Lunch2

    EXPECT_EQ(busy, QList<bool>({false, false, false})) << "the hourglass showed over a failure box";
    // The failed change leaves Anna's status as it was.
    EXPECT_EQ(office.person("Anna").text(field::Situation), "In");
}

TEST_P(StatusCommandsTest, AStatusChangeThatWaitedPastTheBusyTimeSaysTheTableIsInUse)
{
    if (onServer()) {
        GTEST_SKIP() << "about the folder's own locks";
    }
    TfrmSummary& window = start();
    window.show();
    // A separate process holds a write on the event log, and waitReady returns once it holds it.
    Worker holder({"holdwrite", office.folder(), EventLogTable});
    ASSERT_TRUE(holder.waitReady());

    prompter.expect(Kind::Information);
    rightClickPerson("Anna");
    // The change waits out the busy time and then shows one box saying the table is in use.
    chooseFromStatusMenu(1); // Lunch, after waiting out the busy time
    EXPECT_TRUE(prompter.scriptDone());
    ASSERT_EQ(prompter.shown().size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(prompter.shown().at(0).text.contains("in use by another program; please try again"))
        << prompter.shown().at(0).text.toStdString();
    // The holder must end cleanly, and Anna keeps her status with no log row written.
    EXPECT_EQ(holder.end(), 0);
    EXPECT_EQ(office.person("Anna").text(field::Situation), "In");
    EXPECT_TRUE(logOf("Anna").empty());
}

// bothHomes gives the two parameters and homeName names each instance.
INSTANTIATE_TEST_SUITE_P(Homes, StatusCommandsTest, bothHomes, homeName);

// The RETURN TIME list as the receptionist uses it: opened from its button, an item clicked or
// chosen with the keys, or a time typed into the box.
class BackAtListTest : public StatusCommandsTest
{
protected:
    // The window is shown before the RETURN TIME cell is selected, and the call returns that
    // cell's editor, or null when there is none.
    LookupComboBox* openEditor(const QString& name)
    {
        board.window->show();
        selectPerson(name, BoardColumn::ReturnTime);
        return board.window->commands().luBackAt();
    }

    void clickDropDownButton(LookupComboBox* list)
    {
        QStyleOptionComboBox option;
        option.initFrom(list);
        // Locates the arrow as for an editable box, matching the list's typeable line edit.
        option.editable = true;
        const QRect arrow = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, list);
        QTest::mouseClick(list, Qt::LeftButton, {}, arrow.center());
        ASSERT_TRUE(list->isDroppedDown());
        QTest::qWait(QApplication::doubleClickInterval() +
                     50); // a release this soon would be taken as the opening click
    }

    // Reads the board model's display text for the person's RETURN TIME cell, which is what is
    // shown rather than what is stored.
    QString shownTime(const QString& name)
    {
        TableModel& model = *board.window->parts().model;
        return model.index(rowOf(name), BoardColumn::ReturnTime).data().toString();
    }
};

TEST_P(BackAtListTest, ATimeClickedInTheListIsStoredAndShown)
{
    start();
    LookupComboBox* list = openEditor("Cleo");
    ASSERT_NE(list, nullptr);
    clickDropDownButton(list);
    // Clicking row 12 closes the list, makes NAME current and shows the time at once; the timer
    // tick then stores it.
    const QRect item = list->view()->visualRect(list->model()->index(12, 0)); // "1:00 pm"
    QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, item.center());
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->isDroppedDown());
    EXPECT_EQ(board.window->theGrid()->currentColumn(), BoardColumn::Name) << "the close-up makes NAME current";
    EXPECT_EQ(shownTime("Cleo"), "1:00 pm");
    board.window->Timer1Timer();
    EXPECT_EQ(office.person("Cleo").text(field::Back_At), "1:00 pm");
}

TEST_P(BackAtListTest, ATimeChosenWithTheKeysIsStored)
{
    start();
    LookupComboBox* list = openEditor("Cleo");
    ASSERT_NE(list, nullptr);
    clickDropDownButton(list);
    // Two Down keys and Return choose the entry two rows past the starting one, and moving to
    // another row posts it.
    QTest::keyClick(list->view(), Qt::Key_Down);
    QTest::keyClick(list->view(), Qt::Key_Down);
    QTest::keyClick(list->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->isDroppedDown());
    selectPerson("Anna"); // moving to another row posts it
    EXPECT_EQ(office.person("Cleo").text(field::Back_At), "7:30 am");
}

TEST_P(BackAtListTest, TheListOpensOnThePersonsTimeAndLeftOpenKeepsIt)
{
    // Covers one time that is in the list and "?"; for each, the list opens highlighted on the
    // stored value, and two ticks leave that value unchanged.
    for (const char* time : {"2:30 pm", "?"}) {
        {
            Database database(office.folder());
            Table roster(database, InOutTable);
            roster.open();
            ASSERT_TRUE(roster.locate(field::EmpName, QStringLiteral("Cleo")));
            roster.edit();
            roster.setValue(field::Back_At, QString::fromUtf8(time));
            roster.post();
        }
        start();
        LookupComboBox* list = openEditor("Cleo");
        ASSERT_NE(list, nullptr);
        clickDropDownButton(list);
        const int highlighted = list->view()->currentIndex().row();
        EXPECT_EQ(highlighted, list->findText(QString::fromUtf8(time))) << time;
        board.window->Timer1Timer(); // closes the list, accepting what it shows
        QCoreApplication::processEvents();
        board.window->Timer1Timer();
        EXPECT_EQ(office.person("Cleo").text(field::Back_At), time);
        // Drops the board so the next pass's start() builds a new one.
        board = {};
    }
}

TEST_P(BackAtListTest, ATypedTimeIsCompletedFromTheListAndStaysShownAfterTheRowIsLeft)
{
    start();
    LookupComboBox* list = openEditor("Cleo");
    ASSERT_NE(list, nullptr);
    list->lineEdit()->selectAll();
    // Activates the window so the line edit can hold focus on the offscreen platform.
    QApplication::setActiveWindow(board.window.get());
    ASSERT_TRUE(list->lineEdit()->hasFocus()) << "the receptionist types into the open box";
    // Typing "1:3" completes to "1:30 pm" from the list without opening it; Down then leaves the
    // row, which posts the time.
    QTest::keyClicks(list->lineEdit(), QStringLiteral("1:3"));
    EXPECT_EQ(list->currentText(), "1:30 pm") << "completed before the list was ever opened";
    QTest::keyClick(list->lineEdit(), Qt::Key_Down); // in the box: to the next row, not the next time
    EXPECT_NE(roster().text(field::EmpName), "Cleo");
    EXPECT_EQ(office.person("Cleo").text(field::Back_At), "1:30 pm");
    EXPECT_EQ(shownTime("Cleo"), "1:30 pm");
}

INSTANTIATE_TEST_SUITE_P(Homes, BackAtListTest, bothHomes, homeName);

} // namespace

namespace {

// A disk of its own for the office folder, set up before the board's fixture makes the office.
struct OfficeOnASmallDisk
{
    SmallDisk disk;
    // OfficeOnASmallDisk is listed as a base before LobbyFixture, so this redirection exists while
    // the fixture makes its office, and the office lands on the small disk.
    std::optional<TemporaryFoldersOn> folders{std::in_place, disk};
};

// Forty people in, on a board whose folder's disk fills up.
class FullDiskTest : private OfficeOnASmallDisk, public LobbyFixture
{
protected:
    // Drops the folder redirection once the fixture has made its office.
    FullDiskTest() : LobbyFixture(OfficeHome::Folder) { folders.reset(); }

    void SetUp() override
    {
        // Skips the test with the disk's own reason when the disk could not be mounted.
        if (!disk.mounted()) {
            GTEST_SKIP() << disk.whyNot().toStdString();
        }
        // Names are padded to two digits, "Person 00" to "Person 39".
        for (int i = 0; i < 40; ++i) {
            office.addPerson(QStringLiteral("Person %1").arg(i, 2, 10, QLatin1Char('0')));
        }
    }

    SmallDisk& smallDisk() { return disk; }
};

TEST_F(FullDiskTest, ChangingEveryoneStopsAtTheFullDiskWithOneBoxThatSaysHowManyChanged)
{
    TfrmSummary& window = start();
    window.show();
    // Takes the digest before the disk is filled, so any partial write would change it.
    const QByteArray before = office.tablesDigest();
    ASSERT_TRUE(smallDisk().fill());

    prompter.expect(Kind::YesNo, lobby::EveryoneOutQuestion, true);
    // A single box reports that 0 of the 40 people changed.
    prompter.expect(Kind::Information, everyoneStopped(0, 40, true, QString()));
    clickMenu(QStringLiteral("    &Tools"), QStringLiteral("- Change Everyone  \"In\"  to  \"Gone For The Day\""));
    EXPECT_TRUE(prompter.scriptDone());
    EXPECT_EQ(prompter.shown().size(), 2) << "one box for the whole change, not one for each person";
    EXPECT_EQ(office.tablesDigest(), before) << "nobody half changed";
    EXPECT_FALSE(board.dm->BulkChange());
    EXPECT_TRUE(window.parts().timers.Timer1.isActive());
}

} // namespace
