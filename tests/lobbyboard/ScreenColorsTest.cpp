// The screen colour chooser, opened from the board's Views menu and worked with the mouse.

#include "lobbyboard/BoardViews.h"
#include "lobbyboard/LobbyTexts.h"
#include "lobbyboard/PikColorsTexts.h"
#include "lobbyboard/TfrmPikColors.h"
#include "support/LobbyFixture.h"
#include "widgets/BoardColors.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;
using Kind = ScriptedPrompter::Kind;

namespace {

// Positions in the chooser's palette, passed to swatch(); the tests expect the swatch at Black to
// turn the preview to (0,0,0).
constexpr int Black = 1;
constexpr int Red = 2;
constexpr int Lime = 8;

// The default colours: rows whose status is not "In" show aqua (HighlightBrushColor) and rows with
// "In" show silver (HighlightBackGroundColor), as the first and last tests assert.
const QColor aqua(0, 255, 255);
const QColor silver(192, 192, 192);

// Three people whose rows differ only by status, so the preview colour of each row shows which
// colour key applies to it.
class ScreenColorsTest : public LobbyFixture
{
protected:
    void SetUp() override
    {
        addPerson("Anna");
        addPerson("Bea", "Lunch");
        // The preview must colour this row as it colours Bea's, so the match against the status
        // "In" is exact, case included.
        addPerson("Cleo", "in"); // not the text "In"
    }

    // Chooses "- Change Screen Colors" on the board; `act` works the chooser while it is open, and
    // the chooser is closed with its Close button afterwards if still open.
    void changeScreenColors(const std::function<void(TfrmPikColors&)>& act,
                            const std::function<void()>& beforehand = {})
    {
        // beforehand runs once the board is shown, so it can click the board's cells, and before
        // the menu command, so its effect is what the chooser opens on.
        TfrmSummary& window = start();
        window.show();
        if (beforehand) {
            beforehand();
        }
        // The command shows this information box before the chooser opens, so it is scripted
        // before trigger() is called.
        prompter.expect(Kind::Information, screencolors::CheckSomeoneOutFirst);
        bool opened = false;
        // The chooser runs modally inside trigger(), so the test's work is queued to run from
        // within that modal loop; if no modal chooser is active when it fires, opened stays false
        // and the check after trigger() fails.
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<TfrmPikColors*>(QApplication::activeModalWidget());
            if (chooser == nullptr) {
                return;
            }
            opened = true;
            act(*chooser);
            // An act that already closed the chooser is left alone; otherwise the Close button
            // ends it, which is the path the close-without-saving tests rely on.
            if (chooser->isVisible()) {
                QTest::mouseClick(&chooser->closeButton(), Qt::LeftButton);
            }
        });
        menuEntry("- Change Screen Colors")->trigger();
        EXPECT_TRUE(opened) << "the chooser did not open";
    }

    QByteArray settingsBytes() const
    {
        QFile file(settingsPath);
        // A missing or unreadable file reads as "(none)", so a test can assert that no settings
        // file was created.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }

    void writeSettings(const QByteArray& text)
    {
        QFile file(settingsPath);
        // Truncate drops longer earlier content; a failed ASSERT here returns only from this
        // helper.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // The background of a person's row in the chooser's preview.
    static QColor previewBackground(TfrmPikColors& chooser, const QString& name)
    {
        // Scans column 0 for the name and reads the background brush of column 1 in that row; a
        // name not found yields an invalid QColor, which matches none of the expected colours.
        QAbstractItemModel& model = *chooser.theGrid().model();
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.index(row, 0).data().toString() == name) {
                return model.index(row, 1).data(Qt::BackgroundRole).value<QBrush>().color();
            }
        }
        return {};
    }

    static void click(QAbstractButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }
};

// With no settings file the defaults are shown, and closing through the Close button creates no
// file.
TEST_F(ScreenColorsTest, WithNoSettingsFileThePreviewShowsTheDefaultsAndComparesWithTheTextIn)
{
    changeScreenColors([](TfrmPikColors& chooser) {
        EXPECT_EQ(chooser.windowTitle(), " Screen Color Selector");
        EXPECT_EQ(previewBackground(chooser, "Anna"), silver);
        EXPECT_EQ(previewBackground(chooser, "Bea"), aqua);
        EXPECT_EQ(previewBackground(chooser, "Cleo"), aqua) << "\"in\" is not \"In\"";
        EXPECT_EQ(chooser.theGrid().model()->headerData(4, Qt::Horizontal).toString(), "Comments");
    });
    EXPECT_EQ(settingsBytes(), "(none)");
}

TEST_F(ScreenColorsTest, ThePreviewOpensOnTheBoardsPersonAndTheBoardFollowsTheRowClickedThere)
{
    // beforehand clicks Bea's Status cell, so the chooser opens with Bea as the current row.
    changeScreenColors(
        [](TfrmPikColors& chooser) {
            DataGrid& preview = chooser.theGrid();
            QAbstractItemModel& model = *preview.model();
            // Lets pending events run so the preview's selection is in place before it is read.
            QApplication::processEvents();
            const QModelIndexList selected = preview.selectionModel()->selectedRows();
            ASSERT_EQ(selected.size(), 1) << "the current row is shown selected";
            EXPECT_EQ(model.index(selected.first().row(), 0).data().toString(), "Bea");
            EXPECT_EQ(model.index(preview.currentIndex().row(), 0).data().toString(), "Bea");
            const QModelIndex cleo = model.index(2, 1);
            ASSERT_EQ(model.index(2, 0).data().toString(), "Cleo");
            // Clicks the centre of Cleo's column-1 cell in the preview's viewport, the row
            // asserted above to be Cleo.
            QTest::mouseClick(preview.viewport(), Qt::LeftButton, {}, preview.visualRect(cleo).center());
            EXPECT_TRUE(preview.selectionModel()->isRowSelected(2, {}));
        },
        [this] { clickPerson("Bea", BoardColumn::Status); });
    EXPECT_EQ(selectedPerson(), "Cleo") << "the board follows the row clicked in the preview";
    EXPECT_EQ(markedPerson(), "Cleo");

    // Change Status shows this hint before acting; it then acts on Cleo, the row picked in the
    // preview, and on nobody else.
    prompter.expect(Kind::Information, lobby::ChangeStatusHint);
    clickMenu("    C&hange Status", board.window->findChild<QAction*>("InMeeting1")->text());
    EXPECT_EQ(office.person("Cleo").text(field::Situation), "In Meeting");
    EXPECT_EQ(office.person("Bea").text(field::Situation), "Lunch") << "nobody else is changed";
    EXPECT_EQ(office.person("Anna").text(field::Situation), "In");
}

TEST_F(ScreenColorsTest, ASwatchAcceptedWithYesWritesItsColourAndKeepsTheOtherKeys)
{
    // Stored numbers carry red in the low byte: 255 reads as (255,0,0) and 65535 as (255,255,0),
    // as the checks below show. Only HighlightBrushColor is changed, so the other two lines must
    // come back byte for byte.
    writeSettings("[Colors]\nHighlightBrushColor=255\nHighlightBackGroundColor=65535\nHighlightFontColor=128\n");
    changeScreenColors([this](TfrmPikColors& chooser) {
        EXPECT_EQ(previewBackground(chooser, "Bea"), QColor(255, 0, 0)) << "the saved colours";
        click(chooser.swatch(TfrmPikColors::Highlight, Black));
        EXPECT_EQ(previewBackground(chooser, "Bea"), QColor(0, 0, 0)) << "shown at once";
        // The accept button asks this question; the script answers Yes.
        prompter.expect(Kind::YesNo, screencolors::SaveQuestion, true);
        click(chooser.acceptButton());
    });
    // Black is written as 0 in place of 255, and the other keys keep their values and order.
    EXPECT_EQ(settingsBytes(),
              "[Colors]\nHighlightBrushColor=0\nHighlightBackGroundColor=65535\nHighlightFontColor=128\n");
    EXPECT_EQ(board.window->views().colors.HighlightBrushColor, QColor(0, 0, 0)) << "the board repaints with it";
    EXPECT_EQ(board.window->views().colors.HighlightBackGroundColor, QColor(255, 255, 0));
}

TEST_F(ScreenColorsTest, ClosingOrAnsweringNoStoresNothing)
{
    // 65280 reads as (0,255,0); neither the No answer nor the later close may change any byte of
    // the file, the [Other] section included.
    writeSettings("[Other]\nkept=1\n\n[Colors]\nHighlightBrushColor=65280\n");
    const QByteArray before = settingsBytes();
    changeScreenColors([this](TfrmPikColors& chooser) {
        click(chooser.swatch(TfrmPikColors::Highlight, Red));
        // Answering No leaves the chooser open and puts the working colours back to the saved
        // ones.
        prompter.expect(Kind::YesNo, screencolors::SaveQuestion, false);
        click(chooser.acceptButton());
        EXPECT_TRUE(chooser.isVisible()) << "No keeps the window open";
        EXPECT_EQ(previewBackground(chooser, "Bea"), QColor(0, 255, 0)) << "back to the saved colour";
        // A change made after the No is dropped when the fixture closes the chooser with its Close
        // button.
        click(chooser.swatch(TfrmPikColors::Background, Red));
    });
    EXPECT_EQ(settingsBytes(), before);
    // The board keeps the saved green, and since the file has no background key it uses the
    // default silver.
    EXPECT_EQ(board.window->views().colors.HighlightBrushColor, QColor(0, 255, 0));
    EXPECT_EQ(board.window->views().colors.HighlightBackGroundColor, silver);
}

TEST_F(ScreenColorsTest, ResetDefaultWritesTheDefaultsWithoutAQuestionAndKeepsOtherSections)
{
    // Reset asks nothing, as no question is scripted: it overwrites every colour key with its
    // default, adds the missing one, drops the Lime change and leaves [Other] alone.
    writeSettings("[Other]\nkept=1\n\n[Colors]\nHighlightBrushColor=65280\nHighlightFontColor=255\n");
    changeScreenColors([](TfrmPikColors& chooser) {
        click(chooser.swatch(TfrmPikColors::Font, Lime));
        click(chooser.resetButton());
        EXPECT_EQ(previewBackground(chooser, "Bea"), aqua);
    });
    // The defaults as stored, red in the low byte: 16776960 is aqua, 12632256 silver and 0 black.
    EXPECT_EQ(settingsBytes(), "[Other]\nkept=1\n\n[Colors]\nHighlightBrushColor=16776960\nHighlightBackGroundColor="
                               "12632256\nHighlightFontColor=0\n");
}

TEST_F(ScreenColorsTest, AFileThatCannotBeWrittenGivesItsMessageAndStaysAsItWas)
{
    // A folder is made where the settings file belongs, so opening it as a file for writing fails.
    settingsPath = office.path("ScreenOptions.ini");
    ASSERT_TRUE(QDir().mkpath(settingsPath)); // a folder where the file belongs
    changeScreenColors([this](TfrmPikColors& chooser) {
        click(chooser.swatch(TfrmPikColors::Highlight, Black));
        // Both boxes are scripted in order: the save question answered Yes, then the failure
        // message.
        prompter.expect(Kind::YesNo, screencolors::SaveQuestion, true);
        prompter.expect(Kind::Information, screencolors::SaveFailed);
        click(chooser.acceptButton());
    });
    // The folder is left standing, and scriptDone confirms both scripted boxes were shown.
    EXPECT_TRUE(QFileInfo(settingsPath).isDir());
    EXPECT_TRUE(prompter.scriptDone());
}

TEST_F(ScreenColorsTest, ValuesThatAreNotColoursReadAsTheDefaults)
{
    // "green" is not a number, -2147483633 is negative and 16777216 is one above 16777215, the
    // largest three-byte value; each key falls back to its default.
    writeSettings("[Colors]\nHighlightBrushColor=green\nHighlightBackGroundColor=-2147483633\nHighlightFontColor="
                  "16777216\n");
    changeScreenColors([](TfrmPikColors& chooser) {
        EXPECT_EQ(chooser.working().HighlightBrushColor, aqua);
        EXPECT_EQ(chooser.working().HighlightBackGroundColor, silver);
        EXPECT_EQ(chooser.working().HighlightFontColor, QColor(0, 0, 0));
    });
}

// No three-person setup, so the test can start with a single person.
class ScreenColorsOnOneRowTest : public LobbyFixture
{};

TEST_F(ScreenColorsOnOneRowTest, AsksForMoreNamesFirst)
{
    addPerson("Anna");
    prompter.expect(Kind::Information, lobby::AddNamesHint); // the board's own hint for a short roster
    TfrmSummary& window = start();
    window.show();
    // With one person the command refuses with this box and opens no chooser; Timer1 keeps
    // running.
    prompter.expect(Kind::Information, screencolors::AddNamesFirst);
    menuEntry("- Change Screen Colors")->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(window.parts().timers.Timer1.isActive());
    EXPECT_TRUE(prompter.scriptDone());
}

} // namespace
