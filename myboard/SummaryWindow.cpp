/*
 * Builds and runs the read-only board window: a grid over the roster's view, a menu bar whose
 * actions go to SummaryViews, and a server-away banner over a status bar. Creating the window
 * opens the view, on the names index when its file exists. Timer1 then refreshes every 20 seconds,
 * opening a filtered view again and tracking a server that cannot be reached. Timer3 closes the
 * board four hours after the last resize or mouse release in the grid. Closing goes through done,
 * which stops both timers, ends any filter and closes the view; Timer3 and the session-end handler
 * also disconnect the database.
 */
#include "myboard/SummaryWindow.h"

#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Table.h"
#include "myboard/SummaryTexts.h"
#include "shared/BoardTables.h"
#include "shared/BoardTexts.h"
#include "shared/Prompter.h"
#include "widgets/DataGrid.h"
#include "widgets/ScreenFit.h"
#include "widgets/ServerAwayNotice.h"
#include "widgets/TableModel.h"
#include "widgets/WindowAnnouncer.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace tarnbeck::my {

using namespace board;

namespace {
constexpr int RefreshMs = 20000;
// Four hours is 4 × 60 × 60 × 1000 = 14,400,000 milliseconds, well within an int.
constexpr int IdleCloseMs = 4 * 60 * 60 * 1000;
} // namespace

// The flags give a title bar, a system menu and the minimise and close buttons, but no maximise
// button; m_views gets Timer1, so its view changes can pause the refresh.
TfrmSummary::TfrmSummary(Database& database, Table& summaryTblInOut1, Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_database(database), m_view(summaryTblInOut1), m_prompter(prompter), m_views(m_view, m_prompter, Timer1)
{
    setObjectName(QStringLiteral("frmSummary"));
    setWindowTitle(summary::Caption);
    resize(901, 549);
    Timer1.setInterval(RefreshMs);
    Timer3.setInterval(IdleCloseMs);
    connect(&Timer1, &QTimer::timeout, this, &TfrmSummary::Timer1Timer);
    connect(&Timer3, &QTimer::timeout, this, &TfrmSummary::Timer3Timer);
    // The grid comes before the menus because buildMenus puts the menu bar on the layout that
    // buildGrid makes; FormCreate comes last because it reloads the model made here.
    buildGrid();
    buildMenus();
    FormCreate();
}

TfrmSummary::~TfrmSummary()
{
    // The grid calls back into the views while it is torn down: it goes first.
    delete m_grid;
}

void TfrmSummary::buildGrid()
{
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("theGrid"));
    m_grid->setReadOnly(true);
    m_grid->horizontalHeader()->setSectionsMovable(false); // resizable, not rearranged
    m_model = new TableModel(m_view, BoardGrid::columns(BoardGrid::Kind::ReadOnly), this);
    // Each cell's colours come from SummaryViews, so they follow its current filter state.
    m_model->setCellStyle([this](const Record& row, int column) { return m_views.theGridCalcCellColors(row, column); });
    m_grid->setTableModel(m_model);
    // Double clicks reach the window first, so the notes column can open its memo, and mouse
    // releases on the viewport pass through eventFilter, which restarts the four-hour timer.
    m_grid->doubleClicked = [this] { theGridDblClick(); };
    m_grid->viewport()->installEventFilter(this);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setBold(true);
    BoardGrid::setUp(*m_grid, font, BoardGrid::columns(BoardGrid::Kind::ReadOnly));
    BoardGrid::paintLines(*m_grid, false);
    m_views.setGrid(m_grid, m_model);

    auto* statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    m_serverAway = std::make_unique<ServerAwayNotice>(this, statusBar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_serverAway->banner());
    layout->addWidget(m_grid, 1);
    layout->addWidget(statusBar);
}

void TfrmSummary::buildMenus()
{
    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("MainMenu1"));
    // setMenuBar needs the layout that buildGrid installed on this window.
    layout()->setMenuBar(m_menu);
    connect(m_menu->addAction(summary::Exit1), &QAction::triggered, this, &TfrmSummary::Exit1Click);
    connect(m_menu->addAction(summary::Top1), &QAction::triggered, this, [this] { m_views.goToFirst(); });
    connect(m_menu->addAction(summary::Bottom1), &QAction::triggered, this, [this] { m_views.goToLast(); });
    QMenu* views = m_menu->addMenu(summary::Views1);
    views->setObjectName(QStringLiteral("Views1"));
    connect(views->addAction(summary::WhosINonly1), &QAction::triggered, this, [this] { m_views.WhosINonly1Click(); });
    connect(views->addAction(summary::WhosOUT1), &QAction::triggered, this, [this] { m_views.WhosOUT1Click(); });
    views->addSeparator();
    connect(views->addAction(summary::ShowEveryone1), &QAction::triggered, this,
            [this] { m_views.ShowEveryone1Click(); });
    views->addSeparator();
    connect(views->addAction(summary::ShowSelectedDeptOnly1), &QAction::triggered, this,
            [this] { m_views.ShowSelectedDeptOnly1Click(); });
    connect(views->addAction(summary::ShowAllDepartments1), &QAction::triggered, this,
            [this] { m_views.ShowAllDepartments1Click(); });
    views->addSeparator();
    connect(views->addAction(summary::GoToFirstName1), &QAction::triggered, this, [this] { m_views.goToFirst(); });
    connect(views->addAction(summary::GoToLastName1), &QAction::triggered, this, [this] { m_views.goToLast(); });
}

void TfrmSummary::FormCreate()
{
    // Out-only is the starting flag, but with no filter on, the board still shows the ordinary
    // colours.
    m_views.OutOnly = true;
    m_tablesOpen = true;
    // The names index is tried only when its file exists; a failure to open on it reports the
    // problem and falls back to stored order.
    if (m_database.fileExists(NamesIndex)) {
        try {
            m_view.setIndexName(NamesIndex);
            m_view.open();
            m_views.setUsesNamesIndex(true);
        } catch (const std::exception&) {
            m_prompter.information(summary::NamesIndexBroken);
            m_prompter.information(repairAdvice());
            m_view.setIndexName(QString()); // opened once more, in stored order
        }
    }
    try {
        // Opens the view unless the index attempt above already did.
        if (!m_view.isOpen()) {
            m_view.open();
        }
        m_view.setFiltered(false);
    } catch (const std::exception& error) {
        m_prompter.error(QString::fromUtf8(error.what()));
        return; // the board stays empty and is not refreshed
    }
    m_model->reload();
    // The refresh starts only after the view has opened.
    Timer1.start();
}

void TfrmSummary::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Sizing, centring and announcing happen once, on the first show.
    if (!m_shown) {
        m_shown = true;
        FormShow();
        m_announcer = new WindowAnnouncer(this, summary::WindowClass, summary::Caption);
    }
}

void TfrmSummary::FormShow()
{
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    int width = this->width();
    if (screen != nullptr && screen->logicalDotsPerInch() > 96) {
        m_grid->setColumnWidthInCharacters(BoardColumn::Status, 18);
        width = 925;
    }
    if (m_view.isOpen()) {
        // The height is worked out from the number of rows and the screen's height, with 0 passed
        // as the height when no screen is found.
        const int rows = m_view.recordCount();
        ScreenFit::placeCentred(*this,
                                QSize(width, BoardGrid::windowHeight(rows, screen ? screen->geometry().height() : 0)));
    }
    m_grid->setFocus();
    m_views.goToFirst();
}

void TfrmSummary::Timer1Timer()
{
    try {
        if (m_view.isOpen()) {
            // refresh tells whether rows changed: an unfiltered board reloads only then, or when
            // the server has just come back.
            const bool changed = m_view.refresh();
            if (m_serverAway->away()) {
                m_serverAway->serverBack();
                m_views.reloadBoard();
            }
            if (!m_view.filtered()) {
                if (changed) {
                    m_views.reloadBoard();
                }
                return;
            }
            // A filtered view is opened again: the filter stays in force and the board starts
            // again at its first row.
            m_reopenFilter = m_view.filter();
            m_view.close();
        }
        // Also after an earlier refresh failed to open the view again (the refresh runs only on a
        // board that had it).
        m_view.open();
        // A filter saved by an earlier tick whose reopening failed is put back here as well, and
        // cleared only once it is in force.
        if (!m_reopenFilter.isEmpty()) {
            m_view.setFilter(m_reopenFilter);
            m_view.setFiltered(true);
            m_reopenFilter.clear();
        }
        m_serverAway->serverBack();
        m_views.reloadBoard();
        // A view opened again starts at its first row.
        m_views.goToFirst();
    } catch (const std::exception& error) {
        // The board keeps what it last read and the next refresh tries again; a server that cannot
        // be reached is shown until one reaches it.
        if (isServerUnreachable(error)) {
            m_serverAway->serverAway(QString::fromUtf8(error.what()));
        }
    }
}

void TfrmSummary::Timer3Timer()
{
    // Stops the refresh first, so no tick opens the view again after it closes, then disconnects
    // before the window closes.
    Timer1.stop();
    m_view.close();
    m_database.disconnect();
    close();
}

bool TfrmSummary::WMQueryEndSession()
{
    // The flag lets the callback, the timer stop and the disconnect run once, even if the end of
    // the session is asked again; the window closes and true is returned either way.
    if (m_tablesOpen) {
        if (windowsEnding) {
            windowsEnding();
        }
        Timer1.stop();
        m_view.close();
        m_database.disconnect();
        m_tablesOpen = false;
    }
    close();
    return true;
}

void TfrmSummary::Exit1Click()
{
    close();
}

void TfrmSummary::theGridDblClick()
{
    const int column = m_grid->currentColumn();
    const int row = m_grid->currentIndex().row();
    if (column == BoardColumn::Notes && row >= 0 && row < m_model->rowCount()) {
        // A valid row in the notes column shows its whole Job_Site text in a memo; anything else
        // goes to the department view logic.
        m_prompter.showMemo(summary::NotesCaption, m_model->record(row).text(field::Job_Site));
        return;
    }
    m_views.theGridDblClick();
}

void TfrmSummary::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Nothing else here starts Timer3, so the countdown runs from the last resize or mouse release
    // in the grid.
    Timer3.start();
}

bool TfrmSummary::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // Starting it again resets the countdown to the full four hours.
        Timer3.start();
    }
    // The event is not consumed here, so the grid still gets the release.
    return QDialog::eventFilter(watched, event);
}

void TfrmSummary::done(int result)
{
    // FormClose runs before QDialog::done emits finished, so the view is already closed when a
    // handler of finished runs.
    FormClose();
    QDialog::done(result);
}

void TfrmSummary::FormClose()
{
    Timer1.stop();
    Timer3.stop();
    try {
        // Ends a filter and selects the index order again before the view closes; a failure here
        // does not stop the close.
        if (m_view.isOpen() && m_view.filtered()) {
            m_view.setFiltered(false);
            m_views.selectIndexAnew();
        }
    } catch (const std::exception&) {
        // the view is closed below all the same
    }
    m_view.close();
}

} // namespace tarnbeck::my
