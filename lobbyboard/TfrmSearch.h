#pragma once

#include <QDialog>

class QLineEdit;

namespace tarnbeck {

class DataGrid;
class TableModel;

// The "Search Tool" window: each letter typed moves the board to the first name, in name order,
// that starts with the text typed so far (with case), showing the rest of that name selected.
class TfrmSearch final : public QDialog
{
    Q_OBJECT
public:
    TfrmSearch(TableModel& model, DataGrid& grid, QWidget* parent = nullptr);

    // What typing `text` into the box does.
    void searchFor(const QString& text);
    QLineEdit* searchBox() const { return m_box; }

    void BitBtn1Click();

private:
    TableModel& m_model;
    DataGrid& m_grid;
    QLineEdit* m_box;
};

} // namespace tarnbeck
