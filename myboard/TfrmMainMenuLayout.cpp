// How the status window's controls are placed and coloured.
#include "myboard/GuidePanel.h"
#include "myboard/MouseUpRadioButton.h"
#include "myboard/MyTexts.h"
#include "myboard/PhoneLinkTexts.h"
#include "myboard/TfrmMainMenu.h"
#include "widgets/DateCellEditor.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarnbeck::my {

namespace {

QFont arial(int pixels, bool bold)
{
    // Pixel sizes are used, not point sizes, so the text keeps the same pixel height whatever the
    // screen's logical DPI.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The event buttons sit 26 px apart, except 27 px before the ninth.
constexpr int EventTops[TfrmMainMenu::EventCount] = {18, 44, 70, 96, 122, 148, 174, 200, 227};
// 6 rows times 4 columns give 24 places, one for each of the PresetCount buttons.
constexpr int TimeRowTops[6] = {79, 101, 122, 144, 165, 187};
constexpr int TimeColumnLefts[4] = {14, 77, 156, 213};

} // namespace

void TfrmMainMenu::buildControls()
{
    setFont(arial(11, false));
    // The layout only holds the menu bar and m_client; every control inside m_client is placed by
    // absolute geometry.
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    auto* menu = new QMenuBar(this);
    whole->setMenuBar(menu);
    m_Exit1 = menu->addAction(ExitCommand, this, [this] { Exit1Click(); });
    m_Summary1 = menu->addAction(EveryoneCommand, this, [this] { Summary1Click(); });
    m_QuickStartGuide1 = menu->addAction(GuideCommand, this, [this] { QuickStartGuide1Click(); });
    m_client = new QWidget(this);
    whole->addWidget(m_client);
    m_pnlShowName = new QLabel(m_client);
    m_pnlShowName->setGeometry(105, 8, 399, 41);
    m_pnlShowName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_pnlShowName->setAlignment(Qt::AlignCenter);
    m_pnlShowName->setFont(arial(19, true));

    m_Label1 = new QLabel(BusyNotice, m_client);
    m_Label1->move(53, 52);
    m_Label1->setStyleSheet(QStringLiteral("color: red"));
    m_Label1->adjustSize();
    m_Label1->hide();

    m_lblReturnTime = new QLabel(ReturnTimeHint, m_client);
    m_lblReturnTime->setGeometry(350, 54, 201, 14);
    m_lblReturnTime->setAlignment(Qt::AlignCenter);
    m_lblReturnTime->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    m_lblReturnTime->hide();

    // m_topper is a 2×2 frameless edit used only as a focus target. Enter in the time panel and
    // each showing of the window move focus here.
    m_topper = new QLineEdit(m_client);
    m_topper->setGeometry(516, 26, 2, 2);
    m_topper->setFrame(false);

    buildEventButtons();
    buildReturnTime();
    buildReturnDate();
    buildMessageAndMenu();
}

void TfrmMainMenu::buildMessageAndMenu()
{
    auto* groupBox5 = new QGroupBox(PostGroup, m_client);
    groupBox5->setGeometry(12, 327, 240, 84);
    m_btnPost = new QPushButton(PostButton, groupBox5);
    m_btnPost->setGeometry(12, 20, 122, 28);
    connect(m_btnPost, &QPushButton::clicked, this, [this] { btnPostClick(); });
    m_BitBtn2 = new QPushButton(RemoveButton, groupBox5);
    m_BitBtn2->setGeometry(139, 20, 89, 28);
    connect(m_BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    m_boxComments = new QLineEdit(groupBox5);
    m_boxComments->setGeometry(5, 55, 230, 21);
    m_boxComments->setReadOnly(true);
    m_boxComments->setEnabled(false);
    QPalette readable = m_boxComments->palette(); // shown, not changed here: written in black all the same
    readable.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    m_boxComments->setPalette(readable);

    m_btnUsePhone = new QPushButton(UsePhoneButton, m_client);
    m_btnUsePhone->setObjectName(QStringLiteral("btnUsePhone"));
    m_btnUsePhone->setGeometry(12, 418, 240, 26);
    connect(m_btnUsePhone, &QPushButton::clicked, this, [this] { UsePhoneClick(); });

    m_pnlInstructions = new GuidePanel(m_client);
    m_pnlInstructions->hide();
    connect(&m_pnlInstructions->Button1(), &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TfrmMainMenu::buildEventButtons()
{
    m_GroupBox1 = new QGroupBox(m_client);
    m_GroupBox1->setGeometry(12, 65, 240, 254);
    for (int i = 0; i < EventCount; ++i) {
        auto* button = new MouseUpRadioButton(m_GroupBox1);
        button->setGeometry(27, EventTops[i], 200, 20);
        button->setFont(arial(12, true));
        button->setStyleSheet(QStringLiteral("color: maroon"));
        // The button's text is read at click time, so the title SetUpEvents puts on it later is
        // what ChangeStatus_New receives.
        connect(button, &MouseUpRadioButton::mouseUp, this, [this, button] { ChangeStatus_New(button->text()); });
        m_events[i] = button;
    }
}

void TfrmMainMenu::buildReturnTime()
{
    m_GroupBox2 = new QGroupBox(m_client);
    m_GroupBox2->setGeometry(305, 65, 292, 346);
    m_GroupBox3 = new QGroupBox(ReturnTimeGroup, m_GroupBox2);
    m_GroupBox3->setGeometry(9, 13, 273, 210);
    m_GroupBox3->setFont(arial(12, true));
    m_GroupBox3->setStyleSheet(QStringLiteral("QGroupBox { color: maroon }"));
    for (int i = 0; i < PresetCount; ++i) {
        // Presets fill two blocks of 12: first the left block, then the right. Within a block they
        // go two per row. Example: i=13 gives block 1, row 0 and column 3, placed at (213, 79);
        // i=11 gives block 0, row 5 and column 1, placed at (77, 187).
        const int block = i / 12;
        const int row = (i % 12) / 2;
        const int column = block * 2 + i % 2;
        auto* button = new MouseUpRadioButton(PresetTimes[i].caption, m_GroupBox3);
        button->setGeometry(TimeColumnLefts[column], TimeRowTops[row], 56, 18);
        // The stored value is captured by copy, so each button passes its own preset rather than
        // the loop's last one.
        const QString stored = PresetTimes[i].stored;
        connect(button, &MouseUpRadioButton::mouseUp, this, [this, stored] { ProcessReturnTime(stored); });
        m_times[i] = button;
    }
    m_pnlShowTheTime = new QLineEdit(m_client);
    m_pnlShowTheTime->setGeometry(361, 101, 185, 46);
    m_pnlShowTheTime->setFont(arial(32, true));
    m_pnlShowTheTime->setAlignment(Qt::AlignCenter);
    // The window's eventFilter turns this panel's key presses and releases into the reconnect and
    // the 2 s save.
    m_pnlShowTheTime->installEventFilter(this);
}

void TfrmMainMenu::buildReturnDate()
{
    m_GroupBox4 = new QGroupBox(ReturnDateGroup, m_GroupBox2);
    m_GroupBox4->setGeometry(9, 230, 273, 105);
    auto* frame = new QFrame(m_GroupBox4);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setGeometry(49, 25, 186, 36);
    m_wwDBDateTimePicker1 = new DateCellEditor(frame); // an empty date shows empty
    m_wwDBDateTimePicker1->setGeometry(0, 0, 186, 36);
    // With ClickFocus, Tab never enters the picker. A click's FocusIn reaches eventFilter, which
    // reconnects if needed.
    m_wwDBDateTimePicker1->setFocusPolicy(Qt::ClickFocus);
    m_wwDBDateTimePicker1->installEventFilter(this);
    // Closing the picker on a date writes it to the roster's Return_Date.
    connect(m_wwDBDateTimePicker1, &DateCellEditor::closedUpOnDate, this, [this] { wwDBDateTimePicker1CloseUp(); });
    // The label sits over the picker in the same frame and leaves the rightmost 20 px of its 186
    // uncovered. setOut hides the label while the person is in.
    m_pnlReturnDate = new QLabel(frame);
    m_pnlReturnDate->setGeometry(2, 2, 164, 32);
    m_pnlReturnDate->setFont(arial(27, true));
    m_pnlReturnDate->setStyleSheet(QStringLiteral("background: blue; color: yellow"));

    auto* label2 = new QLabel(TodayLabel, m_GroupBox4);
    label2->move(56, 77);
    // The text is filled once, on the first showing, by FormShow.
    m_pnlToday = new QLabel(m_GroupBox4);
    m_pnlToday->setGeometry(108, 77, 110, 18);
    m_pnlToday->setAlignment(Qt::AlignCenter);
    m_pnlToday->setFont(arial(12, true));
    m_pnlToday->setStyleSheet(QStringLiteral("background: maroon; color: white"));
}

} // namespace tarnbeck::my
