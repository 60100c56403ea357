/*
 * Builds a small fixed-size search window whose text box drives the board grid. Each user edit
 * calls searchFor, which scans the model's rows and moves the grid's current cell to the first
 * employee name that starts with the typed text. Enter, pressed in the box or reaching the hidden
 * default button, accepts and closes the window.
 */
#include "lobbyboard/TfrmSearch.h"

#include "lobbyboard/BoardParts.h"
#include "shared/BoardTables.h"
#include "widgets/DataGrid.h"
#include "widgets/ScreenFit.h"
#include "widgets/TableModel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace tarnbeck {

TfrmSearch::TfrmSearch(TableModel& model, DataGrid& grid, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_model(model), m_grid(grid), m_box(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Search Tool"));
    setFixedSize(ScreenFit::fitted(*this, QSize(304, 149)));

    // Tight margins: every text has its full width within the window's 304 pixels.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setVerticalSpacing(2);
    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32, 32));
    layout->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(new QLabel(QStringLiteral("Case Sensitive !"), this), 0, 1);
    layout->addWidget(m_box, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("1. Enter 2 or 3 letters of person's name"), this), 2, 1);
    layout->addWidget(
        new QLabel(
            QStringLiteral("2. Press<span style='color:red;font-weight:bold'> &lt;Enter&gt; </span>key to return !"),
            this),
        3, 1);
    auto* capitalise = new QRadioButton(QStringLiteral("Capitalize first letter entered automatically"), this);
    capitalise->setChecked(true);
    // The option is checked and disabled because it cannot be turned off: searchFor always
    // upper-cases the first letter.
    capitalise->setEnabled(false);
    layout->addWidget(capitalise, 4, 0, 1, 2);

    // The default button: Enter closes the window. It lies hidden behind a blank panel.
    auto* cancel = new QPushButton(QStringLiteral("     &Cancel"), this);
    cancel->setDefault(true);
    cancel->setAutoDefault(true);
    // A zero-sized button stays invisible yet remains the default button, so Enter closes the
    // window even when the box lacks focus.
    cancel->setFixedSize(0, 0);
    connect(cancel, &QPushButton::clicked, this, &TfrmSearch::BitBtn1Click);
    // textEdited fires only for the user's typing and not for setText, so the completions written
    // by searchFor do not start a new search.
    connect(m_box, &QLineEdit::textEdited, this, &TfrmSearch::searchFor);
    connect(m_box, &QLineEdit::returnPressed, this, &TfrmSearch::BitBtn1Click);
    ScreenFit::placeCentred(*this, size());
}

void TfrmSearch::searchFor(const QString& typed)
{
    if (typed.isEmpty()) {
        return;
    }
    // The first letter typed is upper-cased.
    const QString text = typed.left(1).toUpper() + typed.mid(1);
    for (int row = 0; row < m_model.rowCount(); ++row) {
        const QString name = m_model.record(row).text(board::field::EmpName);
        if (name.startsWith(text)) {
            // The current column is kept; currentColumn() is -1 when no cell is current, and max
            // turns that into 0.
            m_grid.setCurrentCell(row, std::max(m_grid.currentColumn(), 0));
            m_box->setText(name);
            // If "Sm" matches "Smith", the box shows "Smith" with "ith" (from 2, length 3)
            // selected, so the next letter typed replaces it and searches again.
            m_box->setSelection(int(text.size()), int(name.size() - text.size()));
            return;
        }
    }
    // When nothing matches, the box is rewritten only if capitalising changed the text.
    if (text != typed) {
        m_box->setText(text);
    }
}

void TfrmSearch::BitBtn1Click()
{
    accept();
}

} // namespace tarnbeck
