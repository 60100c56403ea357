/*
 * Shows the event-titles table in a two-column grid whose title cells are typed over in place,
 * with an Exit menu and a window sized for exactly EventCount rows. The table is opened by
 * FormCreate in the constructor and closed by FormClose, which every close reaches through done.
 * FormClose first closes the grid's live editor and posts an edit or insert still open, so text
 * still being typed is stored before the table closes. Showing the window puts the focus on the
 * title cell of the current row.
 */
#include "lobbyboard/TfrmChoices.h"

#include "engine/Table.h"
#include "lobbyboard/EditorGrid.h"
#include "lobbyboard/LobbyTexts.h"
#include "shared/BoardTables.h"
#include "shared/Prompter.h"
#include "widgets/DataGrid.h"
#include "widgets/GridDelegate.h"

#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

namespace tarnbeck {

using namespace board;

namespace {

// Index of "Event Title" in the grid's column list; the item number is column 0.
constexpr int TitleColumn = 1;

} // namespace

TfrmChoices::TfrmChoices(Table& choices, Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_choices(choices), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmChoices"));
    setWindowTitle(QStringLiteral("Event List Titles"));
    FormCreate();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    m_menuBar = new QMenuBar(this);
    connect(m_menuBar->addAction(QStringLiteral("E&xit")), &QAction::triggered, this, &TfrmChoices::Exit1Click);
    layout->setMenuBar(m_menuBar);

    // A raised panel on a black bar.
    auto* bar = new QFrame(this);
    bar->setStyleSheet(QStringLiteral("QFrame#bar { background: black; }"));
    bar->setObjectName(QStringLiteral("bar"));
    auto* barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(6, 6, 6, 6);
    auto* panel = new QLabel(QStringLiteral("Type over any event title to make changes"), bar);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    panel->setAlignment(Qt::AlignCenter);
    panel->setAutoFillBackground(true);
    panel->setMargin(4);
    QFont bold = panel->font();
    bold.setBold(true);
    panel->setFont(bold);
    barLayout->addWidget(panel);
    layout->addWidget(bar);

    auto* note =
        new QLabel(QStringLiteral("It is recommended that the event  \"Other\"  remain \nunchanged ... it is a "
                                  "\" catch all \" category.\n"),
                   this);
    note->setStyleSheet(QStringLiteral("color: red"));
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);

    const QList<GridColumn> columns = {
        {field::EventNumber, QStringLiteral("Item"), 7, true},
        {field::EventName, QStringLiteral("Event Title"), 17, true},
    };
    m_grid = EditorGrid::make(this, choices, columns, [](const Record&, int column) {
        CellStyle style;
        style.background = Qt::white;
        // Titles are drawn blue and item numbers black, both on white.
        style.text = column == TitleColumn ? QColor(Qt::blue) : QColor(Qt::black);
        return style;
    });
    m_grid->setObjectName(QStringLiteral("theGrid"));
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Sized to show exactly EventCount rows, and with the scroll bars off no row is hidden.
    m_grid->setFixedSize(EditorGrid::sizeFor(*m_grid, EventCount));
    layout->addWidget(m_grid, 0, Qt::AlignHCenter);
    // The width is at least the grid's plus 40 pixels of room; the height comes from the layout's
    // hint.
    setFixedSize(sizeHint().expandedTo(QSize(m_grid->width() + 40, 0)));
}

void TfrmChoices::FormCreate()
{
    try {
        m_choices.open();
    } catch (const std::exception&) {
        m_prompter.information(lobby::EventsTableUnavailable); // the window opens with an empty grid
    }
}

void TfrmChoices::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TfrmChoices::FormActivate()
{
    m_grid->setFocus();
    // With no current cell the row is -1; max turns it into row 0, so the cursor lands on the
    // first title.
    m_grid->setCurrentCell(std::max(m_grid->currentIndex().row(), 0), TitleColumn);
}

void TfrmChoices::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfrmChoices::FormClose()
{
    // The flag makes the store-and-close run once, even if done is reached again.
    if (m_closed) {
        return;
    }
    m_closed = true;
    // The live editor is closed before the post below; that order is what stores a title still
    // being typed.
    if (GridDelegate* cells = EditorGrid::delegateOf(*m_grid)) {
        cells->closeLiveEditor();
    }
    // Only a pending edit or insert is posted; in any other state the table is just closed.
    if (m_choices.state() == Table::State::Edit || m_choices.state() == Table::State::Insert) {
        m_choices.post();
    }
    m_choices.close();
}

} // namespace tarnbeck
