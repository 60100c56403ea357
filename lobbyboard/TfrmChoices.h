#pragma once

#include <QDialog>

class QMenuBar;

namespace tarnbeck {

class DataGrid;
class Prompter;
class Table;

// The "Event List Titles" window: the nine event titles, typed over in place through the titles
// editor's own handle. A tenth row is never started; what was typed is stored as the window closes.
class TfrmChoices final : public QDialog
{
    Q_OBJECT
public:
    TfrmChoices(Table& choices, Prompter& prompter, QWidget* parent = nullptr);

    DataGrid* theGrid() const { return m_grid; }
    QMenuBar* menuBar() const { return m_menuBar; }

    void FormActivate();
    void Exit1Click() { close(); }
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormClose();

    Table& m_choices;
    Prompter& m_prompter;
    DataGrid* m_grid = nullptr;
    QMenuBar* m_menuBar = nullptr;
    bool m_closed = false;
};

} // namespace tarnbeck
