/*
 * A modal window lists the event log through a paged model over the second connection's log
 * handle. The log can be filtered by person, through an editable name list, or by date range,
 * through two date pickers shown one after the other; the menu also holds a clear-filter command
 * and log tools. When the grid is built the log is capped at its highest record id, so rows added
 * later stay out. The name list is filled on the first show from the second connection's roster
 * handle, which is then closed. Column widths are refitted when the viewport resizes, when the
 * grid scrolls and when the model resets. Every close goes through done, which removes the filter
 * and the cap and clears the model, leaving the shared log handle unfiltered.
 */
#include "lobbyboard/TfrmLogForm.h"

#include "engine/Table.h"
#include "lobbyboard/LobbyTexts.h"
#include "lobbyboard/LogsTexts.h"
#include "lobbyboard/Tdm1.h"
#include "shared/BoardTables.h"
#include "shared/Clock.h"
#include "shared/LogFilters.h"
#include "shared/Prompter.h"
#include "widgets/PagedTableModel.h"
#include "widgets/ScreenFit.h"
#include "widgets/WindowAnnouncer.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace tarnbeck {

using namespace board;

namespace {

// Fixed width given to placeCentred; the height follows the screen.
constexpr int WindowWidth = 812;
// Height of the top panel; its children are placed at fixed coordinates inside it.
constexpr int PanelHeight = 41;
// Pixels the date prompt moves right when it turns from asking for the starting date to asking for
// the ending date; btnDateRangeClick moves it back.
constexpr int PromptStepShift = 12;
constexpr int CellMargin = 12; // a cell's text and the room the grid leaves around it

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// A date editor with a calendar popup, the locale's short date format and the given background; it
// starts hidden and is shown only during the date-range steps.
QDateEdit* datePicker(const QColor& background, QWidget* parent)
{
    auto* picker = new QDateEdit(parent);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    picker->setStyleSheet(QStringLiteral("QDateEdit { background-color: %1; }").arg(background.name()));
    picker->hide();
    return picker;
}

} // namespace

TfrmLogForm::TfrmLogForm(Tdm1& dm, Prompter& prompter, const Clock& clock, bool& CloseProgramAfterLogs, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_prompter(prompter), m_clock(clock), m_closeProgramAfterLogs(CloseProgramAfterLogs)
{
    setObjectName(QStringLiteral("TfrmLogForm"));
    setWindowTitle(lobby::LogsWindowCaption);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMenus();
    buildTopPanel();
    buildGrid();
    // Kept so that each new date-range run puts the prompt back where it started, undoing the
    // shift made after the first date.
    m_promptLeft = m_lblDatePrompt->x(); // FormCreate: the prompt's place at design time
}

TfrmLogForm::~TfrmLogForm() = default;

Table& TfrmLogForm::log() const
{
    return m_dm.eventlogTblEventLog1;
}

void TfrmLogForm::buildMenus()
{
    auto* bar = new QMenuBar(this);
    // Each command is kept in m_commands, so menuCommand can find it by its caption.
    auto command = [this](QAction* action, void (TfrmLogForm::*handler)()) {
        m_commands << action;
        connect(action, &QAction::triggered, this, handler);
    };
    command(bar->addAction(QStringLiteral("Close")), &TfrmLogForm::Close1Click);
    QMenu* tools = bar->addMenu(QStringLiteral("   Tools"));
    command(tools->addAction(QStringLiteral("   Empty Logs")), &TfrmLogForm::EmptyDatabase1Click);
    tools->addSeparator();
    command(tools->addAction(QStringLiteral("  Export To Excel")), &TfrmLogForm::ExportToExcel1Click);
    tools->addSeparator();
    command(tools->addAction(QStringLiteral("Repair History Logs")), &TfrmLogForm::RepairHistoryLogs1Click);
    command(bar->addAction(QStringLiteral("    Clear Filter")), &TfrmLogForm::ResetList1Click);
    command(bar->addAction(QStringLiteral("   Print Report")), &TfrmLogForm::PrintReport1Click);
    this->layout()->setMenuBar(bar);
}

// The caption must match exactly, leading spaces included: "Empty Logs" finds nothing, while "
// Empty Logs" finds the Tools item. Returns null when no caption matches.
QAction* TfrmLogForm::menuCommand(const QString& caption) const
{
    for (QAction* action : m_commands) {
        if (action->text() == caption) {
            return action;
        }
    }
    return nullptr;
}

void TfrmLogForm::buildTopPanel()
{
    auto* panel = new QWidget(this);
    panel->setFixedHeight(PanelHeight);
    layout()->addWidget(panel);

    auto* prompt = new QLabel(lobby::logs::NamePrompt, panel);
    prompt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    prompt->setGeometry(4, 10, 286, 20);

    m_cbxEmp = new QComboBox(panel);
    m_cbxEmp->setObjectName(QStringLiteral("cbxEmp"));
    m_cbxEmp->setEditable(true);
    // NoInsert keeps typed text out of the list; the typing only filters the log.
    m_cbxEmp->setInsertPolicy(QComboBox::NoInsert);
    m_cbxEmp->setMaxVisibleItems(15);
    m_cbxEmp->setGeometry(296, 8, 196, 25);
    m_cbxEmp->setStyleSheet(
        QStringLiteral("QComboBox { background-color: blue; color: white; font-weight: bold; font-size: 13px; }"));
    // textEdited fires only for the user's typing, not for setEditText, so the prompt text set in
    // FormActivate filters nothing. Typing filters and keeps the focus in the list, while picking
    // a name also moves the focus to the grid.
    connect(m_cbxEmp->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { cbxEmpChange(text, false); });
    connect(m_cbxEmp, &QComboBox::textActivated, this, [this](const QString& text) { cbxEmpChange(text, true); });

    m_lblFilter = boldLabel(lobby::logs::FilterIsOn, panel);
    m_lblFilter->setObjectName(QStringLiteral("lblFilter"));
    setTextColour(m_lblFilter, Qt::red);
    m_lblFilter->setGeometry(500, 10, 80, 20);
    m_lblFilter->hide();

    m_btnDateRange = new QPushButton(lobby::logs::ViewByDateRange, panel);
    m_btnDateRange->setObjectName(QStringLiteral("btnDateRange"));
    m_btnDateRange->setGeometry(640, 7, 150, 27);
    connect(m_btnDateRange, &QPushButton::clicked, this, &TfrmLogForm::btnDateRangeClick);

    m_lblDatePrompt = boldLabel(QString(), panel);
    m_lblDatePrompt->setObjectName(QStringLiteral("lblDatePrompt"));
    // Shares its place with lblFilter; btnDateRangeClick hides lblFilter before showing this
    // prompt, and dpDatePicker2CloseUp hides the prompt before lblFilter can be shown again.
    m_lblDatePrompt->setGeometry(500, 10, 180, 20);
    m_lblDatePrompt->hide();

    m_dpDatePicker = datePicker(Qt::yellow, panel);
    m_dpDatePicker->setObjectName(QStringLiteral("dpDatePicker"));
    m_dpDatePicker2 = datePicker(QColor(192, 220, 192), panel);
    m_dpDatePicker2->setObjectName(QStringLiteral("dpDatePicker2"));
    // Both pickers share one place, and the date-range steps never show both at once.
    for (QDateEdit* picker : {m_dpDatePicker, m_dpDatePicker2}) {
        picker->setGeometry(692, 8, 112, 25);
        watchCalendar(picker);
    }
}

void TfrmLogForm::buildGrid()
{
    m_theGrid = new QTableView(this);
    m_theGrid->setObjectName(QStringLiteral("theGrid"));
    m_model = new PagedTableModel(log(),
                                  {{field::Logon, QStringLiteral("NAME"), 18},
                                   {field::Situation, QStringLiteral("STATUS"), 19},
                                   {field::Time_Out, QStringLiteral("SIGNED  OUT"), 21},
                                   {field::Time_In, QStringLiteral("SIGNED  BACK  IN"), 21},
                                   {field::Job_Site, QStringLiteral("COMMENTS"), 48}},
                                  this);
    m_theGrid->setModel(m_model);
    m_theGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_theGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_theGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_theGrid->verticalHeader()->hide();
    m_theGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed); // rows never measured one by one
    // Rows are the font's height plus 6 pixels.
    m_theGrid->verticalHeader()->setDefaultSectionSize(m_theGrid->fontMetrics().height() + 6);
    m_theGrid->horizontalHeader()->setStretchLastSection(true);
    m_theGrid->viewport()->installEventFilter(this); // the columns are fitted to its width
    // Scrolling refits because newly shown names and statuses can widen their columns.
    connect(m_theGrid->verticalScrollBar(), &QScrollBar::valueChanged, this, &TfrmLogForm::fitColumns);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TfrmLogForm::fitColumns);
    layout()->addWidget(m_theGrid);
    showRowsOfNow();
}

void TfrmLogForm::showRowsOfNow()
{
    // Rows that other programs add while the window is open appear only when it is opened again
    // (or the log is repaired): never in place of rows the grid has already counted.
    Table& table = log();
    // The cap is set only when the log is open; otherwise the model reloads without it.
    if (table.isOpen()) {
        table.setRecordLimit(table.highestRecordId());
    }
    m_model->reload();
}

void TfrmLogForm::fitColumns()
{
    // Characters measured as digits, so that a date and time fits its column whole.
    const QFontMetrics metrics = m_theGrid->fontMetrics();
    const int character = std::max(metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('0')));
    const int columns = m_model->columnCount();
    for (int column = 0; column < columns; ++column) {
        // Each column starts at its width in characters times one character plus the margin; with
        // a 7-pixel character, NAME gets 18*7+12 = 138 pixels and STATUS 19*7+12 = 145.
        m_fitted[column] = m_model->column(column).widthInCharacters * character + CellMargin;
    }
    // A name or a status that the grid has shown wider than its column widens the column.
    const int top = std::max(m_theGrid->rowAt(0), 0);
    const int lastShown = m_theGrid->rowAt(m_theGrid->viewport()->height() - 1);
    const int bottom = lastShown >= 0 ? lastShown : m_model->rowCount() - 1;
    for (int row = top; row <= bottom; ++row) {
        for (const int column : {NameColumn, StatusColumn}) {
            const QString text = m_model->data(m_model->index(row, column), Qt::DisplayRole).toString();
            // m_widest is never lowered here, so a column widened for a long name stays wide while
            // this window object lives.
            m_widest[column] = std::max(m_widest[column], metrics.horizontalAdvance(text) + CellMargin);
        }
    }
    for (const int column : {NameColumn, StatusColumn}) {
        m_fitted[column] = std::max(m_fitted[column], m_widest[column]);
    }
    // COMMENTS gives up its room first; only when it is down to its least do the name and the
    // status share what the dates leave. The dates keep theirs.
    const int available = m_theGrid->viewport()->width();
    const int commentsLeast = 10 * character;
    int used = 0;
    for (int column = 0; column < CommentsColumn; ++column) {
        used += m_fitted[column];
    }
    // With 7-pixel characters the four columns before COMMENTS take 138+145+159+159 = 601 pixels
    // and COMMENTS needs at least 70. At a width of 700 this branch is skipped, and the next one
    // cuts COMMENTS from 348 to 99.
    if (used + commentsLeast > available) {
        const int dates = m_fitted[SignedOutColumn] + m_fitted[SignedInColumn];
        const int shared = m_fitted[NameColumn] + m_fitted[StatusColumn];
        // At a width of 600, 601+70 is too much: the dates keep 318, and the share is
        // (600-70-318)/283, about 0.749, so NAME becomes 103 and STATUS 108. When the dates alone
        // leave nothing, the share is 0 and both go to 0.
        const double share = std::max(available - commentsLeast - dates, 0) / double(shared);
        m_fitted[NameColumn] = int(m_fitted[NameColumn] * share);
        m_fitted[StatusColumn] = int(m_fitted[StatusColumn] * share);
        m_fitted[CommentsColumn] = commentsLeast;
    } else if (used + m_fitted[CommentsColumn] > available) {
        // COMMENTS fits its least but not its full width, so it takes whatever the other columns
        // leave.
        m_fitted[CommentsColumn] = available - used;
    }
    for (int column = 0; column < columns; ++column) {
        m_theGrid->setColumnWidth(column, m_fitted[column]);
    }
}

void TfrmLogForm::watchCalendar(QDateEdit* picker)
{
    // The filter watches the calendar popup's top-level window; that window hiding marks the
    // close-up.
    picker->calendarWidget()->window()->installEventFilter(this);
}

bool TfrmLogForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == m_theGrid->viewport()) {
        fitColumns();
    }
    if (event->type() == QEvent::Hide) {
        // The date a click picked is taken as the calendar closes: act once it has been.
        if (watched == m_dpDatePicker->calendarWidget()->window() && m_dpDatePicker->isVisible()) {
            QTimer::singleShot(0, this, &TfrmLogForm::dpDatePickerCloseUp);
        } else if (watched == m_dpDatePicker2->calendarWidget()->window() && m_dpDatePicker2->isVisible()) {
            QTimer::singleShot(0, this, &TfrmLogForm::dpDatePicker2CloseUp);
        }
    }
    // No event is swallowed here; the base class decides.
    return QDialog::eventFilter(watched, event);
}

void TfrmLogForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
    // The announcer is made on the first show only and lives with the window.
    if (m_announcer == nullptr) {
        m_announcer = new WindowAnnouncer(this, lobby::LogsWindowClass, lobby::LogsWindowCaption);
    }
    if (!m_activated) {
        m_activated = true;
        // Deferred until the show has finished, and run only once, since nothing shown resets
        // m_activated.
        QTimer::singleShot(0, this, &TfrmLogForm::FormActivate);
    }
}

void TfrmLogForm::FormShow()
{
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    // The screen's height less 40 pixels, or 600 when no screen is known.
    const int height = screen != nullptr ? screen->geometry().height() - 40 : 600;
    ScreenFit::placeCentred(*this, QSize(WindowWidth, height));
}

void TfrmLogForm::FormActivate()
{
    // Only a warning; the grid still shows every row.
    if (log().isOpen() && log().hasMoreRowsThan(8000)) {
        m_prompter.information(lobby::logs::TooManyEntries);
    }
    // When ReportShown is set, the name list is left as it is.
    if (ReportShown) {
        return;
    }
    {
        // The combo's own signals are blocked while it is refilled and given its prompt text, so
        // none of them fire.
        const QSignalBlocker quiet(m_cbxEmp);
        m_cbxEmp->clear();
        Table& people = m_dm.eventlogTblInOut1;
        if (people.isOpen()) {
            QStringList names;
            // Reads every roster row and then closes the handle, so the list can be rebuilt later
            // only if something reopens it. Names are sorted ignoring case.
            for (people.first(); !people.eof(); people.next()) {
                names << people.text(field::EmpName);
            }
            people.close();
            names.sort(Qt::CaseInsensitive);
            m_cbxEmp->addItems(names);
        }
        // No item is current, and the edit shows the SortList text as a prompt.
        m_cbxEmp->setCurrentIndex(-1);
        m_cbxEmp->setEditText(lobby::logs::SortList);
    }
}

// Setting the filter replaces any earlier one, so a person filter and a date filter never combine.
void TfrmLogForm::applyFilter(const QString& condition)
{
    Table& table = log();
    table.setFilter(condition);
    table.setFiltered(true);
    m_model->reload();
}

void TfrmLogForm::cbxEmpChange(const QString& text, bool chosen)
{
    applyFilter(LogFilters::person(text));
    // The grid moves to the last matching row; an empty result leaves the current row as it was.
    const int last = m_model->rowCount() - 1;
    if (last >= 0) {
        m_theGrid->setCurrentIndex(m_model->index(last, 0));
        m_theGrid->scrollTo(m_model->index(last, 0));
    }
    if (chosen) {
        m_theGrid->setFocus(); // while a name is being typed, the typing goes on in the list
    }
    m_lblFilter->show();
}

void TfrmLogForm::btnDateRangeClick()
{
    m_lblDatePrompt->move(m_promptLeft, m_lblDatePrompt->y());
    Table& table = log();
    // The earlier filter is dropped first, so the whole log shows while the dates are picked.
    table.setFiltered(false);
    table.setFilter(QString());
    m_model->reload();
    m_lblFilter->hide();
    m_dpDatePicker2->hide();
    setTextColour(m_lblDatePrompt, Qt::black);
    m_btnDateRange->hide();
    m_lblDatePrompt->setText(lobby::logs::SelectStartingDate);
    m_lblDatePrompt->show();
    m_dpDatePicker->setDate(m_clock.today());
    m_dpDatePicker->show();
    m_prompter.information(lobby::logs::DateRangeSteps);
    setTextColour(m_lblDatePrompt, QColor(128, 0, 0));
}

void TfrmLogForm::dpDatePickerCloseUp()
{
    // The starting date is kept until the second picker closes.
    m_startingDate = m_dpDatePicker->date();
    m_dpDatePicker->hide();
    m_dpDatePicker2->setDate(m_clock.today());
    m_dpDatePicker2->show();
    m_lblDatePrompt->move(m_lblDatePrompt->x() + PromptStepShift, m_lblDatePrompt->y());
    m_lblDatePrompt->setText(lobby::logs::SelectEndingDate);
    setTextColour(m_lblDatePrompt, Qt::red);
}

void TfrmLogForm::dpDatePicker2CloseUp()
{
    const QDate ending = m_dpDatePicker2->date();
    m_lblDatePrompt->hide();
    m_dpDatePicker2->hide();
    // A start after the end is reported, and the log stays unfiltered, as btnDateRangeClick left
    // it; equal dates are accepted.
    if (m_startingDate > ending) {
        m_prompter.information(lobby::logs::StartAfterEnd);
    } else {
        applyFilter(LogFilters::dateRange(m_startingDate, ending));
        m_lblFilter->show();
    }
    m_btnDateRange->show();
    // Cleared so that a later run cannot reuse a stale start.
    m_startingDate = QDate();
}

void TfrmLogForm::ResetList1Click()
{
    // Only filtering is turned off; the filter text stays until applyFilter replaces it or
    // FormClose clears it.
    log().setFiltered(false);
    m_model->reload();
    m_lblFilter->hide();
}

void TfrmLogForm::Close1Click()
{
    // reject goes through done, so FormClose runs on this path too.
    reject();
}

void TfrmLogForm::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfrmLogForm::FormClose()
{
    Table& table = log();
    // Filter, filter text and cap are all removed, because the log handle belongs to the data
    // module and is shared beyond this window.
    table.setFiltered(false);
    table.setFilter(QString());
    table.setRecordLimit(std::nullopt);
    m_lblFilter->hide();
    m_model->clear();
}

} // namespace tarnbeck
