// The windows of the programs as the user meets them, on whatever screen and scale this run has
// (CTest runs these tests at 1x and at 2x).

#include "boardmend/MendTexts.h"
#include "boardmend/TfrmUpgrade.h"
#include "lobbyboard/LobbyTexts.h"
#include "lobbyboard/Tdm1.h"
#include "lobbyboard/TfrmChoices.h"
#include "lobbyboard/TfrmEditNames.h"
#include "lobbyboard/TfrmNewUser.h"
#include "lobbyboard/TfrmSearch.h"
#include "support/LobbyFixture.h"
#include "widgets/ApplicationIdentity.h"
#include "widgets/ScreenFit.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <functional>
#include <memory>

using namespace tarnbeck;
using namespace tarnbeck::test;

namespace {

// The title the window system shows: Qt adds " — " and the application's display name to every
// window title once a program has set a display name, unless the title already ends with it.
QString shownTitle(const QWidget& window)
{
    // applicationDisplayName() falls back to applicationName() when no display name was set, so
    // the two being equal means Qt adds no suffix.
    const QString displayName = QGuiApplication::applicationDisplayName();
    const bool displayNameSet = displayName != QCoreApplication::applicationName();
    if (!displayNameSet || window.windowTitle().endsWith(displayName)) {
        return window.windowTitle();
    }
    // For example, a window titled "Search Tool" under a display name D is shown as "Search Tool —
    // D".
    return window.windowTitle() + QStringLiteral(" \u2014 ") + displayName;
}

// One parameter of the suite. `name` names the instance and its printout, `people` is how many
// people the board gets before it starts, `open` builds the window under test, and `caption` is
// the title the window must show.
struct WindowCase
{
    const char* name;
    // Zero leaves the board unstarted, so `open` receives a null board and must build its window
    // without one.
    int people;
    // Opens the window as its program does, on the started board when there is one.
    std::function<std::unique_ptr<QWidget>(TempOffice&, Prompter&, TfrmSummary*)> open;
    // This is compared with shownTitle, so it must already carry any display-name suffix that Qt
    // would add.
    QString caption;
};

// googletest finds this printer by argument-dependent lookup and uses it in failure messages,
// which then name the case instead of dumping the struct's bytes.
void PrintTo(const WindowCase& c, std::ostream* out)
{
    *out << c.name;
}

class WindowsOnScreenTest : public LobbyFixture, public ::testing::WithParamInterface<WindowCase>
{
protected:
    // Every label and button of the window that shows: the text it needs fits the room it has.
    static void expectNothingClipped(const QWidget& window)
    {
        // Labels and buttons go into one list so both get the same checks; findChildren searches
        // all descendants, not only direct children.
        QList<QWidget*> texts;
        for (QLabel* label : window.findChildren<QLabel*>()) {
            texts << label;
        }
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            texts << button;
        }
        for (const QWidget* text : texts) {
            // isVisibleTo judges visibility relative to the window, so a label on a hidden page is
            // skipped even while the window itself shows.
            if (!text->isVisibleTo(&window) || text->size().isEmpty()) {
                continue; // hidden, or a default button that lies behind a panel
            }
            const QString shown = text->property("text").toString();
            // A widget narrower or lower than its size hint cannot show all of its text, so each
            // direction is checked on its own.
            EXPECT_GE(text->width(), text->sizeHint().width()) << "clipped: " << shown.toStdString();
            EXPECT_GE(text->height(), text->sizeHint().height()) << "clipped: " << shown.toStdString();
        }
    }
};

TEST_P(WindowsOnScreenTest, FitsTheScreenShowsItsCaptionAndClipsNoText)
{
    const WindowCase& c = GetParam();
    for (int i = 0; i < c.people; ++i) {
        // Numbers are padded to two digits, so i = 3 gives "Person 03".
        addPerson(QStringLiteral("Person %1").arg(i, 2, 10, QLatin1Char('0')));
    }
    TfrmSummary* window = nullptr;
    // Only cases with people start the board; in the upgrade case (0 people) `window` stays null.
    if (c.people > 0) {
        window = &start();
        window->show();
    }
    // theBoard returns an empty pointer, and the board itself is then the window under test.
    const std::unique_ptr<QWidget> opened = c.open(office, prompter, window);
    QWidget& shown = opened ? *opened : *window;
    shown.show();
    // Pending show and placement events are handled here, before any geometry or size is read.
    QCoreApplication::processEvents();

    // availableGeometry leaves out the screen's panels, and frameGeometry includes the
    // window-system frame, so the whole framed window must lie on the usable area.
    const QRect area = shown.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(shown.frameGeometry()))
        << "window " << shown.frameGeometry().width() << "x" << shown.frameGeometry().height() << " at "
        << shown.frameGeometry().x() << "," << shown.frameGeometry().y() << " on an area of " << area.width() << "x"
        << area.height();
    EXPECT_EQ(shownTitle(shown).toStdString(), c.caption.toStdString());
    expectNothingClipped(shown);
}

// The cases that test the board itself open no further window.
const auto theBoard = [](TempOffice&, Prompter&, TfrmSummary*) { return std::unique_ptr<QWidget>(); };

// The Add Names window at the size its command gives it, on its first or its second page.
std::unique_ptr<QWidget> addNames(Prompter& boxes, TfrmSummary* board, bool fiveRows)
{
    // The window works on the board's mainTblInOut1 and is parented to the board.
    auto window = std::make_unique<TfrmNewUser>(board->parts().dm.mainTblInOut1, boxes, board);
    // The size comes from the board screen's logical DPI, so it changes with the scale that CTest
    // gives this run.
    ScreenFit::placeCentred(*window, TfrmNewUser::sizeFor(board->screen()->logicalDotsPerInch()));
    if (fiveRows) {
        window->AddMoreNames();
    }
    return window;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, WindowsOnScreenTest,
    ::testing::Values(
        WindowCase{"BoardOfAFewPeople", 3, theBoard, lobby::MainWindowCaption},
        WindowCase{"BoardOfManyPeople", 30, theBoard, lobby::MainWindowCaption},
        WindowCase{"SearchTool", 3,
                   [](TempOffice&, Prompter&, TfrmSummary* board) -> std::unique_ptr<QWidget> {
                       // The search window works on the board's model and grid, so its case needs
                       // a started board.
                       return std::make_unique<TfrmSearch>(*board->parts().model, *board->theGrid(), board);
                   },
                   QStringLiteral("Search Tool")},
        WindowCase{"AddNames", 3,
                   [](TempOffice&, Prompter& boxes, TfrmSummary* board) { return addNames(boxes, board, false); },
                   QStringLiteral("Adding New Name ...")},
        WindowCase{"AddFiveMoreNames", 3,
                   [](TempOffice&, Prompter& boxes, TfrmSummary* board) { return addNames(boxes, board, true); },
                   QStringLiteral("Adding New Name ...")},
        WindowCase{"EditNames", 30,
                   [](TempOffice&, Prompter& boxes, TfrmSummary* board) -> std::unique_ptr<QWidget> {
                       auto window = std::make_unique<TfrmEditNames>(board->parts().dm.mainTblInOut1, boxes, board);
                       // The window keeps the size it gives itself and is only centred.
                       ScreenFit::placeCentred(*window, window->size());
                       return window;
                   },
                   QStringLiteral("  Edit Employee Names")},
        WindowCase{"EventTitles", 3,
                   [](TempOffice&, Prompter& boxes, TfrmSummary* board) -> std::unique_ptr<QWidget> {
                       auto window = std::make_unique<TfrmChoices>(board->parts().dm.choicesTblChoices1, boxes, board);
                       ScreenFit::placeCentred(*window, window->size());
                       return window;
                   },
                   QStringLiteral("Event List Titles")},
        WindowCase{"UpgradeWindow", 0,
                   [](TempOffice& office, Prompter& boxes, TfrmSummary*) -> std::unique_ptr<QWidget> {
                       // This is the one window that needs no board: it gets the office folder and
                       // a callback that does nothing.
                       return std::make_unique<TfrmUpgrade>(boxes, office.folder(), [] {});
                   },
                   mend::WindowCaption}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ApplicationIcon, EveryWindowOfAProgramShowsTheSuiteIcon)
{
    // This sets the application-wide window icon, which Qt gives to any window that has no icon of
    // its own.
    showAsSuiteProgram(QStringLiteral("lobbyboard"));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("lobbyboard")) << "the launchers' StartupWMClass";
    QWidget window;
    window.show();
    const QList<QSize> sizes = window.windowIcon().availableSizes();
    // The plain window has no icon of its own, so these sizes must be among those that
    // applicationIcon supplies.
    for (const QSize size : {QSize(16, 16), QSize(48, 48), QSize(256, 256)}) {
        EXPECT_TRUE(sizes.contains(size)) << size.width();
    }
}

} // namespace
