// The two pages of the "Adding New Name ..." window: what they hold and where.
#include "lobbyboard/LobbyTexts.h"
#include "lobbyboard/TfrmNewUser.h"
#include "shared/LoginNames.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace tarnbeck {

namespace {

// Letters typed into a login box become capitals as they are typed.
class CapitalsValidator final : public QValidator
{
public:
    using QValidator::QValidator;
    // Every input is accepted; it is replaced by its upper-cased form from LoginNames::upperCased,
    // and the cursor position is left as it is.
    State validate(QString& input, int&) const override
    {
        input = LoginNames::upperCased(input);
        return Acceptable;
    }
};

// An empty style leaves the label without a style sheet.
QLabel* label(const QString& text, QWidget* parent, const QString& style = QString())
{
    auto* item = new QLabel(text, parent);
    if (!style.isEmpty()) {
        item->setStyleSheet(style);
    }
    return item;
}

// An italic label, used for every example text on the single page.
QLabel* example(const QString& text, QWidget* parent)
{
    QLabel* item = label(text, parent);
    QFont font = item->font();
    font.setItalic(true);
    item->setFont(font);
    return item;
}

// The style for the red notes under the login and department boxes.
const QString RedNote = QStringLiteral("color: red");

// The bold font of the title reaches every child made inside the box, and plainChildren undoes
// that for them.
QGroupBox* group(const QString& title, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    QFont font = box->font();
    font.setBold(true);
    box->setFont(font);
    return box;
}

// Only the title of a group box is bold.
void plainChildren(QGroupBox* box)
{
    // Only direct children are changed; the boxes and labels made with the group as parent are
    // direct children, so the labels and boxes come out plain.
    for (QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QFont font = child->font();
        font.setBold(false);
        child->setFont(font);
    }
}

} // namespace

// Each box gets its length limit, and login boxes also get the capitals validator, owned by the
// box. The dialog filters every box's events, which drives the Enter chain and the focus colours.
QLineEdit* TfrmNewUser::makeBox(QWidget* parent, int maxLength, bool login)
{
    auto* box = new QLineEdit(parent);
    box->setMaxLength(maxLength);
    if (login) {
        // The validator is parented to the box, so it goes with the box.
        box->setValidator(new CapitalsValidator(box));
    }
    box->installEventFilter(this);
    return box;
}

QWidget* TfrmNewUser::buildSinglePage()
{
    // The page stacks the four groups with stretches between them and the centred buttons at the
    // foot.
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(6);

    QGroupBox* nameGroup = group(QStringLiteral("1.    Employee  Name  To  Be  Displayed :"), page);
    auto* nameLayout = new QGridLayout(nameGroup);
    m_empname = makeBox(nameGroup, NameLength, false);
    m_empname->setObjectName(QStringLiteral("empname"));
    // The name box spans three rows in column 0, centred vertically beside the three examples.
    nameLayout->addWidget(m_empname, 0, 0, 3, 1, Qt::AlignVCenter);
    nameLayout->addWidget(example(QStringLiteral("Example 1 :   ") + lobby::ExampleName, nameGroup), 0, 1);
    nameLayout->addWidget(example(QStringLiteral("Example 2 :   ") + lobby::ExampleNameLastFirst, nameGroup), 1, 1);
    nameLayout->addWidget(example(QStringLiteral("Example 3 :   ") + lobby::ExampleNameWithExtension, nameGroup), 2, 1);
    nameLayout->setColumnStretch(0, 1);
    nameLayout->setColumnStretch(1, 1);
    // The fonts are reset after every child of the group exists, because only children present at
    // the call are changed.
    plainChildren(nameGroup);

    QGroupBox* loginGroup = group(QStringLiteral("2.    Employee's Network 'Login ID' :"), page);
    auto* loginLayout = new QGridLayout(loginGroup);
    m_emplogon = makeBox(loginGroup, LoginLength, true);
    m_emplogon->setObjectName(QStringLiteral("emplogon"));
    loginLayout->addWidget(m_emplogon, 0, 0);
    loginLayout->addWidget(
        example(QStringLiteral("( example:  ") + lobby::ExampleLogin + QStringLiteral(" )"), loginGroup), 0, 1);
    // The note takes row 1 across both columns.
    loginLayout->addWidget(label(QStringLiteral("Ask your network administrator if you are unsure!   If entered "
                                                "incorrectly the program \nwill not be able to find this user!"),
                                 loginGroup, RedNote),
                           1, 0, 1, 2);
    loginLayout->setColumnStretch(0, 1);
    loginLayout->setColumnStretch(1, 1);
    plainChildren(loginGroup);

    QGroupBox* deptGroup = group(QStringLiteral("3.    Department or Group (optional) :"), page);
    auto* deptLayout = new QGridLayout(deptGroup);
    m_empDept = makeBox(deptGroup, DeptLength, false);
    m_empDept->setObjectName(QStringLiteral("empDept"));
    deptLayout->addWidget(m_empDept, 0, 0);
    deptLayout->addWidget(example(QStringLiteral("( example:  Sales )"), deptGroup), 0, 1);
    deptLayout->addWidget(label(QStringLiteral("You can assign this user to a group or department by entering a "
                                               "SHORT name for the \ngroup or department."),
                                deptGroup, RedNote),
                          1, 0, 1, 2);
    deptLayout->setColumnStretch(0, 1);
    deptLayout->setColumnStretch(1, 1);
    plainChildren(deptGroup);

    QGroupBox* phoneGroup = group(QStringLiteral("4.    Phone (optional) :"), page);
    auto* phoneLayout = new QGridLayout(phoneGroup);
    // The phone length comes from a RosterRules function, while the other lengths come from the
    // window's constants.
    m_empPhone = makeBox(phoneGroup, RosterRules::phoneLength(), false);
    m_empPhone->setObjectName(QStringLiteral("empPhone"));
    phoneLayout->addWidget(m_empPhone, 0, 0);
    phoneLayout->addWidget(
        example(QStringLiteral("( example:  ") + lobby::ExamplePhone + QStringLiteral(" )"), phoneGroup), 0, 1);
    phoneLayout->setColumnStretch(0, 1);
    phoneLayout->setColumnStretch(1, 1);
    plainChildren(phoneGroup);

    // The ampersand makes Alt+A and Alt+C press these buttons.
    m_BitBtn1 = new QPushButton(QStringLiteral(" &Accept"), page);
    m_BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    m_BitBtn2 = new QPushButton(QStringLiteral("  &Cancel"), page);
    m_BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_BitBtn1);
    buttons->addSpacing(20);
    buttons->addWidget(m_BitBtn2);
    buttons->addStretch();

    layout->addWidget(nameGroup);
    layout->addStretch();
    layout->addWidget(loginGroup);
    layout->addStretch();
    layout->addWidget(deptGroup);
    layout->addStretch();
    layout->addWidget(phoneGroup);
    layout->addStretch();
    layout->addLayout(buttons);
    // The Tab order matches the Enter chain through name, login and department, then goes on from
    // phone to Accept and Cancel.
    setTabOrder(m_empname, m_emplogon);
    setTabOrder(m_emplogon, m_empDept);
    setTabOrder(m_empDept, m_empPhone);
    setTabOrder(m_empPhone, m_BitBtn1);
    setTabOrder(m_BitBtn1, m_BitBtn2);
    return page;
}

QWidget* TfrmNewUser::buildBatchPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("Panel1"));
    auto* layout = new QGridLayout(page);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setVerticalSpacing(10);

    // The heading is bold at one and a half times the font size, centred over all four columns.
    QLabel* heading = label(QStringLiteral("Add 5 More Employees Here !"), page);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.5);
    heading->setFont(headingFont);
    layout->addWidget(heading, 0, 0, 1, 4, Qt::AlignHCenter);
    layout->addWidget(label(QStringLiteral("Press your  <Enter>  key or  <Tab>  key after each entry !"), page), 1, 0,
                      1, 4, Qt::AlignHCenter);
    // The titles start at column 1 because column 0 holds the row numbers.
    int column = 1;
    for (const char* title : {"Display Name", "Network Login ID", "Department"}) {
        QLabel* item = label(QString::fromLatin1(title), page);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        layout->addWidget(item, 2, column++, Qt::AlignLeft | Qt::AlignBottom);
    }
    // The limits for the name, login and department parts, in column order.
    const int lengths[3] = {NameLength, LoginLength, DeptLength};
    for (int row = 0; row < BatchRows; ++row) {
        layout->addWidget(label(QStringLiteral(" %1 > ").arg(row + 1), page), 3 + row, 0);
        for (int part = 0; part < 3; ++part) {
            QLineEdit* box = makeBox(page, lengths[part], part == 1);
            // Row 1, part 2 gives 3 × 1 + 2 + 1 = 6: "Edit6", kept at m_edits[5], which is what
            // Edit(6) returns.
            const int number = 3 * row + part + 1;
            box->setObjectName(QStringLiteral("Edit%1").arg(number));
            // Login boxes are bold as well as capitalised.
            if (part == 1) {
                QFont bold = box->font();
                bold.setBold(true);
                box->setFont(bold);
            }
            // Only the first row carries the tooltip.
            if (row == 0) {
                box->setToolTip(QStringLiteral("Press your <Enter> key after making entry !"));
            }
            m_edits.at(std::size_t(number - 1)) = box;
            layout->addWidget(box, 3 + row, 1 + part);
        }
    }
    // Name, login and department share the width 5:5:3; the row below the last boxes takes any
    // spare height.
    layout->setColumnStretch(1, 5);
    layout->setColumnStretch(2, 5);
    layout->setColumnStretch(3, 3);
    layout->setRowStretch(3 + BatchRows, 1);

    m_BitBtn3 = new QPushButton(QStringLiteral("  Accept"), page);
    m_BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    m_BitBtn4 = new QPushButton(QStringLiteral("  Cancel"), page);
    m_BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_BitBtn3);
    buttons->addSpacing(20);
    buttons->addWidget(m_BitBtn4);
    buttons->addStretch();
    // The buttons sit in row 9, under the five box rows and the stretch row.
    layout->addLayout(buttons, 4 + BatchRows, 0, 1, 4);

    // Tab runs through Edit1 to Edit15 in reading order, then to Accept and Cancel.
    for (std::size_t i = 0; i + 1 < m_edits.size(); ++i) {
        setTabOrder(m_edits[i], m_edits[i + 1]);
    }
    setTabOrder(m_edits.back(), m_BitBtn3);
    setTabOrder(m_BitBtn3, m_BitBtn4);
    return page;
}

} // namespace tarnbeck
