#pragma once

#include <QDate>
#include <QDialog>
#include <array>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;

namespace tarnbeck {

class Clock;
class PagedTableModel;
class Prompter;
class Table;
class Tdm1;
class WindowAnnouncer;

// The history logs window "Event Log": the log by person in a read-only grid, filtered by one
// person or a range of dates, printed, exported to a workbook, cleared of nameless rows or
// emptied. The data module's log and second roster handles are open while it is shown.
class TfrmLogForm final : public QDialog
{
    Q_OBJECT
public:
    // `CloseProgramAfterLogs` is set by a successful export: the board then closes after this window.
    TfrmLogForm(Tdm1& dm, Prompter& prompter, const Clock& clock, bool& CloseProgramAfterLogs,
                QWidget* parent = nullptr);
    ~TfrmLogForm() override;

    void FormActivate();
    void cbxEmpChange(const QString& text, bool chosen);
    void btnDateRangeClick();
    void dpDatePickerCloseUp();
    void dpDatePicker2CloseUp();
    void Close1Click();
    void EmptyDatabase1Click();
    void ExportToExcel1Click();
    void RepairHistoryLogs1Click();
    void ResetList1Click();
    void PrintReport1Click();

    QComboBox* cbxEmp() const { return m_cbxEmp; }
    QLabel* lblFilter() const { return m_lblFilter; }
    QLabel* lblDatePrompt() const { return m_lblDatePrompt; }
    QPushButton* btnDateRange() const { return m_btnDateRange; }
    QDateEdit* dpDatePicker() const { return m_dpDatePicker; }
    QDateEdit* dpDatePicker2() const { return m_dpDatePicker2; }
    QTableView* theGrid() const { return m_theGrid; }
    PagedTableModel* model() const { return m_model; }
    // The menu command with this caption (blanks as on the menu), at any level.
    QAction* menuCommand(const QString& caption) const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void done(int result) override;

private:
    void buildMenus();
    void buildTopPanel();
    void buildGrid();
    // Column widths from the characters they hold, fitted to the grid's width: a name, a status
    // and the dates shown whole, COMMENTS taking what is left.
    void fitColumns();
    void FormShow();
    void FormClose();
    Table& log() const;
    // Reads the log as it is now; the grid keeps showing these rows.
    void showRowsOfNow();
    void applyFilter(const QString& condition);
    // Calls `closeUp` when the calendar of `picker` closes, whether or not a day was picked.
    void watchCalendar(QDateEdit* picker);

    Tdm1& m_dm;
    Prompter& m_prompter;
    const Clock& m_clock;
    bool& m_closeProgramAfterLogs;
    bool ReportShown = false;
    QDate m_startingDate;
    int m_promptLeft = 0;
    bool m_activated = false;
    enum LogColumn
    {
        NameColumn,
        StatusColumn,
        SignedOutColumn,
        SignedInColumn,
        CommentsColumn,
        LogColumnCount
    };
    std::array<int, LogColumnCount> m_fitted{};
    std::array<int, LogColumnCount> m_widest{}; // the widest text each column has shown

    QComboBox* m_cbxEmp = nullptr;
    QLabel* m_lblFilter = nullptr;
    QLabel* m_lblDatePrompt = nullptr;
    QPushButton* m_btnDateRange = nullptr;
    QDateEdit* m_dpDatePicker = nullptr;
    QDateEdit* m_dpDatePicker2 = nullptr;
    QTableView* m_theGrid = nullptr;
    PagedTableModel* m_model = nullptr;
    QList<QAction*> m_commands;
    WindowAnnouncer* m_announcer = nullptr;
};

} // namespace tarnbeck
