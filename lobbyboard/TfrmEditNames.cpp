/*
 * Shows the board's roster in a grid where only the display name can be typed over; rows are not
 * added here, and a deleted row is asked about first and then removed through RosterEdits. When
 * the grid's model reports that a record it was storing has gone, personGone queues the name, and
 * tellPeopleGone, run on the next event-loop turn, reloads the grid and tells the user. done
 * stores a name still being typed by moving the focus away, closing the live editor, leaving any
 * new row and posting. A post that fails because the record is missing is handled like a gone
 * person, and m_closing keeps the closing window's grid from being reloaded.
 */
#include "lobbyboard/TfrmEditNames.h"

#include "engine/EngineError.h"
#include "engine/Table.h"
#include "lobbyboard/EditorGrid.h"
#include "lobbyboard/LobbyTexts.h"
#include "shared/BoardTables.h"
#include "shared/Prompter.h"
#include "shared/RosterEdits.h"
#include "widgets/DataGrid.h"
#include "widgets/GridDelegate.h"
#include "widgets/ScreenFit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace tarnbeck {

using namespace board;

namespace {

// Index of "Network Login Name", drawn grey and not bold; the name column is bold black.
constexpr int LogonColumn = 1;

// Makes a label, bold if asked, with a style-sheet text colour only when `colour` is non-empty;
// the caller places it in a layout.
QLabel* line(const QString& text, QWidget* parent, bool bold, const QString& colour = QString())
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    if (!colour.isEmpty()) {
        label->setStyleSheet(QStringLiteral("color: %1").arg(colour));
    }
    return label;
}

} // namespace

TfrmEditNames::TfrmEditNames(Table& roster, Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_roster(roster), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmEditNames"));
    setWindowTitle(QStringLiteral("  Edit Employee Names"));
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 10, 12, 10);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(ScreenFit::scrolling(page, this));

    QLabel* heading = line(QStringLiteral("Edit Employee Names"), page, true, QStringLiteral("purple"));
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.5);
    heading->setFont(headingFont);
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    layout->addWidget(line(QStringLiteral("If you need to change a  \"Network Login Name\"  please  \"Delete\"  the "
                                          "employee\nand  \"Add\"  them back in with the correct  login name."),
                           page, false));
    layout->addWidget(
        line(QStringLiteral("If adding a new employee, please exit and click \"Add Names\""), page, true));

    const QList<GridColumn> columns = {
        {field::EmpName, QStringLiteral("Employee  Name"), 26, true},
        {field::Logon, QStringLiteral("Network Login Name"), 26, false},
    };
    m_grid = EditorGrid::make(page, roster, columns, [](const Record&, int column) {
        CellStyle style;
        style.background = Qt::white;
        style.text = column == LogonColumn ? QColor(128, 128, 128) : QColor(Qt::black);
        style.bold = column != LogonColumn;
        return style;
    });
    m_grid->setObjectName(QStringLiteral("wwDBGrid1"));
    // Rows that cannot be added here also mean that the grid never opens an insert of its own.
    m_grid->setNewRowsAllowed(false); // people are added through "Add Names", with their login
    // The grid's delete request goes through deleteSelectedRow, which asks before anything is
    // removed.
    m_grid->deleteRowRequested = [this] { deleteSelectedRow(); };
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The model calls this when a record it was storing no longer exists in the table.
    m_grid->tableModel()->onRecordGone = [this](const Record& person) { personGone(person); };

    // Beside the grid, coloured like the window and too small to see: it takes the focus as the
    // window closes, so the grid hands over a name still being typed.
    m_focusCatcher = new QLineEdit(page);
    m_focusCatcher->setFixedSize(7, 7);
    m_focusCatcher->setFrame(false);
    m_focusCatcher->setStyleSheet(QStringLiteral("background: palette(window); border: none;"));
    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(m_grid, 1);
    gridRow->addWidget(m_focusCatcher, 0, Qt::AlignTop);
    layout->addLayout(gridRow, 1);

    m_BitBtn1 = new QPushButton(QStringLiteral("  Close"), page);
    m_BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    m_BitBtn1->setAutoDefault(false);
    connect(m_BitBtn1, &QPushButton::clicked, this, &TfrmEditNames::BitBtn1Click);
    layout->addWidget(m_BitBtn1, 0, Qt::AlignHCenter);
    // The width is the larger of the page's hint and the grid's columns plus 44 pixels; the height
    // starts at 420.
    resize(std::max(page->sizeHint().width(), EditorGrid::sizeFor(*m_grid, 0).width() + 44), 420);
    m_grid->setFocus();
}

void TfrmEditNames::done(int result)
{
    // Storing and reporting happen only while the window is on show; done on a hidden window goes
    // straight to the base class.
    if (isVisible()) {
        // Set first so that a gone person found during these steps is only queued, with no timer,
        // and the grid is not reloaded under the closing window.
        m_closing = true;
        m_focusCatcher->setFocus(Qt::OtherFocusReason);
        if (GridDelegate* cells = EditorGrid::delegateOf(*m_grid)) {
            cells->closeLiveEditor();
        }
        m_grid->tableModel()->leaveNewRow();
        if (m_roster.state() == Table::State::Edit || m_roster.state() == Table::State::Insert) {
            try {
                m_roster.post();
            } catch (const EngineError& failure) {
                // Only a missing record is handled; any other engine error leaves done before the
                // base call, so the dialog stays open.
                if (failure.kind() != EngineError::Kind::RecordMissing) {
                    throw;
                }
                // The record is read before cancel discards the edit, then reported like any other
                // person removed elsewhere.
                const Record gone = m_roster.current();
                m_roster.cancel();
                personGone(gone);
            }
        }
        // Reported here and now, because m_closing kept personGone from scheduling the report.
        tellPeopleGone();
    }
    QDialog::done(result);
}

void TfrmEditNames::personGone(const Record& person)
{
    const QString name = person.text(field::EmpName);
    // A name already queued is not added twice, so each person is told about once per batch.
    if (m_gone.contains(name)) {
        return;
    }
    m_gone << name;
    // Only the first name of a batch schedules the report; later names join the same list before
    // it runs.
    if (!m_closing && m_gone.size() == 1) {
        // Told once the grid has finished with the cell it was storing.
        QTimer::singleShot(0, this, &TfrmEditNames::tellPeopleGone);
    }
}

void TfrmEditNames::tellPeopleGone()
{
    // The list is emptied before telling, so a name that arrives while the messages are shown
    // starts a new batch.
    const QStringList gone = std::exchange(m_gone, {});
    if (!gone.isEmpty() && !m_closing) {
        // The removed row goes from the grid first, and with it its editor and what was typed there.
        m_grid->tableModel()->reload();
        m_grid->followTableCursor();
    }
    for (const QString& name : gone) {
        m_prompter.information(lobby::removedElsewhere(name));
    }
}

void TfrmEditNames::deleteSelectedRow()
{
    // The grid's own question, then the person on the selected row, read afresh, goes.
    TableModel& model = *m_grid->tableModel();
    // Nothing is removed if the user cancels, or if the selected row cannot be fetched afresh.
    if (m_prompter.askOkCancel(DataGrid::DeleteRowQuestion) && model.fetchCurrent(m_grid->currentIndex().row())) {
        RosterEdits::remove(m_roster);
        // Reloaded so that the removed row leaves the grid, and the grid's cursor follows the
        // table's.
        model.reload();
        m_grid->followTableCursor();
    }
}

} // namespace tarnbeck
