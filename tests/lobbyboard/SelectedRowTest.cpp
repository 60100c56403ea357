// Every command acts on the person whose row the receptionist sees selected, even when another
// program changed or removed that row since the board last read it.

#include "lobbyboard/LobbyTexts.h"
#include "shared/BoardTexts.h"
#include "support/LobbyFixture.h"
#include "support/Worker.h"

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;

namespace {

class SelectedRowTest : public LobbyFixture
{
protected:
    void SetUp() override
    {
        addPerson("Anna", "In");
        addPerson("Cleo", "Lunch");
        addPerson("Dev", GoneForTheDay);
    }

    // Another program on the folder, run to its end.
    void otherProgram(const QStringList& arguments)
    {
        Worker worker(arguments);
        ASSERT_EQ(worker.finish(), 0) << worker.errors().toStdString();
    }

    int logRowsOf(const QString& name)
    {
        int count = 0;
        for (const Record& row : office.logRows()) {
            count += row.text(field::Logon) == name ? 1 : 0;
        }
        return count;
    }
};

TEST_F(SelectedRowTest, AStatusChosenForAPersonWhoLeftTheViewIsWrittenOntoThatPerson)
{
    TfrmSummary& window = start();
    window.show();
    window.views().WhosNotIn1Click();
    ASSERT_EQ(shownNames(), (QStringList{"Cleo", "Dev"}));
    selectPerson("Dev");

    otherProgram({"post", office.folder(), "Cleo", field::Situation, "In"});
    rightClickPerson("Cleo");
    EXPECT_EQ(window.theGrid()->currentIndex().row(), rowOf("Cleo"));
    chooseFromStatusMenu(1); // Lunch

    EXPECT_EQ(office.person("Cleo").text(field::Situation), "Lunch");
    EXPECT_EQ(office.person("Cleo").text(field::Back_At), "?");
    EXPECT_EQ(logRowsOf("Cleo"), 1);
    EXPECT_EQ(office.person("Dev").text(field::Situation), GoneForTheDay) << "nobody else is touched";
    EXPECT_EQ(office.person("Dev").text(field::Back_At), "");
    EXPECT_EQ(logRowsOf("Dev"), 0);
    EXPECT_EQ(window.parts().model->record(window.theGrid()->currentIndex().row()).text(field::EmpName), "Cleo");
}

TEST_F(SelectedRowTest, APersonRemovedMeanwhileIsNotChangedAndNobodyElseIs)
{
    TfrmSummary& window = start();
    window.show();
    selectPerson("Anna");
    otherProgram({"delete", office.folder(), "Cleo"});
    rightClickPerson("Cleo");
    chooseFromStatusMenu(2); // In Meeting

    EXPECT_EQ(office.people().size(), 2u) << "no row comes back";
    EXPECT_EQ(office.person("Anna").text(field::Situation), "In");
    EXPECT_EQ(office.person("Dev").text(field::Situation), GoneForTheDay);
    EXPECT_TRUE(office.logRows().empty());
    EXPECT_EQ(shownNames(), (QStringList{"Anna", "Dev"})) << "the board reads the rows again";
    EXPECT_TRUE(window.parts().timers.Timer1.isActive());
}

TEST_F(SelectedRowTest, ARightClickBelowTheLastRowOpensNoMenu)
{
    TfrmSummary& window = start();
    window.resize(900, 600);
    window.show();
    DataGrid& grid = *window.theGrid();
    const QRect last = grid.visualRect(grid.model()->index(2, 0));
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, QPoint(last.center().x(), last.bottom() + 30));
    EXPECT_FALSE(window.commands().PopupMenu1()->isVisible());
}

} // namespace
