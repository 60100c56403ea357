#pragma once

#include "widgets/BoardColors.h"
#include "widgets/TableModel.h"

#include <QDialog>
#include <array>

class QPushButton;

namespace tarnbeck {

class DataGrid;
class Prompter;
class Table;

// The screen colour chooser: three rows of eleven swatches set the working colours of the rows of
// people away, of people in and of the text; a preview of the board's own rows shows them at once.
// The working colours become the program's colours and the file's only when saved.
class TfrmPikColors final : public QDialog
{
    Q_OBJECT
public:
    enum ColorRow
    {
        Highlight,
        Background,
        Font,
        RowCount
    };
    static constexpr int SwatchCount = 11;

    // `programColors` are the board's colours: set to the defaults now, and to the working colours
    // when they are saved.
    TfrmPikColors(Table& roster, BoardColors& programColors, Prompter& prompter, QString settingsPath,
                  QWidget* parent = nullptr);

    // The swatches' colours, left to right, and the position of each row's suggested one.
    static const std::array<QColor, SwatchCount>& swatchColors();
    static int suggestedSwatch(ColorRow row);

    void GetColors();
    void SetColors();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    CellStyle theGridCalcCellColors(const Record& row, int column) const;

    const BoardColors& working() const { return m_working; }
    QPushButton& swatch(ColorRow row, int position) { return *m_swatches[row][position]; }
    QPushButton& acceptButton() { return *m_BitBtn1; }
    QPushButton& resetButton() { return *m_BitBtn2; }
    QPushButton& closeButton() { return *m_BitBtn3; }
    DataGrid& theGrid() { return *m_theGrid; }

private:
    void buildPreview();
    void buildSwatchRow(ColorRow row, const QString& label, int top);
    void buildButtons();
    void swatchClicked(ColorRow row, const QColor& color);
    void repaintPreview();

    Table& m_roster;
    BoardColors& m_programColors;
    Prompter& m_prompter;
    QString m_settingsPath;
    BoardColors m_working;
    DataGrid* m_theGrid = nullptr;
    TableModel* m_model = nullptr;
    std::array<std::array<QPushButton*, SwatchCount>, RowCount> m_swatches{};
    QPushButton* m_BitBtn1 = nullptr;
    QPushButton* m_BitBtn2 = nullptr;
    QPushButton* m_BitBtn3 = nullptr;
};

} // namespace tarnbeck
