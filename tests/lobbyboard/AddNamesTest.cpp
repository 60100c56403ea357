/*
 * Drives the lobby board's Add Names window through Qt Test key and mouse events over a
 * LobbyFixture office, with a ScriptedPrompter that is told in order each message the window will
 * raise and the answer to give, always before the click or key that raises it. The window has a
 * single-name page and a five-row page of fifteen boxes, three to a row, and the tests check what
 * each answer stores in the roster, how focus and its yellow mark move between boxes, and what the
 * board's timers do while the window is open. A last test checks that a person added under the
 * logged-on user's login is found by the reminder program.
 */
#include "lobbyboard/LobbyTexts.h"
#include "lobbyboard/TfrmNewUser.h"
#include "shared/LoginNames.h"
#include "support/LobbyFixture.h"
#include "support/ProgramOutcome.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;
using Kind = ScriptedPrompter::Kind;

namespace {

// The Add Names window, open over a board with one person on it.
class AddNamesTest : public LobbyFixture
{
protected:
    // MSMITH is the login that the duplicate tests type again; with one person on the roster,
    // starting the board raises the Add Names hint.
    void SetUp() override { office.addPerson("Mary Smith", "MSMITH"); }

    // The board of a roster of one asks first for names to be added.
    TfrmSummary& startBoard()
    {
        // Queued before start(), because the prompter checks messages in the order they are shown
        // and start() raises this one.
        prompter.expect(Kind::Information, lobby::AddNamesHint);
        return start();
    }

    TfrmNewUser& openWindow()
    {
        startBoard();
        // The window shares the fixture's prompter, so every message it raises must be in the
        // script.
        window = std::make_unique<TfrmNewUser>(roster(), prompter);
        window->show();
        // Without an active window, setFocus has no effect and focusWidget reports nothing, so
        // every focus check below depends on this.
        QApplication::setActiveWindow(window.get());
        return *window;
    }

    // Types into a box as the receptionist does: the box takes the focus, then the keys.
    void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClicks(box, text);
    }

    void fillRow(int row, const QString& name, const QString& login, const QString& dept = QString())
    {
        // Boxes are numbered from 1: row r takes Edit(3r+1) for the name, Edit(3r+2) for the login
        // and Edit(3r+3) for the department, so row 4 is Edit(13) to Edit(15).
        type(window->Edit(3 * row + 1), name);
        type(window->Edit(3 * row + 2), login);
        type(window->Edit(3 * row + 3), dept);
    }

    QStringList storedNames()
    {
        QStringList names;
        // Compared as lists, so the expectations depend on the order in which office.people()
        // returns them.
        for (const Record& person : office.people()) {
            names << person.text(field::EmpName);
        }
        return names;
    }

    QWidget* focused() const { return QApplication::focusWidget(); }

    std::unique_ptr<TfrmNewUser> window;
};

TEST_F(AddNamesTest, TheShortRostersHintNamesTheMenuEntriesThatAddNames)
{
    TfrmSummary& board = startBoard();
    // The captions as the menu bar shows them: blanks, dashes and the shortcut marks aside.
    const auto shown = [](const QString& caption) {
        QString text = caption;
        text.remove(QLatin1Char('&'));
        // For example "  - &Add Names" becomes "Add Names": the mark is removed, the text trimmed
        // and the leading dash dropped.
        return text.trimmed().remove(QRegularExpression(QStringLiteral("^- *")));
    };
    QStringList path;
    for (QAction* top : board.menuBar()->actions()) {
        if (top->menu() == nullptr) {
            continue;
        }
        for (QAction* entry : top->menu()->actions()) {
            if (shown(entry->text()) == QStringLiteral("Add Names")) {
                path << shown(top->text()) << shown(entry->text());
            }
        }
    }
    // A second matching entry would make four captions, and none would make zero.
    ASSERT_EQ(path.size(), 2) << "one menu entry adds names";
    for (const QString& caption : path) {
        EXPECT_TRUE(lobby::AddNamesHint.contains(QLatin1Char('"') + caption + QLatin1Char('"')))
            << "the hint names \"" << caption.toStdString() << "\"";
    }
}

TEST_F(AddNamesTest, TheSingleNamePageStoresOnePersonAfterItsChecksAndQuestions)
{
    TfrmNewUser& w = openWindow();
    EXPECT_TRUE(w.empname()->hasFocus());
    // With a login but no name, Accept refuses with CompleteAllEntries and puts the focus back in
    // the name box.
    type(w.emplogon(), "ljones  ");
    prompter.expect(Kind::Information, lobby::CompleteAllEntries);
    QTest::mouseClick(w.BitBtn1(), Qt::LeftButton);
    EXPECT_TRUE(w.empname()->hasFocus());

    type(w.empname(), "  Lee Jones-212 ");
    // Capitals appear as the keys are typed, trailing blanks included; the stored login is trimmed
    // (see below).
    EXPECT_EQ(w.emplogon()->text(), "LJONES  ") << "capitals as they are typed";
    type(w.empDept(), "  Sales   ");
    type(w.empPhone(), " 555-0199 ");
    // Answering No stores nothing and keeps the untrimmed text, so it can be corrected.
    prompter.expect(Kind::YesNo, lobby::EverythingCorrect, false);
    QTest::mouseClick(w.BitBtn1(), Qt::LeftButton);
    EXPECT_EQ(storedNames(), QStringList{"Mary Smith"}) << "No stores nothing";
    EXPECT_EQ(w.empname()->text(), "  Lee Jones-212 ") << "and keeps what was typed";

    prompter.expect(Kind::YesNo, lobby::EverythingCorrect, true);
    prompter.expect(Kind::YesNo, lobby::AddMoreNamesQuestion, true);
    QTest::mouseClick(w.BitBtn1(), Qt::LeftButton);
    const Record lee = office.person("Lee Jones-212");
    EXPECT_EQ(lee.text(field::Logon), "LJONES");
    EXPECT_EQ(lee.text(field::Situation), "In");
    // The department is stored in the AM_PM field.
    EXPECT_EQ(lee.text(field::AM_PM), "Sales");
    EXPECT_EQ(lee.text(field::Back_At), "");
    EXPECT_TRUE(lee.value(field::Return_Date).isNull());
    EXPECT_EQ(lee.text(field::Job_Site), "");
    EXPECT_EQ(lee.text(field::Cell_Phone), "555-0199") << "the board's PHONE";
    EXPECT_TRUE(office.logRows().empty()) << "adding a person writes no history";
    // Yes to more names turns the window to the five-row page instead of closing it.
    EXPECT_TRUE(w.Panel1()->isVisible()) << "Yes shows the five-row page";
    EXPECT_TRUE(w.Edit(1)->hasFocus());
    EXPECT_TRUE(w.isVisible());
}

TEST_F(AddNamesTest, ALoginAlreadyOnTheRosterIsRefusedAndNothingIsHalfStored)
{
    TfrmNewUser& w = openWindow();
    type(w.empname(), "Marianne Smith");
    // Typed in lower case with a trailing blank, it still matches MSMITH, so the check runs after
    // capitalising and trimming.
    type(w.emplogon(), "msmith ");
    prompter.expect(Kind::YesNo, lobby::EverythingCorrect, true);
    prompter.expect(Kind::Error, lobby::DuplicateLogon);
    QTest::mouseClick(w.BitBtn1(), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible()) << "the window closes";
    EXPECT_EQ(storedNames(), QStringList{"Mary Smith"});
    // Browse state shows that no record was left half-inserted when the store was refused.
    EXPECT_EQ(roster().state(), Table::State::Browse);
}

TEST_F(AddNamesTest, AFiveRowBatchStoresTheCompleteRowsAndSaysWhichAreSkipped)
{
    TfrmNewUser& w = openWindow();
    w.AddMoreNames();
    fillRow(0, "Anna Berg", "aberg", "Sales");
    // Row 1 stays empty; rows 2 and 3 each lack a field and are skipped; row 4 has only blanks in
    // its name, which counts as filled.
    fillRow(2, "Carl Dahl", "");
    fillRow(3, "", "dahl");
    fillRow(4, "   ", "  eeklund  ", "   ");
    prompter.expect(Kind::YesNo, lobby::LoginIdsCorrect, false);
    QTest::mouseClick(w.BitBtn3(), Qt::LeftButton);
    EXPECT_EQ(storedNames(), QStringList{"Mary Smith"}) << "No stores nothing";
    // Row 4's name box, which still holds its three blanks.
    EXPECT_EQ(w.Edit(13)->text(), "   ") << "and leaves the boxes as they were";
    EXPECT_TRUE(w.Edit(1)->hasFocus());

    prompter.expect(Kind::YesNo, lobby::LoginIdsCorrect, true);
    prompter.expect(Kind::Information, lobby::SkipTexts[2]);
    prompter.expect(Kind::YesNo, lobby::AddMoreNamesQuestion, true);
    QTest::mouseClick(w.BitBtn3(), Qt::LeftButton);
    // Row 4's blank name is stored after trimming, as an empty name.
    EXPECT_EQ(storedNames(), (QStringList{"Mary Smith", "Anna Berg", ""}))
        << "a name of blanks passes the test and is stored empty";
    EXPECT_EQ(office.person("").text(field::Logon), "EEKLUND");
    EXPECT_EQ(office.person("").text(field::AM_PM), "");
    EXPECT_EQ(office.person("Anna Berg").text(field::AM_PM), "Sales");
    for (int box = 1; box <= 15; ++box) {
        EXPECT_TRUE(w.Edit(box)->text().isEmpty()) << "box " << box;
    }
    // The Enter that answered Yes must not move the focus out of the first box; the focus test
    // below releases that key.
    EXPECT_TRUE(w.IgnoreNextEnter);
    EXPECT_TRUE(w.Edit(1)->hasFocus());

    // A second batch on the cleared page; No to more names closes the window.
    fillRow(0, "Finn Gray", "fgray");
    prompter.expect(Kind::YesNo, lobby::LoginIdsCorrect, true);
    prompter.expect(Kind::YesNo, lobby::AddMoreNamesQuestion, false);
    QTest::mouseClick(w.BitBtn3(), Qt::LeftButton);
    EXPECT_EQ(office.person("Finn Gray").text(field::Logon), "FGRAY");
    EXPECT_FALSE(w.isVisible());
}

TEST_F(AddNamesTest, ARowTheRosterRefusesDropsTheRestOfTheBatch)
{
    TfrmNewUser& w = openWindow();
    w.AddMoreNames();
    fillRow(0, "Anna Berg", "aberg");
    // The login matches Mary Smith's, so the roster refuses this row: Anna Berg, stored before it,
    // stays, and Carl Dahl is never stored.
    fillRow(1, "Marianne Smith", "MSMITH");
    fillRow(2, "Carl Dahl", "cdahl");
    prompter.expect(Kind::YesNo, lobby::LoginIdsCorrect, true);
    prompter.expect(Kind::Information, lobby::BatchStoreFailed);
    QTest::mouseClick(w.BitBtn3(), Qt::LeftButton);
    EXPECT_EQ(storedNames(), (QStringList{"Mary Smith", "Anna Berg"})) << "the row before it stays";
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(roster().state(), Table::State::Browse);
}

TEST_F(AddNamesTest, EnterAndTabMoveAlongTheBoxesAndTheBoxWithTheFocusIsYellow)
{
    TfrmNewUser& w = openWindow();
    // Counts the messages shown so far, to prove that Enter in the phone box raises none.
    const qsizetype boxes = prompter.shown().size();
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(focused(), w.emplogon());
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(focused(), w.empDept());
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(focused(), w.empPhone());
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(focused(), w.empPhone()) << "Enter in the phone box goes nowhere";
    EXPECT_EQ(prompter.shown().size(), boxes) << "and presses no button";

    type(w.empname(), "Lee Jones");
    type(w.emplogon(), "ljones");
    prompter.expect(Kind::YesNo, lobby::EverythingCorrect, true);
    prompter.expect(Kind::YesNo, lobby::AddMoreNamesQuestion, true);
    QTest::mouseClick(w.BitBtn1(), Qt::LeftButton);
    ASSERT_EQ(focused(), w.Edit(1));
    EXPECT_EQ(w.Edit(1)->palette().color(QPalette::Base), QColor(Qt::yellow));

    // The Enter that answered Yes is released in the first box: it stays there.
    QTest::keyRelease(w.Edit(1), Qt::Key_Return);
    EXPECT_EQ(focused(), w.Edit(1));
    // Odd boxes use Return and even boxes use Tab, so both keys are checked to reach the next box,
    // e.g. box 2 uses Tab to reach box 3.
    for (int box = 1; box < 15; ++box) {
        QTest::keyClick(focused(), box % 2 == 0 ? Qt::Key_Tab : Qt::Key_Return);
        ASSERT_EQ(focused(), w.Edit(box + 1)) << "after box " << box;
    }
    // The yellow mark follows the focus: box 1 is white again once it loses the focus.
    EXPECT_EQ(w.Edit(1)->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(w.Edit(15)->palette().color(QPalette::Base), QColor(Qt::yellow));
    // Enter in the last box moves to Accept, and the next Enter presses it, raising
    // LoginIdsCorrect.
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(focused(), w.BitBtn3());

    prompter.expect(Kind::YesNo, lobby::LoginIdsCorrect, false);
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_TRUE(prompter.scriptDone()) << "Enter on the focused Accept presses it";
}

TEST_F(AddNamesTest, TheCommandOpensTheWindowWithTheTimersStopped)
{
    TfrmSummary& board = startBoard();
    board.show();
    QSize shownSize;
    bool refreshing = true;
    // trigger() does not return while the modal window is open, so this check runs inside the
    // window's own event loop and must close the window itself.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TfrmNewUser*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        shownSize = w->size();
        // Read while the window is open: the refresh and shutdown timers must both be stopped by
        // then.
        refreshing = board.parts().timers.Timer1.isActive() || board.parts().timers.TimerShutDown.isActive();
        type(w->empname(), "Lee Jones");
        type(w->emplogon(), "ljones");
        prompter.expect(Kind::YesNo, lobby::EverythingCorrect, true);
        prompter.expect(Kind::YesNo, lobby::AddMoreNamesQuestion, false);
        QTest::mouseClick(w->BitBtn1(), Qt::LeftButton);
    });
    // Queued before the lambda adds its own expectations, so this message must come before the
    // window's questions.
    prompter.expect(Kind::Information, lobby::AddNamesInfo);
    // Started so that the test can see the command leave it stopped afterwards.
    board.parts().timers.Timer2.start();
    for (QAction* action : board.menuBar()->findChildren<QAction*>()) {
        // Matched against the raw caption, shortcut mark and leading dash included.
        if (action->text() == "  - &Add Names") {
            action->trigger();
        }
    }
    EXPECT_EQ(shownSize, QSize(506, 392));
    EXPECT_FALSE(refreshing);
    // The board is reloaded as soon as the window closes, and the timers it stopped run again.
    EXPECT_EQ(shownNames(), (QStringList{"Lee Jones", "Mary Smith"})) << "the board shows the new person at once";
    EXPECT_TRUE(board.parts().timers.Timer1.isActive());
    EXPECT_TRUE(board.parts().timers.TimerShutDown.isActive());
    EXPECT_FALSE(board.parts().timers.Timer2.isActive());
}

TEST_F(AddNamesTest, APersonAddedOnTheBoardIsFoundByTheReminderUnderTheirLogin)
{
    // The reminder program looks people up under this login, so the added person must carry it.
    const QString login = LoginNames::loggedOnUserName();
    ASSERT_FALSE(login.isEmpty());
    TfrmNewUser& w = openWindow();
    type(w.empname(), "Test Runner");
    // Typed in lower case with trailing blanks, so the match depends on the stored login being
    // capitalised and trimmed.
    type(w.emplogon(), login.toLower() + "  ");
    prompter.expect(Kind::YesNo, lobby::EverythingCorrect, true);
    prompter.expect(Kind::YesNo, lobby::AddMoreNamesQuestion, false);
    QTest::mouseClick(w.BitBtn1(), Qt::LeftButton);
    // Reloaded so that the new person can be selected; Lunch marks them away, which gives the
    // reminder something to act on.
    board.window->views().reloadBoard();
    selectPerson("Test Runner");
    board.window->commands().ChangeStatus(QStringLiteral("Lunch"));

    QProcess reminder;
    startUnattended(reminder, QStringLiteral(TARNBECK_BOARDNUDGE), office.folder());
    const ProgramOutcome outcome = finishProgram(reminder);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.out.startsWith("ok/cancel: ")) << outcome.out.toStdString();
    // The reminder's answer puts the person back In, which proves it found them under the login.
    EXPECT_EQ(office.person("Test Runner").text(field::Situation), "In") << "the reminder found and checked them in";
}

} // namespace
