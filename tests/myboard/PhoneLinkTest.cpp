// "Use on my phone…": a person makes their own phone link in their status window; it signs them in
// to the real boardweb, ends the link they had, and is shown to them alone.

#include "boardweb/WebFixture.h"
#include "engine/TableFile.h"
#include "myboard/MyFixture.h"
#include "myboard/PhoneLinkTexts.h"
#include "myboard/PhoneLinkWindow.h"
#include "myboard/TfrmMainMenu.h"
#include "shared/ReadOnlyOffice.h"
#include "shared/WebAddress.h"
#include "shared/WebLinks.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;
using Kind = ScriptedPrompter::Kind;

namespace {

// Fixture for the phone-link button. Anna and Bob Smith are on the roster, and the status window
// is opened for the fixture's log-on name "bob".
class PhoneLinkTest : public MyFixture
{
protected:
    void SetUp() override
    {
        office.addPerson(QStringLiteral("Anna Smith"), QStringLiteral("ANNA"));
        office.addPerson(QStringLiteral("Bob Smith"), QStringLiteral("BOB"));
    }

    void openWindow()
    {
        board = my::MyBoard::start(services());
        ASSERT_TRUE(board);
        // The main menu shares the running board's data module and session and the fixture's
        // prompter and clock, so every box it shows is scripted.
        window = std::make_unique<my::TfrmMainMenu>(*board.dm, *board.session, prompter, clock);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Clicks "Use on my phone…"; the window that shows the link, if one opened.
    my::PhoneLinkWindow* usePhone()
    {
        EXPECT_EQ(window->btnUsePhone().text(), my::UsePhoneButton);
        QTest::mouseClick(&window->btnUsePhone(), Qt::LeftButton);
        // processEvents lets the click open its window. The window is looked up as a child of the
        // status window, so nullptr means none opened.
        QApplication::processEvents();
        return window->findChild<my::PhoneLinkWindow*>();
    }

    std::unique_ptr<my::TfrmMainMenu> window;
};

TEST_F(PhoneLinkTest, MakesALinkForThisPersonAloneAndEndsTheirOldOne)
{
    // A real web server runs, and boardsetup writes its address into the office before any link is
    // made.
    WebServerProcess server(office.folder());
    ASSERT_TRUE(server.started()) << server.output().toStdString();
    const ProgramOutcome set = [&] {
        QProcess setup;
        setup.start(QStringLiteral(TARNBECK_BOARDSETUP), {"--web-address", server.base(), office.folder()});
        return finishProgram(setup);
    }();
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    // The links setup made are read before the click, so the test can check afterwards which ones
    // still work.
    const QString oldBob = secretOf(personalLink(office.folder(), QStringLiteral("Bob Smith")));
    const QString anna = secretOf(personalLink(office.folder(), QStringLiteral("Anna Smith")));

    openWindow();
    my::PhoneLinkWindow* shown = usePhone();
    ASSERT_NE(shown, nullptr) << "no link shown";
    EXPECT_TRUE(shown->isVisible());
    const QString link = shown->link();
    EXPECT_TRUE(link.startsWith(server.base() + QStringLiteral("/signin#"))) << link.toStdString();
    const QString secret = secretOf(link);
    EXPECT_TRUE(WebLinks::looksLikeSecret(secret));
    const QLabel* code = shown->findChild<QLabel*>(QStringLiteral("imgCode"));
    ASSERT_NE(code, nullptr);
    // The picture must equal codeImage built from the same link with the same second argument.
    EXPECT_EQ(code->pixmap().toImage(), QPixmap::fromImage(my::PhoneLinkWindow::codeImage(link, 6)).toImage());

    // The new secret changes only Bob's status. His old secret is refused with 403, and Anna's
    // secret still works.
    ASSERT_EQ(setStatusAs(server, secret, QStringLiteral("Lunch")), 200);
    EXPECT_EQ(office.person(QStringLiteral("Bob Smith")).text(field::Situation), "Lunch");
    EXPECT_EQ(office.person(QStringLiteral("Anna Smith")).text(field::Situation), "In");
    EXPECT_EQ(setStatusAs(server, oldBob, QStringLiteral("Vacation")), 403) << "the old link ended";
    ASSERT_EQ(setStatusAs(server, anna, QStringLiteral("Vacation")), 200) << "another person's link is not touched";
    EXPECT_EQ(office.person(QStringLiteral("Bob Smith")).text(field::Situation), "Lunch");

    QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
    // The link window is deleted later, so pending deferred deletes run before it is looked for
    // again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->findChild<my::PhoneLinkWindow*>(), nullptr) << "closing it forgets the link";
}

TEST_F(PhoneLinkTest, WithoutTheBoardsWebAddressSaysWhoSetsItAndHow)
{
    openWindow();
    // With no web address, the click shows only the NoWebAddress box and makes no link table.
    prompter.expect(Kind::Information, my::NoWebAddress);
    EXPECT_EQ(usePhone(), nullptr);
    EXPECT_TRUE(my::NoWebAddress.contains(QStringLiteral("boardsetup --web-address")));
    EXPECT_FALSE(Database(office.folder()).fileExists(WebLinks::TableName)) << "no link was made";
}

TEST_F(PhoneLinkTest, APersonWhoCannotChangeTheBoardGetsTheReadOnlyMessage)
{
    SKIP_ON_A_SERVER_OFFICE(office); // a server sees every program: its changes never stop so
    WebAddress::write(office.folder(), QStringLiteral("http://board.office.lan:8080"));
    openWindow();
    // Changes are stopped after the window opens. The expected box is the refusal ReadOnlyOffice
    // gives for the roster's own file.
    TableFile::stopChangesIn(office.folder(), QStringLiteral("Another computer cannot see this one's locks."));
    const std::optional<QString> refusal = ReadOnlyOffice::refusedChange(board.dm->mainTblInOut1.file());
    ASSERT_TRUE(refusal);
    prompter.expect(Kind::Information, *refusal);
    EXPECT_EQ(usePhone(), nullptr);
    EXPECT_FALSE(Database(office.folder()).fileExists(WebLinks::TableName)) << "no link was made";
}

} // namespace
