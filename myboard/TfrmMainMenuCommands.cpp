// The status window's posted message and its menu commands.
#include "myboard/GuidePanel.h"
#include "myboard/MyTexts.h"
#include "myboard/ReadOnlyBoard.h"
#include "myboard/StatusSession.h"
#include "myboard/Tdm1.h"
#include "myboard/TfrmMainMenu.h"
#include "shared/BoardTables.h"
#include "shared/PersonLog.h"
#include "shared/Prompter.h"
#include "widgets/BusyCursor.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

namespace tarnbeck::my {

using namespace board;

void TfrmMainMenu::btnPostClick()
{
    m_session.TimerMain().stop();
    // The reconnect runs only when the idle timer has let go of the roster; after a failed
    // reconnect the idle timer stays stopped.
    if (!rosterOpen() && !reconnect()) {
        return;
    }
    Table& roster = m_dm.mainTblInOut1;
    Table& log = m_dm.mainTblEventLog1;
    // An empty optional means the editor was cancelled. Nothing is written when it was cancelled
    // or the text is unchanged.
    const std::optional<QString> message = m_prompter.editMemo(MemoCaption, roster.text(field::Job_Site));
    bool onTheBoard = false;
    try {
        if (message && *message != roster.text(field::Job_Site)) {
            roster.edit();
            roster.setValue(field::Job_Site, *message);
            roster.post();
            // Set right after the roster post, so a failure after this point means the message is
            // on the board but not in the log, and MessageSavedNotInLog is shown.
            onTheBoard = true;
            showComments(roster.text(field::Job_Site));
            // The notes go to the last absence in the log only while the person is out.
            if (roster.text(field::Situation) != inTitle()) {
                postNotesToLastAbsence(log, roster.text(field::EmpName), m_boxComments->text());
            }
        }
    } catch (const std::exception&) {
        // cancel runs only when an edit is still pending. Any open log is closed so that a
        // half-written log is not kept.
        if (roster.isOpen() && roster.state() != Table::State::Browse) {
            roster.cancel();
        }
        if (log.isOpen()) {
            log.close();
        }
        BusyCursor::restoreNormal();
        m_prompter.information(onTheBoard ? MessageSavedNotInLog : MessageSaveFailed);
    }
    m_session.TimerMain().start();
}

void TfrmMainMenu::BitBtn2Click()
{
    m_timer2.stop();
    m_session.TimerMain().stop();
    // This always reconnects, then showRow reloads the message so the emptiness check sees the
    // stored text rather than what was shown before.
    if (!reconnect()) {
        return;
    }
    showRow();
    if (m_boxComments->text().isEmpty()) {
        m_prompter.information(NoCommentsToRemove);
        return;
    }
    if (m_prompter.askYesNo(RemoveMessageQuestion)) {
        Table& roster = m_dm.mainTblInOut1;
        try {
            roster.edit();
            roster.setValue(field::Job_Site, QString());
            roster.post();
            m_boxComments->clear();
        } catch (const std::exception& failure) {
            roster.cancel();
            m_prompter.error(QString::fromUtf8(failure.what()));
        }
    }
    m_session.TimerMain().start();
}

void TfrmMainMenu::Summary1Click()
{
    m_session.TimerMain().stop();
    m_session.TimerMainTimer(); // the board uses a connection of its own: this window lets go of its tables
    BusyCursor::show();
    // The window stays minimized while the board is open; boardClosed brings it back.
    showMinimized();
    try {
        m_board = ReadOnlyBoard::open(
            m_dm.TdbDatabase1.folder(), m_prompter, [this](bool sessionEnding) { boardClosed(sessionEnding); }, this);
    } catch (const std::exception&) {
        // A failed opening goes through boardClosed(false), so the window is restored and
        // reconnected just as after a normal close.
        m_board.reset();
        BusyCursor::restoreNormal();
        m_prompter.information(SummaryFailed);
        boardClosed(false);
    }
}

void TfrmMainMenu::boardClosed(bool sessionEnding)
{
    m_board.reset();
    // The session ends when the board reports it or the session already marked Windows as ending.
    // Either way the mark is set and the window closes without reconnecting.
    if (sessionEnding || m_session.windowsEnding()) {
        m_session.setWindowsEnding();
        m_session.closeForSessionEnd();
        close();
        return;
    }
    showNormal();
    // A failed reconnect returns here, leaving the banner and the retry timer to bring the window
    // up to date later.
    if (!reconnect()) {
        return;
    }
    SyncRadioButtons();
    ClearTimes();
    BusyCursor::restoreNormal();
    m_lblReturnTime->hide();
    m_Label1->hide();
    QCoreApplication::processEvents();
    m_session.TimerMain().start();
}

void TfrmMainMenu::QuickStartGuide1Click()
{
    // While the guide is shown the three menu commands are hidden, so only the guide's Button1
    // leads back.
    for (QAction* command : {m_Exit1, m_Summary1, m_QuickStartGuide1}) {
        command->setVisible(false);
    }
    // The guide covers the whole area below the menu bar.
    m_pnlInstructions->setGeometry(m_client->rect());
    m_pnlInstructions->show();
    m_pnlInstructions->raise();
}

void TfrmMainMenu::Button1Click()
{
    for (QAction* command : {m_Exit1, m_Summary1, m_QuickStartGuide1}) {
        command->setVisible(true);
    }
    m_pnlInstructions->hide();
}

void TfrmMainMenu::Exit1Click()
{
    close();
}

void TfrmMainMenu::closeEvent(QCloseEvent* event)
{
    if (m_timer2.isActive()) {
        Timer2Timer();
    }
    QWidget::closeEvent(event);
}

} // namespace tarnbeck::my
