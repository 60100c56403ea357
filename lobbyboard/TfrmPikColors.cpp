/*
 * Builds a colour-picking dialog: a read-only preview grid over the roster, three rows of swatches
 * (one per ColorRow) and three buttons. Each swatch click writes one field of the working
 * BoardColors and repaints the preview, whose cell style callback reads those working colours on
 * every reload. Accept asks before saving, and a "no" reads the stored colours back; Reset saves
 * the defaults without asking. The preview model and grid must exist before GetColors runs,
 * because it repaints through them.
 */
#include "lobbyboard/TfrmPikColors.h"

#include "engine/Table.h"
#include "lobbyboard/PikColorsTexts.h"
#include "shared/BoardTables.h"
#include "shared/Prompter.h"
#include "widgets/BoardGrid.h"
#include "widgets/DataGrid.h"
#include "widgets/ScreenFit.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

namespace tarnbeck {

using namespace board;

namespace {

// This index counts previewColumns from 0, so the fifth entry, the "Comments" column, gets the
// notes style.
constexpr int NotesColumn = 4;
constexpr int SwatchSize = 25;
// With a frame of SwatchSize + 4 = 29 pixels, each 40-pixel step leaves 11 pixels for the mark to
// the right of the frame.
constexpr int SwatchPitch = 40; // a swatch in its frame, and room for the mark beside it
constexpr int SwatchesLeft = 205;

QList<GridColumn> previewColumns()
{
    return {
        {field::EmpName, QStringLiteral("Employee"), 25},   {field::Situation, QStringLiteral("Status"), 17},
        {field::Back_At, QStringLiteral("Return Time"), 9}, {field::Return_Date, QStringLiteral("Return Date"), 10},
        {field::Job_Site, QStringLiteral("Comments"), 24},  {field::Cell_Phone, QStringLiteral("Contact"), 13},
    };
}

QFont arial(int pixels, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

// There are eleven RGB colours, built on the first call and shared by all three rows, so position
// p is the same colour in every row.
const std::array<QColor, TfrmPikColors::SwatchCount>& TfrmPikColors::swatchColors()
{
    static const std::array<QColor, SwatchCount> colors{
        QColor(255, 255, 255), QColor(0, 0, 0),       QColor(255, 0, 0),     QColor(0, 0, 255),
        QColor(0, 255, 255),   QColor(128, 0, 0),     QColor(255, 255, 0),   QColor(192, 220, 192),
        QColor(0, 255, 0),     QColor(128, 128, 128), QColor(192, 192, 192),
    };
    return colors;
}

int TfrmPikColors::suggestedSwatch(ColorRow row)
{
    switch (row) {
    case Highlight:
        return 7; // money green
    case Background:
        return 10; // silver
    default:
        return 1; // black
    }
}

TfrmPikColors::TfrmPikColors(Table& roster, BoardColors& programColors, Prompter& prompter, QString settingsPath,
                             QWidget* parent)
    : QDialog(parent), m_roster(roster), m_programColors(programColors), m_prompter(prompter),
      m_settingsPath(std::move(settingsPath))
{
    setObjectName(QStringLiteral("TfrmPikColors"));
    setWindowTitle(screencolors::WindowCaption);
    // The swatch rows sit at tops 360, 420 and 480, below the 330-pixel preview that starts at 8,
    // and the buttons sit at 540 inside the 590-pixel window.
    buildPreview();
    buildSwatchRow(Highlight, screencolors::HighlightRow, 360);
    buildSwatchRow(Background, screencolors::BackgroundRow, 420);
    buildSwatchRow(Font, screencolors::FontRow, 480);
    buildButtons();
    ScreenFit::placeCentred(*this, QSize(750, 590));

    // The preview model is built on this roster, so it is opened before GetColors reloads that
    // model.
    if (!m_roster.isOpen()) {
        m_roster.open();
    }
    m_programColors = BoardColors{};
    GetColors();
    m_theGrid->followTableCursor(0); // the board's person, shown selected
}

void TfrmPikColors::buildPreview()
{
    m_theGrid = new DataGrid(this);
    m_theGrid->setObjectName(QStringLiteral("theGrid"));
    m_theGrid->setReadOnly(true);
    m_theGrid->verticalHeader()->hide(); // no row indicator
    m_theGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_theGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_model = new TableModel(m_roster, previewColumns(), this);
    // The callback runs for the cells the model shows, so a change to m_working shows on the next
    // reload without any change to the roster's data.
    m_model->setCellStyle([this](const Record& row, int column) { return theGridCalcCellColors(row, column); });
    m_theGrid->setTableModel(m_model);
    BoardGrid::setUp(*m_theGrid, arial(12, true), previewColumns());
    m_theGrid->setStyleSheet(QStringLiteral("QTableView { gridline-color: grey; }"));
    m_theGrid->setGeometry(8, 8, 734, 330);
}

void TfrmPikColors::buildSwatchRow(ColorRow row, const QString& label, int top)
{
    auto* caption = new QLabel(label, this);
    caption->setFont(arial(12, true));
    // The label ends 4 pixels before SwatchesLeft and is right-aligned, so its text sits against
    // the first swatch.
    caption->setGeometry(8, top, SwatchesLeft - 12, SwatchSize + 4);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    for (int position = 0; position < SwatchCount; ++position) {
        const QColor color = swatchColors()[position];
        auto* frame = new QFrame(this);
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        // Position p starts at 205 + 40p: for p = 10 the frame spans 605 to 633, and the
        // "Suggested" label after the row starts at 205 + 440 + 4 = 649.
        frame->setGeometry(SwatchesLeft + position * SwatchPitch, top, SwatchSize + 4, SwatchSize + 4);
        auto* swatch = new QPushButton(frame);
        swatch->setGeometry(2, 2, SwatchSize, SwatchSize);
        swatch->setFlat(true);
        swatch->setAutoFillBackground(true);
        swatch->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; }").arg(color.name()));
        swatch->setAccessibleName(QStringLiteral("%1 %2").arg(label).arg(position + 1));
        // The colour is captured by value, so each button keeps its own colour, and the row
        // decides which working field it writes.
        connect(swatch, &QPushButton::clicked, this, [this, row, color] { swatchClicked(row, color); });
        m_swatches[row][position] = swatch;
        // QRect::right() is left + width - 1, so right() + 1 puts the mark just after the frame;
        // for position 7 that is 485 + 29 = 514.
        if (position == suggestedSwatch(row)) {
            auto* mark = new QLabel(screencolors::Mark, this);
            mark->setFont(arial(12, true));
            mark->move(frame->geometry().right() + 1, top + 6);
        }
    }
    auto* suggested = new QLabel(screencolors::Mark + screencolors::Suggested, this);
    suggested->setFont(arial(11, false));
    suggested->move(SwatchesLeft + SwatchCount * SwatchPitch + 4, top + 7);
}

void TfrmPikColors::buildButtons()
{
    const auto button = [this](const QString& text, int left) {
        auto* pushButton = new QPushButton(text, this);
        pushButton->setGeometry(left, 540, 170, 32);
        return pushButton;
    };
    m_BitBtn2 = button(screencolors::ResetDefault, 90);
    m_BitBtn1 = button(screencolors::AcceptChanges, 290);
    m_BitBtn3 = button(screencolors::Close, 490);
    connect(m_BitBtn1, &QPushButton::clicked, this, &TfrmPikColors::BitBtn1Click);
    connect(m_BitBtn2, &QPushButton::clicked, this, &TfrmPikColors::BitBtn2Click);
    connect(m_BitBtn3, &QPushButton::clicked, this, &TfrmPikColors::BitBtn3Click);
}

void TfrmPikColors::GetColors()
{
    // The stored colours are read into m_working, with m_programColors passed as the second
    // argument, and then shown; any unsaved swatch choices are discarded.
    m_working = BoardColors::read(m_settingsPath, m_programColors);
    repaintPreview();
}

void TfrmPikColors::SetColors()
{
    // The program's colours change even when writing the file fails, and the failure is only
    // reported.
    m_programColors = m_working;
    if (!m_working.write(m_settingsPath)) {
        m_prompter.information(screencolors::SaveFailed);
    }
}

void TfrmPikColors::BitBtn1Click()
{
    // Answering no throws away the swatch choices by reading the stored colours back.
    if (m_prompter.askYesNo(screencolors::SaveQuestion)) {
        SetColors();
    } else {
        GetColors();
    }
}

void TfrmPikColors::BitBtn2Click()
{
    // The defaults are saved at once without a question, and SetColors does not repaint, so the
    // preview is repainted here.
    m_working = BoardColors{};
    SetColors();
    repaintPreview();
}

void TfrmPikColors::BitBtn3Click()
{
    close();
}

CellStyle TfrmPikColors::theGridCalcCellColors(const Record& row, int column) const
{
    CellStyle style;
    // The preview compares with the fixed text "In", whatever the first event's title is.
    style.background = row.text(field::Situation) == QLatin1String("In") ? m_working.HighlightBackGroundColor
                                                                         : m_working.HighlightBrushColor;
    style.text = m_working.HighlightFontColor;
    // The notes column overrides the working font colour: its text is always black, 8 point and
    // bold.
    if (column == NotesColumn) {
        style.pointSize = 8;
        style.bold = true;
        style.text = Qt::black;
    }
    return style;
}

void TfrmPikColors::swatchClicked(ColorRow row, const QColor& color)
{
    // Highlight swatches set the colour of rows not "In", Background swatches set the colour of
    // rows "In", and Font swatches set the text colour, matching theGridCalcCellColors.
    QColor& working = row == Highlight    ? m_working.HighlightBrushColor
                      : row == Background ? m_working.HighlightBackGroundColor
                                          : m_working.HighlightFontColor;
    working = color;
    repaintPreview();
}

void TfrmPikColors::repaintPreview()
{
    // The model built on the roster is reloaded, and then the grid's visible cells are repainted
    // so the new working colours show.
    m_model->reload();
    m_theGrid->viewport()->update();
}

} // namespace tarnbeck
