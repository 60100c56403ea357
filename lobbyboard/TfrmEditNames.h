#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;

namespace tarnbeck {

class DataGrid;
class Prompter;
class Record;
class Table;

// The "Edit Employee Names" window: the board's own roster rows, in the board's order and view,
// with the display name typed over in place and the login name shown but never changed. A name
// still being typed when the window closes is stored. A name typed for a person whom another
// program removed meanwhile is not: the window says so and shows the names as they are now.
class TfrmEditNames final : public QDialog
{
    Q_OBJECT
public:
    TfrmEditNames(Table& roster, Prompter& prompter, QWidget* parent = nullptr);

    DataGrid* wwDBGrid1() const { return m_grid; }
    QPushButton* BitBtn1() const { return m_BitBtn1; }
    // The tiny box that takes the focus from the grid as the window closes.
    QLineEdit* focusCatcher() const { return m_focusCatcher; }

    void BitBtn1Click() { close(); }
    void done(int result) override;

private:
    void deleteSelectedRow();
    // Another program removed a person whose name was being typed over.
    void personGone(const Record& person);
    // Says which people were removed elsewhere, and (while the window stays) reads the names again.
    void tellPeopleGone();

    Table& m_roster;
    Prompter& m_prompter;
    DataGrid* m_grid = nullptr;
    QPushButton* m_BitBtn1 = nullptr;
    QLineEdit* m_focusCatcher = nullptr;
    QStringList m_gone; // removed elsewhere, not told yet
    bool m_closing = false;
};

} // namespace tarnbeck
