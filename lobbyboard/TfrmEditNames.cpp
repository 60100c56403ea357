#include "lobbyboard/TfrmEditNames.h"

#include "engine/Table.h"
#include "lobbyboard/EditorGrid.h"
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
#include <QVBoxLayout>

namespace tarnbeck {

using namespace board;

namespace {

constexpr int LogonColumn = 1;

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
    m_grid->setNewRowsAllowed(false); // people are added through "Add Names", with their login
    m_grid->deleteRowRequested = [this] { deleteSelectedRow(); };
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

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
    resize(std::max(page->sizeHint().width(), EditorGrid::sizeFor(*m_grid, 0).width() + 44), 420);
    m_grid->setFocus();
}

void TfrmEditNames::done(int result)
{
    if (isVisible()) {
        m_focusCatcher->setFocus(Qt::OtherFocusReason);
        if (GridDelegate* cells = EditorGrid::delegateOf(*m_grid)) {
            cells->closeLiveEditor();
        }
        m_grid->tableModel()->leaveNewRow();
        if (m_roster.state() == Table::State::Edit || m_roster.state() == Table::State::Insert) {
            m_roster.post();
        }
    }
    QDialog::done(result);
}

void TfrmEditNames::deleteSelectedRow()
{
    // The grid's own question, then the person on the selected row, read afresh, goes.
    TableModel& model = *m_grid->tableModel();
    if (m_prompter.askOkCancel(DataGrid::DeleteRowQuestion) && model.fetchCurrent(m_grid->currentIndex().row())) {
        RosterEdits::remove(m_roster);
        model.reload();
        m_grid->followTableCursor();
    }
}

} // namespace tarnbeck
