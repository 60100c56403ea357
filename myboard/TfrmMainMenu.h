#pragma once

#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QAction;
class QPushButton;

namespace tarnbeck {

class Clock;
class DateCellEditor;
class Prompter;
class ServerAwayNotice;
class WindowAnnouncer;

namespace my {

class GuidePanel;
class MouseUpRadioButton;
class ReadOnlyBoard;
class StatusSession;
class Tdm1;

// The person's own status window: the name, the nine event buttons, the return time and return
// date of an absence. Every status change and return time goes through the data module on the
// person's roster row, reconnecting first when the idle timer let go of the tables.
class TfrmMainMenu final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int EventCount = 9;
    static constexpr int PresetCount = 24;
    static constexpr int TypedSaveMilliseconds = 2000;
    static constexpr int BusyNoticeMilliseconds = 3000;

    TfrmMainMenu(Tdm1& dm, StatusSession& session, Prompter& prompter, const Clock& clock);
    ~TfrmMainMenu() override;

    void SetUpEvents();
    void SyncRadioButtons();
    void ChangeStatus_New(const QString& title);
    void CheckIndexes();
    void Fix3indexes();
    void ClearAll();
    void ClearTimes();
    void ProcessReturnTime(const QString& text);

    void FormShow();
    void pnlShowTheTimeKeyDown();
    void pnlShowTheTimeKeyUp(int key);
    void Timer2Timer();
    void Timer3Timer();
    void wwDBDateTimePicker1Enter();
    void wwDBDateTimePicker1CloseUp();
    void btnPostClick();
    void BitBtn2Click();
    void Summary1Click();
    void QuickStartGuide1Click();
    void Button1Click();
    void Exit1Click();
    // "Use on my phone…": a new phone link for this person alone, shown in a window of its own.
    void UsePhoneClick();

    MouseUpRadioButton& eventButton(int index) { return *m_events[index]; }
    MouseUpRadioButton& timeButton(int index) { return *m_times[index]; }
    QLineEdit& pnlShowTheTime() { return *m_pnlShowTheTime; }
    QLabel& pnlShowName() { return *m_pnlShowName; }
    QLabel& pnlReturnDate() { return *m_pnlReturnDate; }
    QLabel& pnlToday() { return *m_pnlToday; }
    QLabel& Label1() { return *m_Label1; }
    QGroupBox& GroupBox3() { return *m_GroupBox3; }
    QLineEdit& boxComments() { return *m_boxComments; }
    QPushButton& btnPost() { return *m_btnPost; }
    QPushButton& BitBtn2() { return *m_BitBtn2; }
    QPushButton& btnUsePhone() { return *m_btnUsePhone; }
    GuidePanel& pnlInstructions() { return *m_pnlInstructions; }
    QAction& Summary1() { return *m_Summary1; }
    QAction& QuickStartGuide1() { return *m_QuickStartGuide1; }
    ReadOnlyBoard* board() { return m_board.get(); }
    QTimer& Timer2() { return m_timer2; }
    QTimer& Timer3() { return m_timer3; }
    const ServerAwayNotice& serverAwayNotice() const { return *m_serverAway; }
    // How often the window tries the server again while it cannot be reached.
    static constexpr int ServerRetryMilliseconds = 15'000;
    // The retry timer's tick: a reconnect that reaches the server takes the banner away.
    void retryServer();

protected:
    void showEvent(QShowEvent* event) override;
    // A return time typed in the last two seconds is stored before the window goes.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildEventButtons();
    void buildReturnTime();
    void buildReturnDate();
    void buildMessageAndMenu();
    // Back from the board: the window shows the stored status again, or closes with the session.
    void boardClosed(bool sessionEnding);
    void setOut(bool out);
    // Checks the event button of a stored status (and remembers it as the one stored).
    void showStatus(const QString& situation);
    void showRow();
    void showBusyNotice();
    void showComments(const QString& notes);
    bool rosterOpen() const;
    bool findPerson();
    // Reconnects; false when the program must end (the window is then closed), or when the database
    // server cannot be reached: then the reason is shown, in a box and in a banner over the name,
    // and the window tries again every 15 seconds until a reconnect reaches the server.
    bool reconnect();
    // A reconnect reached the server: the banner goes and the window shows the status stored now.
    void serverReached();
    QString inTitle() const;

    Tdm1& m_dm;
    StatusSession& m_session;
    Prompter& m_prompter;
    const Clock& m_clock;
    bool m_todayShown = false;
    QString m_storedStatus; // the status the board held when last read or written
    QTimer m_timer2;
    QTimer m_timer3;
    QTimer m_serverRetry; // runs while the server cannot be reached
    std::unique_ptr<ServerAwayNotice> m_serverAway;
    std::unique_ptr<WindowAnnouncer> m_announcer; // from the first showing to the end of the program
    std::unique_ptr<ReadOnlyBoard> m_board;

    QWidget* m_client = nullptr; // the window below its menu bar
    QAction* m_Exit1 = nullptr;
    QAction* m_Summary1 = nullptr;
    QAction* m_QuickStartGuide1 = nullptr;
    QPushButton* m_btnPost = nullptr;
    QPushButton* m_BitBtn2 = nullptr;
    QPushButton* m_btnUsePhone = nullptr;
    QLineEdit* m_boxComments = nullptr;
    GuidePanel* m_pnlInstructions = nullptr;

    QLabel* m_pnlShowName = nullptr;
    QLabel* m_Label1 = nullptr;
    QLabel* m_lblReturnTime = nullptr;
    QGroupBox* m_GroupBox1 = nullptr;
    QGroupBox* m_GroupBox2 = nullptr;
    QGroupBox* m_GroupBox3 = nullptr;
    QGroupBox* m_GroupBox4 = nullptr;
    std::array<MouseUpRadioButton*, EventCount> m_events{};
    std::array<MouseUpRadioButton*, PresetCount> m_times{};
    QLineEdit* m_pnlShowTheTime = nullptr;
    DateCellEditor* m_wwDBDateTimePicker1 = nullptr;
    QLabel* m_pnlReturnDate = nullptr;
    QLabel* m_pnlToday = nullptr;
    QLineEdit* m_topper = nullptr;
};

} // namespace my
} // namespace tarnbeck
