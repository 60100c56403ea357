#pragma once

#include "myboard/SummaryViews.h"

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

class QMenuBar;

namespace tarnbeck {

class Database;
class DataGrid;
class Prompter;
class ServerAwayNotice;
class Table;
class TableModel;
class WindowAnnouncer;

namespace my {

// The individual user's board of everybody (class TfrmSummary of the individual user's program):
// the roster through its own view, under the board's menus, refreshed every 20 seconds and closed
// after 4 hours untouched. Nothing on it can change a value.
class TfrmSummary final : public QDialog
{
    Q_OBJECT
public:
    // Creating the window opens the view (FormCreate). The view is a handle of `database`.
    TfrmSummary(Database& database, Table& summaryTblInOut1, Prompter& prompter, QWidget* parent = nullptr);
    ~TfrmSummary() override;

    DataGrid* theGrid() const { return m_grid; }
    TableModel* model() const { return m_model; }
    SummaryViews& views() { return m_views; }
    QMenuBar* MainMenu1() const { return m_menu; }
    bool tablesOpen() const { return m_tablesOpen; }
    const ServerAwayNotice& serverAwayNotice() const { return *m_serverAway; }

    // Called when the session ends while the board holds the tables: the status window's
    // Windows-ending flag.
    std::function<void()> windowsEnding;

    QTimer Timer1; // the 20-second refresh
    QTimer Timer3; // closes the board 4 hours after the last resize or mouse release in the grid

    void FormShow();
    void Timer1Timer();
    void Timer3Timer();
    // The session is ending: lets go of the view and the connection and closes; the session may end.
    bool WMQueryEndSession();
    void Exit1Click();
    // A double click in the grid: the whole message of a NOTES cell, read-only; a department view.
    void theGridDblClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Every way of closing (R&eturn, the close box, Esc, the 4-hour timer) ends here.
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void buildGrid();
    void buildMenus();
    // Switches the refresh off, ends any filter and closes the view (FormClose).
    void FormClose();

    Database& m_database;
    Table& m_view;
    Prompter& m_prompter;
    SummaryViews m_views;
    DataGrid* m_grid = nullptr;
    TableModel* m_model = nullptr;
    QMenuBar* m_menu = nullptr;
    WindowAnnouncer* m_announcer = nullptr;
    std::unique_ptr<ServerAwayNotice> m_serverAway; // the banner over the grid and the status bar's reason
    QString m_reopenFilter; // the filter of a view that the refresh closed, until it is open again
    bool m_tablesOpen = false;
    bool m_shown = false;
};

} // namespace my
} // namespace tarnbeck
