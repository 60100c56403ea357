// Renders the windows of the programs, on a fresh sample office, into PNG files in a folder, so
// they can be looked at without a display: run with QT_QPA_PLATFORM=offscreen.

#include "boardmend/TfrmUpgrade.h"
#include "boardnudge/TfrmBoardnudge.h"
#include "lobbyboard/BoardViews.h"
#include "lobbyboard/LobbyBoard.h"
#include "lobbyboard/TfrmSearch.h"
#include "lobbyboard/TfrmSummary.h"
#include "shared/BoardTables.h"
#include "shared/Clock.h"
#include "shared/OfficeSetup.h"
#include "shared/Prompter.h"
#include "shared/SampleOffice.h"
#include "widgets/DataGrid.h"
#include "widgets/MemoDialog.h"
#include "widgets/QtPrompter.h"
#include "widgets/WindowFinder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextStream>

using namespace tarnbeck;

namespace {

// Answers every box at once, writing a picture of it first.
class PicturePrompter final : public Prompter
{
public:
    explicit PicturePrompter(QDir out) : m_out(std::move(out)) {}
    void information(const QString& text) override { picture(QMessageBox::Information, text); }
    void warning(const QString& text) override { picture(QMessageBox::Warning, text); }
    void error(const QString& text) override { picture(QMessageBox::Critical, text); }
    bool askYesNo(const QString& text) override { return picture(QMessageBox::Question, text), true; }
    bool askOkCancel(const QString& text) override { return picture(QMessageBox::Question, text), true; }
    std::optional<QString> editMemo(const QString& caption, const QString& text) override
    {
        MemoDialog dialog(caption, text);
        dialog.show();
        save(&dialog, QStringLiteral("memo-dialog"));
        return std::nullopt;
    }

    void save(QWidget* widget, const QString& name)
    {
        QApplication::processEvents();
        widget->grab().save(m_out.filePath(name + QStringLiteral(".png")));
        QTextStream(stdout) << m_out.filePath(name + QStringLiteral(".png")) << "\n";
    }

private:
    void picture(QMessageBox::Icon icon, const QString& text)
    {
        QMessageBox box(icon, QStringLiteral("Tarnbeck"), QtPrompter::boxText(text));
        box.show();
        save(&box, QStringLiteral("box-%1").arg(++m_boxes, 2, 10, QLatin1Char('0')));
    }

    QDir m_out;
    int m_boxes = 0;
};

class NoOtherWindows final : public WindowFinder
{
public:
    bool isShown(const QString&, const QString&) override { return false; }
    bool bringToFront(const QString&, const QString&) override { return false; }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: tarnbeck-screens OUTDIR\n";
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("."));
    QTemporaryDir office;
    OfficeSetup::createOffice(office.path());
    SampleOffice::addSamplePeople(office.path(), QDateTime::currentDateTime());

    PicturePrompter prompter(out);
    NoOtherWindows finder;
    SystemClock clock;
    LobbyBoard board =
        LobbyBoard::start({prompter, finder, clock, office.path(), office.filePath("ScreenOptions.ini")});
    if (!board) {
        return 1;
    }
    TfrmSummary& window = *board.window;
    window.show();
    prompter.save(&window, QStringLiteral("lobbyboard-board"));

    QMenu* statusMenu = window.commands().PopupMenu1();
    statusMenu->popup(window.mapToGlobal(QPoint(200, 120)));
    prompter.save(statusMenu, QStringLiteral("lobbyboard-status-menu"));
    statusMenu->hide();

    window.views().WhosNotIn1Click();
    prompter.save(&window, QStringLiteral("lobbyboard-out-only"));
    window.views().ShowEveryone1Click();

    {
        TfrmSearch search(*window.parts().model, *window.theGrid(), &window);
        search.show();
        search.searchBox()->setText(QStringLiteral("Ca"));
        search.searchFor(QStringLiteral("Ca"));
        prompter.save(&search, QStringLiteral("lobbyboard-search-tool"));
    }
    window.theGrid()->setCurrentCell(2, 4);
    window.views().theGridDblClick();

    window.Usingtheprogram1Click();
    prompter.save(&window, QStringLiteral("lobbyboard-welcome-panel"));
    window.Button1Click();
    window.close();
    board = LobbyBoard();

    // The reminder, for a person who is away: its question.
    runReminder({prompter, clock, [] { return QStringLiteral("lvarga"); }, office.path()});

    // The upgrade window before and after a repair.
    QFile::copy(office.filePath(board::InOutTable), office.filePath(QStringLiteral("InOut1.dat")));
    TfrmUpgrade upgrade(prompter, office.path(), [] {});
    upgrade.show();
    prompter.save(&upgrade, QStringLiteral("boardmend-upgrade"));
    upgrade.SpeedButton1Click();
    upgrade.show();
    prompter.save(&upgrade, QStringLiteral("boardmend-upgrade-done"));
    return 0;
}
