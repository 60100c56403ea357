// A person the receptionist removes takes their phone link with them: on the real boardweb the old
// secret is refused, and a newcomer given the same display name inherits nothing.

#include "boardweb/WebFixture.h"
#include "lobbyboard/LobbyTexts.h"
#include "lobbyboard/TfrmEditNames.h"
#include "support/LobbyFixture.h"

#include <QPushButton>
#include <QTimer>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;
using Kind = ScriptedPrompter::Kind;

namespace {

enum class Removal
{
    RemoveNameCommand, // "Add / Remove Names" → "Remove Name"
    BoardGridDelete,   // Ctrl+Delete on the board's row
    EditNamesDelete,   // Ctrl+Delete on the row in "Edit Names"
};

class RemovedPersonLinkTest : public LobbyFixture, public ::testing::WithParamInterface<Removal>
{
protected:
    void SetUp() override
    {
        office.addPerson(QStringLiteral("Anna"), QStringLiteral("ANNA"));
        office.addPerson(QStringLiteral("Ben"), QStringLiteral("BEN"));
    }

    void removeAnna(TfrmSummary& window)
    {
        selectPerson(QStringLiteral("Anna"));
        switch (GetParam()) {
        case Removal::RemoveNameCommand:
            prompter.expect(Kind::YesNo, lobby::removeNameQuestion(QStringLiteral("Anna")), true);
            window.editors().Delete1Click();
            break;
        case Removal::BoardGridDelete:
            window.theGrid()->setFocus();
            prompter.expect(Kind::OkCancel, DataGrid::DeleteRowQuestion, true);
            QTest::keyClick(window.theGrid(), Qt::Key_Delete, Qt::ControlModifier);
            break;
        case Removal::EditNamesDelete:
            QTimer::singleShot(0, [this] {
                auto* names = qobject_cast<TfrmEditNames*>(QApplication::activeModalWidget());
                ASSERT_NE(names, nullptr) << "Edit Names did not open";
                DataGrid& grid = *names->wwDBGrid1();
                grid.setCurrentCell(0, 0); // Anna, first by name
                prompter.expect(Kind::OkCancel, DataGrid::DeleteRowQuestion, true);
                QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
                QTest::mouseClick(names->BitBtn1(), Qt::LeftButton);
            });
            window.editors().EditNames1Click();
            break;
        }
    }
};

TEST_P(RemovedPersonLinkTest, TheOldSecretIsRefusedAndANewcomerOfTheSameNameInheritsNothing)
{
    WebServerProcess server(office.folder());
    ASSERT_TRUE(server.started()) << server.output().toStdString();
    const QString anna = secretOf(personalLink(office.folder(), QStringLiteral("Anna")));
    const QString ben = secretOf(personalLink(office.folder(), QStringLiteral("Ben")));

    TfrmSummary& window = start();
    window.show();
    QApplication::setActiveWindow(&window);
    removeAnna(window);
    ASSERT_EQ(shownNames(), QStringList{QStringLiteral("Ben")});

    office.addPerson(QStringLiteral("Anna"), QStringLiteral("ANNA.K"));
    EXPECT_EQ(setStatusAs(server, anna, QStringLiteral("Vacation")), 403);
    EXPECT_EQ(signIn(server, anna), QByteArray());
    EXPECT_EQ(office.person(QStringLiteral("Anna")).text(field::Situation), "In");

    // Ben's link was not touched, and still changes Ben alone.
    ASSERT_EQ(setStatusAs(server, ben, QStringLiteral("Lunch")), 200);
    EXPECT_EQ(office.person(QStringLiteral("Ben")).text(field::Situation), "Lunch");
    EXPECT_EQ(office.person(QStringLiteral("Anna")).text(field::Situation), "In");

    // Her log-on name on the roster again (she is back on the staff) does not revive the old link:
    // it ended when she was removed.
    office.addPerson(QStringLiteral("Anna Back"), QStringLiteral("ANNA"));
    EXPECT_EQ(setStatusAs(server, anna, QStringLiteral("Vacation")), 403);
    EXPECT_EQ(office.person(QStringLiteral("Anna Back")).text(field::Situation), "In");
}

INSTANTIATE_TEST_SUITE_P(Ways, RemovedPersonLinkTest,
                         ::testing::Values(Removal::RemoveNameCommand, Removal::BoardGridDelete,
                                           Removal::EditNamesDelete),
                         [](const ::testing::TestParamInfo<Removal>& info) {
                             switch (info.param) {
                             case Removal::RemoveNameCommand:
                                 return std::string("RemoveName");
                             case Removal::BoardGridDelete:
                                 return std::string("BoardGrid");
                             case Removal::EditNamesDelete:
                                 break;
                             }
                             return std::string("EditNames");
                         });

} // namespace
