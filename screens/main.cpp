// Renders the windows of the programs, on a fresh sample office, into PNG files in a folder, so
// they can be looked at without a display: run with QT_QPA_PLATFORM=offscreen.

#include "boardmend/MendTexts.h"
#include "boardmend/TfrmUpgrade.h"
#include "boardnudge/NudgeTexts.h"
#include "boardnudge/TfrmBoardnudge.h"
#include "lobbyboard/BoardViews.h"
#include "lobbyboard/LobbyBoard.h"
#include "lobbyboard/LobbyTexts.h"
#include "lobbyboard/Tdm1.h"
#include "lobbyboard/TfrmAboutBox.h"
#include "lobbyboard/TfrmChoices.h"
#include "lobbyboard/TfrmEditNames.h"
#include "lobbyboard/TfrmNewUser.h"
#include "lobbyboard/TfrmPikColors.h"
#include "lobbyboard/TfrmSearch.h"
#include "lobbyboard/TfrmSummary.h"
#include "screens/LogsScreens.h"
#include "screens/MyBoardScreens.h"
#include "screens/PicturePrompter.h"
#include "shared/BoardTables.h"
#include "shared/Clock.h"
#include "shared/OfficeSetup.h"
#include "shared/Prompter.h"
#include "shared/SampleOffice.h"
#include "widgets/DataGrid.h"
#include "widgets/LookupComboBox.h"
#include "widgets/MemoDialog.h"
#include "widgets/QtPrompter.h"
#include "widgets/ScreenFit.h"
#include "widgets/WindowFinder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>

using namespace tarnbeck;
using namespace tarnbeck::screens;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Exactly one argument, the output folder, is taken. Any other count prints the usage and
    // exits with 2, and a board that fails to start exits with 1.
    if (argc != 2) {
        QTextStream(stderr) << "usage: tarnbeck-screens OUTDIR\n";
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath makes the folder and any missing parents, and succeeds when it already exists.
    out.mkpath(QStringLiteral("."));
    // The sample office lives in a temporary folder removed when main returns. Each run therefore
    // starts from a new office whose sample people are stamped with the current time.
    QTemporaryDir office;
    OfficeSetup::createOffice(office.path());
    SampleOffice::addSamplePeople(office.path(), QDateTime::currentDateTime());

    PicturePrompter prompter(out);
    prompter.useCaption(lobby::ProgramTitle);
    NoOtherWindows finder;
    SystemClock clock;
    // The screen options file is kept inside the temporary office, so the run leaves no options
    // behind.
    LobbyBoard board =
        LobbyBoard::start({prompter, finder, clock, office.path(), office.filePath("ScreenOptions.ini")});
    if (!board) {
        return 1;
    }
    TfrmSummary& window = *board.window;
    window.show();
    prompter.save(&window, QStringLiteral("lobbyboard-board"));

    // The status menu, opened by a right click on the third person's name.
    DataGrid& grid = *window.theGrid();
    // Row 2 is the third person. statusMenuPosition turns the global centre of that name cell into
    // the place of the menu.
    grid.setCurrentCell(2, BoardColumn::Name);
    const QRect nameCell = grid.visualRect(grid.model()->index(2, BoardColumn::Name));
    QMenu* statusMenu = window.commands().PopupMenu1();
    statusMenu->popup(BoardViews::statusMenuPosition(grid.viewport()->mapToGlobal(nameCell.center())));
    prompter.saveWithPopup(&window, statusMenu, QStringLiteral("lobbyboard-status-menu"));
    statusMenu->hide();

    // The RETURN TIME list, dropped down in its cell.
    grid.setCurrentCell(2, BoardColumn::ReturnTime);
    // Editing the cell opens its editor. When luBackAt gives null, no list picture is taken.
    grid.edit(grid.currentIndex());
    if (LookupComboBox* list = window.commands().luBackAt()) {
        list->showPopup();
        prompter.saveWithPopup(&window, list->view()->window(), QStringLiteral("lobbyboard-return-time-list"));
        list->hidePopup();
    }

    // The date editor of the RETURN DATE column, open in its cell (with its calendar when it has one).
    grid.setCurrentCell(2, BoardColumn::ReturnDate);
    grid.edit(grid.currentIndex());
    // The editor is looked up among the grid's children. Without a calendar popup, only the window
    // with the open editor is saved, under the same name.
    auto* date = grid.findChild<QDateEdit*>();
    if (date != nullptr && date->calendarPopup() && date->calendarWidget() != nullptr) {
        QWidget* calendar = date->calendarWidget()->window();
        calendar->adjustSize();
        calendar->move(date->mapToGlobal(QPoint(0, date->height()))); // below the cell, where it drops down
        calendar->show();
        prompter.saveWithPopup(&window, date->calendarWidget()->window(), QStringLiteral("lobbyboard-date-editor"));
        date->calendarWidget()->window()->hide();
    } else {
        prompter.save(&window, QStringLiteral("lobbyboard-date-editor"));
    }
    // The current cell goes back to the name column before the next pictures.
    grid.setCurrentCell(2, BoardColumn::Name);

    // The out-only view is pictured, then everyone is shown again so the later pictures start from
    // the full board.
    window.views().WhosNotIn1Click();
    prompter.save(&window, QStringLiteral("lobbyboard-out-only"));
    window.views().ShowEveryone1Click();

    {
        // The search tool works on the board's model and grid and is destroyed at the end of its
        // block.
        TfrmSearch search(*window.parts().model, *window.theGrid(), &window);
        search.show();
        search.searchBox()->setText(QStringLiteral("Ca"));
        // The text is set for the picture and the search is run directly, so the result is in
        // place without typing.
        search.searchFor(QStringLiteral("Ca"));
        prompter.save(&search, QStringLiteral("lobbyboard-search-tool"));
    }
    window.theGrid()->setCurrentCell(2, 4);
    // The double-click handler acts on the cell just made current, row 2, column 4.
    window.views().theGridDblClick();

    // The roster and titles editors, each at the size its command gives it.
    {
        TfrmNewUser addNames(board.dm->mainTblInOut1, prompter, &window);
        // The add-names form is sized from the screen's logical dots per inch, as its command
        // sizes it, and centred.
        ScreenFit::placeCentred(addNames, TfrmNewUser::sizeFor(window.screen()->logicalDotsPerInch()));
        addNames.show();
        addNames.empname()->setText(lobby::ExampleName);
        addNames.emplogon()->setText(QStringLiteral("msmith"));
        prompter.save(&addNames, QStringLiteral("lobbyboard-add-names"));
        // AddMoreNames opens the further rows; rows 1 to 3 are filled and focus goes to row 4
        // before the second picture.
        addNames.AddMoreNames();
        addNames.Edit(1)->setText(QStringLiteral("Lee Jones-212"));
        addNames.Edit(2)->setText(QStringLiteral("LJONES"));
        addNames.Edit(3)->setText(QStringLiteral("Sales"));
        addNames.Edit(4)->setFocus();
        prompter.save(&addNames, QStringLiteral("lobbyboard-add-names-five-rows"));
    }
    {
        TfrmEditNames editNames(board.dm->mainTblInOut1, prompter, &window);
        ScreenFit::placeCentred(editNames, editNames.size());
        editNames.show();
        prompter.save(&editNames, QStringLiteral("lobbyboard-edit-names"));
        editNames.close();
    }
    {
        TfrmChoices titles(board.dm->choicesTblChoices1, prompter, &window);
        ScreenFit::placeCentred(titles, titles.size());
        titles.show();
        prompter.save(&titles, QStringLiteral("lobbyboard-event-titles"));
        titles.close();
    }
    {
        // The colour chooser gets the same ScreenOptions.ini path the board was started with.
        TfrmPikColors chooser(board.dm->mainTblInOut1, window.views().colors, prompter,
                              office.filePath("ScreenOptions.ini"), &window);
        chooser.show();
        prompter.save(&chooser, QStringLiteral("lobbyboard-screen-colors"));
    }
    // Uses the same board window, so it must run while the board is still open.
    renderHistoryScreens(prompter, window);

    // The guide pages and the about box.
    window.Relocatingthefolder1Click();
    window.FixMyProgram1Click();
    {
        TfrmAboutBox about(SystemMemory::read(), &window);
        about.show();
        prompter.save(&about, QStringLiteral("lobbyboard-about-box"));
    }

    window.Usingtheprogram1Click();
    prompter.save(&window, QStringLiteral("lobbyboard-welcome-panel"));
    window.Button1Click();
    window.close();
    // Assigning an empty LobbyBoard ends the running board before the other programs open the same
    // office.
    board = LobbyBoard();

    // The reminder, for a person who is away: its question.
    prompter.useCaption(nudge::ProgramTitle);
    // The caption is switched first, so the reminder's question box carries the reminder's
    // caption; it runs as login lvarga.
    runReminder({prompter, clock, [] { return QStringLiteral("lvarga"); }, office.path()});

    renderMyBoard(prompter, office.path(), clock);

    // The upgrade window before and after a repair.
    prompter.useCaption(mend::WindowCaption);
    // A copy of the roster named InOut1.dat is the roster repair marker, so the upgrade window
    // finds a repair under way.
    QFile::copy(office.filePath(board::InOutTable), office.filePath(QStringLiteral("InOut1.dat")));
    TfrmUpgrade upgrade(prompter, office.path(), [] {});
    upgrade.show();
    prompter.save(&upgrade, QStringLiteral("boardmend-upgrade"));
    // The repair is run through the window's button handler, and the window is pictured a second
    // time after it.
    upgrade.SpeedButton1Click();
    upgrade.show();
    prompter.save(&upgrade, QStringLiteral("boardmend-upgrade-done"));
    return 0;
}
