/*
 * Runs the person's own status window. Event buttons change the status through the data module's
 * status-change engine, while preset times, a typed time and the date picker write straight into
 * the person's roster row. Before a write the window reconnects when the session's idle timer has
 * let go of the tables. If the server is out of reach, a banner appears and a retry timer runs
 * until a reconnect succeeds; if the person is gone from the roster, the window closes.
 * m_storedStatus keeps the last status read or written so the buttons can be put back when the
 * board cannot be read. Around each write the idle timer is stopped and then started again.
 */
#include "myboard/TfrmMainMenu.h"

#include "engine/EngineError.h"
#include "myboard/MouseUpRadioButton.h"
#include "myboard/MyTexts.h"
#include "myboard/ReadOnlyBoard.h"
#include "myboard/StatusSession.h"
#include "myboard/Tdm1.h"
#include "shared/BoardTables.h"
#include "shared/Clock.h"
#include "shared/EventTitles.h"
#include "shared/LoginNames.h"
#include "shared/ProgramMustEnd.h"
#include "shared/Prompter.h"
#include "widgets/BusyCursor.h"
#include "widgets/DateCellEditor.h"
#include "widgets/ScreenFit.h"
#include "widgets/ServerAwayNotice.h"
#include "widgets/WindowAnnouncer.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>

namespace tarnbeck::my {

using namespace board;

namespace {

QString shortDate(const QDate& date)
{
    // An invalid (null) date gives an empty string, so an unset return date shows as a blank
    // panel.
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString();
}

// Takes the check mark off a button whose group would otherwise keep one checked.
void uncheck(QAbstractButton& button)
{
    // An auto-exclusive Qt radio button refuses setChecked(false) while it is the checked one, so
    // exclusivity is turned off for the change and restored afterwards.
    button.setAutoExclusive(false);
    button.setChecked(false);
    button.setAutoExclusive(true);
}

} // namespace

TfrmMainMenu::TfrmMainMenu(Tdm1& dm, StatusSession& session, Prompter& prompter, const Clock& clock)
    : m_dm(dm), m_session(session), m_prompter(prompter), m_clock(clock)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(StatusWindowCaption);
    buildControls();
    const QScreen* screen = this->screen();
    // A screen above 96 logical dots per inch gets the larger size, 701×474 becoming 701×547
    // against 618×474 on a normal one.
    const bool large = screen != nullptr && screen->logicalDotsPerInch() > 96;
    ScreenFit::placeCentred(*this, large ? QSize(701, 547) : QSize(618, 474));

    // m_timer2 stores a typed return time 2 s after the last key release; m_timer3's tick hides
    // the busy notice and stops itself.
    m_timer2.setInterval(TypedSaveMilliseconds);
    connect(&m_timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    m_timer3.setInterval(BusyNoticeMilliseconds);
    connect(&m_timer3, &QTimer::timeout, this, [this] { Timer3Timer(); });

    // These hooks replace the data module's defaults: the check-in title now comes from the first
    // event button, and a return date set by a change goes into the return-date panel.
    StatusChangeHooks hooks;
    hooks.inTitle = [this] { return inTitle(); };
    hooks.restoreNormalCursor = [] { BusyCursor::restoreNormal(); };
    hooks.returnDateSet = [this](const QDate& date) { m_pnlReturnDate->setText(shortDate(date)); };
    m_dm.useStatusHooks(std::move(hooks));
    SessionView view;
    view.keepShowing = [this](const QString& backAt, const QString& notes, const QString& returnDate) {
        m_pnlShowTheTime->setText(backAt);
        showComments(notes);
        m_pnlReturnDate->setText(returnDate);
    };
    view.storePending = [this] {
        if (m_timer2.isActive()) {
            Timer2Timer(); // a return time typed in the last two seconds
        }
    };
    m_session.setView(std::move(view));
    // Each time the person is found again (after a reconnect) the panel shows the name as stored now.
    m_session.identity().setShowName([this](const QString& name) { m_pnlShowName->setText(name); });

    m_serverAway = std::make_unique<ServerAwayNotice>(m_client, nullptr);
    m_serverAway->banner()->setGeometry(0, 0, width(), 52); // over the name, until the server is back
    m_serverRetry.setInterval(ServerRetryMilliseconds);
    connect(&m_serverRetry, &QTimer::timeout, this, [this] { retryServer(); });

    // Event titles must be on the buttons before SyncRadioButtons runs, because it finds the
    // button to check by comparing the stored Situation with each button's text.
    SetUpEvents();
    m_pnlShowName->setText(m_dm.mainTblInOut1.text(field::EmpName));
    SyncRadioButtons();
    showRow();
    m_session.TimerMain().start();
}

TfrmMainMenu::~TfrmMainMenu() = default;

QString TfrmMainMenu::inTitle() const
{
    // Button 0 holds the title that means being in; every check-in test compares against it.
    return m_events[0]->text();
}

bool TfrmMainMenu::rosterOpen() const
{
    return m_dm.mainTblInOut1.isOpen();
}

bool TfrmMainMenu::reconnect()
{
    try {
        m_session.DoShortReconnect();
    } catch (const ProgramMustEnd&) {
        // The person is no longer on the roster: the program ends, nothing written.
        BusyCursor::restoreNormal();
        m_session.closeForSessionEnd();
        close();
        return false;
    } catch (const EngineError& error) { // the server cannot be reached: nothing changes
        BusyCursor::restoreNormal();
        // A click may already have checked another button, so the buttons are reset to the status
        // last known.
        showStatus(m_storedStatus);
        m_serverAway->serverAway(error.message());
        m_serverRetry.start();
        m_prompter.information(error.message());
        return false;
    }
    serverReached();
    return true;
}

void TfrmMainMenu::serverReached()
{
    if (!m_serverAway->away()) {
        return;
    }
    m_serverRetry.stop();
    m_serverAway->serverBack();
    // Once the server is back, the buttons and panels show what the row holds now, not what was
    // shown before the outage.
    SyncRadioButtons();
}

void TfrmMainMenu::retryServer()
{
    if (m_board) {
        return; // the board of everybody shows it meanwhile
    }
    try {
        m_session.DoShortReconnect();
    } catch (const ProgramMustEnd&) {
        m_session.closeForSessionEnd();
        close();
        return;
    } catch (const EngineError& error) {
        m_serverAway->serverAway(error.message());
        return;
    }
    serverReached();
    m_session.TimerMain().start(); // lets go of the tables again when idle
}

bool TfrmMainMenu::findPerson()
{
    // Moves the roster to the person's row. On false no row is current for the person, and callers
    // write nothing.
    return m_dm.mainTblInOut1.locate(field::Logon, LoginNames::trimmed(m_session.identity().loginKey()));
}

void TfrmMainMenu::SetUpEvents()
{
    const QStringList titles = EventTitles::read(m_dm.mainTblChoices1);
    for (int i = 0; i < EventCount; ++i) {
        m_events[std::size_t(i)]->setText(titles.at(i));
    }
}

void TfrmMainMenu::setOut(bool out)
{
    // In: the time panel is greyed and disabled, the return-date panel is hidden, and the picker
    // and the preset group are disabled.
    m_pnlShowTheTime->setStyleSheet(out ? QStringLiteral("background: blue; color: yellow")
                                        : QStringLiteral("background: palette(button); color: yellow"));
    m_pnlShowTheTime->setEnabled(out);
    m_pnlReturnDate->setVisible(out);
    m_wwDBDateTimePicker1->setEnabled(out);
    m_GroupBox3->setEnabled(out);
}

void TfrmMainMenu::showRow()
{
    const Table& roster = m_dm.mainTblInOut1;
    // With no open roster or no current row, the panels keep what they already show.
    if (!roster.isOpen() || !roster.hasCurrent()) {
        return;
    }
    m_pnlShowTheTime->setText(roster.text(field::Back_At));
    showComments(roster.text(field::Job_Site));
    const QDate returnDate = roster.value(field::Return_Date).toDate();
    m_pnlReturnDate->setText(shortDate(returnDate));
    m_wwDBDateTimePicker1->load(returnDate);
}

void TfrmMainMenu::SyncRadioButtons()
{
    showStatus(m_dm.mainTblInOut1.text(field::Situation));
    showRow();
}

void TfrmMainMenu::showStatus(const QString& situation)
{
    m_storedStatus = situation;
    // The first button whose text equals the situation is checked, and exclusivity unchecks the
    // others. If no text matches, the checked button stays as it was. Example: a situation equal
    // to the fourth title checks that button, button 0 drops out, and setOut(true) follows.
    for (MouseUpRadioButton* button : m_events) {
        if (button->text() == situation) {
            button->setChecked(true);
            if (isVisible()) {
                button->setFocus();
            }
            break;
        }
    }
    setOut(!m_events[0]->isChecked());
}

void TfrmMainMenu::ChangeStatus_New(const QString& title)
{
    // The pending typed-time save and the idle timer are stopped so neither fires in the middle of
    // the change.
    m_timer2.stop();
    m_session.TimerMain().stop();
    BusyCursor::show();
    try {
        CheckIndexes();
    } catch (const EngineError& error) {
        // Only an unreachable server is tolerated here; any other engine error leaves this method.
        if (!isServerUnreachable(error)) {
            throw;
        }
        // a server out of reach is said by the reconnect below, or by the change itself
    }
    // The reconnect runs only when the roster is closed. On failure, reconnect has already
    // restored the cursor, and the idle timer is started again by retryServer once the server
    // answers.
    if (!rosterOpen() && !reconnect()) {
        return;
    }
    // Any title other than the in-title means going out: the time panel opens for typing, the hint
    // shows and the engine collects the absence. The in-title checks in, then ClearAll blanks the
    // row's time and date.
    if (title != inTitle()) {
        setOut(true);
        m_pnlShowTheTime->setFocus();
        m_lblReturnTime->setText(ReturnTimeHint);
        m_dm.CollectTheInfo(title);
        showRow();
    } else {
        m_dm.Check_IN();
        m_GroupBox3->setEnabled(false);
        ClearAll();
        m_dm.mainTblEventLog1.close();
    }
    // A refused change leaves the window showing the status the board holds; when the board cannot
    // be read (the folder is gone), the status it held when last read.
    if (const Table& roster = m_dm.mainTblInOut1; roster.isOpen() && roster.hasCurrent()) {
        // A stored Situation different from the clicked title means the change was refused, so the
        // window rereads the row. Otherwise the clicked title becomes the remembered status.
        if (roster.text(field::Situation) != title) {
            SyncRadioButtons();
        } else {
            m_storedStatus = title;
        }
    } else {
        showStatus(m_storedStatus);
    }
    m_lblReturnTime->hide();
    BusyCursor::restoreNormal();
    m_session.TimerMain().start();
}

void TfrmMainMenu::ClearTimes()
{
    for (MouseUpRadioButton* button : m_times) {
        uncheck(*button);
    }
}

void TfrmMainMenu::ClearAll()
{
    ClearTimes();
    Table& roster = m_dm.mainTblInOut1;
    try {
        // If the person's row is not found, nothing is written and the panels stay as they are.
        if (findPerson()) {
            roster.edit();
            roster.setValue(field::Situation, inTitle());
            roster.setValue(field::Back_At, QVariant());
            roster.setValue(field::Return_Date, QVariant());
            roster.post();
            setOut(false);
            m_pnlShowTheTime->setEnabled(false);
            showRow();
        }
    } catch (const std::exception&) {
        // A failed write cancels any pending edit, shows the busy notice and unchecks the in
        // button, so the window does not claim a check-in that was not stored.
        if (roster.isOpen()) {
            roster.cancel();
        }
        m_lblReturnTime->hide();
        showBusyNotice();
        uncheck(*m_events[0]);
    }
}

void TfrmMainMenu::ProcessReturnTime(const QString& text)
{
    m_session.TimerMain().stop();
    // This always reconnects, not only when the roster is closed, so the write goes to a freshly
    // located row.
    if (!reconnect()) {
        return;
    }
    Table& roster = m_dm.mainTblInOut1;
    try {
        roster.edit();
        roster.setValue(field::Back_At, text);
        roster.post();
        m_lblReturnTime->hide();
        showRow();
        // The idle timer restarts only after a successful post.
        m_session.TimerMain().start();
    } catch (const std::exception&) {
        if (roster.isOpen()) {
            roster.cancel();
        }
        m_lblReturnTime->hide();
        showBusyNotice();
        uncheck(*m_times[0]);
    }
}

void TfrmMainMenu::showComments(const QString& notes)
{
    m_boxComments->setText(notes);
    m_boxComments->setCursorPosition(0); // a long message is read from its start
}

void TfrmMainMenu::showBusyNotice()
{
    m_Label1->show();
}

void TfrmMainMenu::pnlShowTheTimeKeyDown()
{
    // A key pressed while the tables are let go reconnects first, so the save 2 s later has a
    // roster to write to. The result is not checked.
    if (!rosterOpen()) {
        reconnect();
    }
}

void TfrmMainMenu::pnlShowTheTimeKeyUp(int key)
{
    m_session.TimerMain().stop();
    // Each release restarts the 2 s save timer, so the time is stored once, 2 s after the last
    // key. Typing "3:30" with keys 200 ms apart gives one save, 2 s after the final 0. Enter moves
    // focus to the tiny m_topper edit, off the time panel.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        m_topper->setFocus();
    }
    m_timer2.start();
    m_session.TimerMain().start();
}

void TfrmMainMenu::Timer2Timer()
{
    Table& roster = m_dm.mainTblInOut1;
    try {
        // With no row for the person, m_timer2 keeps running and the save is tried again on its
        // next tick.
        if (!findPerson()) {
            return;
        }
        m_session.TimerMain().stop();
        const QString typed = m_pnlShowTheTime->text();
        // The NoReturnTime text is never written as a return time.
        if (typed != NoReturnTime) {
            roster.edit();
            roster.setValue(field::Back_At, typed);
            roster.post();
            m_lblReturnTime->hide();
        }
        m_timer2.stop();
        m_session.TimerMain().start();
    } catch (const std::exception&) {
        // On failure the typed text stays in the panel unstored and the save timer stops.
        if (roster.isOpen()) {
            roster.cancel();
        }
        m_timer2.stop();
    }
}

void TfrmMainMenu::Timer3Timer()
{
    m_Label1->hide();
    m_timer3.stop();
}

void TfrmMainMenu::wwDBDateTimePicker1Enter()
{
    // The reconnect happens only when the database is disconnected, and the idle timer restarts
    // only if that reconnect succeeds.
    if (!m_dm.TdbDatabase1.isConnected() && reconnect()) {
        m_session.TimerMain().start();
    }
}

void TfrmMainMenu::wwDBDateTimePicker1CloseUp()
{
    if (!rosterOpen()) {
        return;
    }
    Table& roster = m_dm.mainTblInOut1;
    // An empty picker gives a null date, stored as a null Return_Date and shown as a blank panel.
    const QDate shown = m_wwDBDateTimePicker1->isEmpty() ? QDate() : m_wwDBDateTimePicker1->date();
    try {
        roster.edit();
        roster.setValue(field::Return_Date, shown.isValid() ? QVariant(shown) : QVariant());
        roster.post();
        m_pnlReturnDate->setText(shortDate(shown));
    } catch (const std::exception& failure) {
        // The pending edit is undone, and the failure's what() text is shown as the error.
        roster.cancel();
        m_prompter.error(QString::fromUtf8(failure.what()));
    }
}

void TfrmMainMenu::FormShow()
{
    BusyCursor::restoreNormal();
    m_topper->setFocus();
    // Today's date is written on the first showing only; later showings keep that text.
    if (!m_todayShown) {
        m_pnlToday->setText(shortDate(m_clock.today()));
        m_todayShown = true;
    }
}

void TfrmMainMenu::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_announcer) {
        // The announcer is created on the first showing and kept from then on.
        m_announcer = std::make_unique<WindowAnnouncer>(this, StatusWindowClass, StatusWindowCaption);
    }
    FormShow();
}

bool TfrmMainMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pnlShowTheTime) {
        if (event->type() == QEvent::KeyPress) {
            pnlShowTheTimeKeyDown();
        } else if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            pnlShowTheTimeKeyUp(static_cast<QKeyEvent*>(event)->key());
        }
    } else if (watched == m_wwDBDateTimePicker1 && event->type() == QEvent::FocusIn) {
        wwDBDateTimePicker1Enter();
    }
    // Events are only observed, never consumed; the base filter decides what passes on.
    return QWidget::eventFilter(watched, event);
}

} // namespace tarnbeck::my
