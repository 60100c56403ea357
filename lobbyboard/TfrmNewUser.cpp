/*
 * Adds people to a roster through a stacked layout of two pages: one person first, then a batch
 * page of five rows of name, login and department boxes. The dialog filters events of its four
 * buttons and every box: Enter pressed on a button clicks it, Enter released in a box moves focus
 * along a fixed chain, and batch boxes turn yellow while focused. Every person goes through
 * storePerson, which turns a roster refusal into false; AddTheEmployee handles the first page, and
 * BitBtn3Click handles the batch page, reached through AddMoreNames. IgnoreNextEnter, set on each
 * show and after each cleared batch, makes the next key released in Edit(1) do nothing.
 */
#include "lobbyboard/TfrmNewUser.h"

#include "engine/Table.h"
#include "lobbyboard/LobbyTexts.h"
#include "shared/Prompter.h"
#include "shared/RosterEdits.h"
#include "widgets/ScreenFit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>

namespace tarnbeck {

namespace {

// Both the main Return key and the keypad Enter count.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TfrmNewUser::TfrmNewUser(Table& roster, Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_roster(roster),
      m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmNewUser"));
    setWindowTitle(QStringLiteral("Adding New Name ..."));
    setFont(QFont(QStringLiteral("Arial"), 8));
    // Page 0 is the single person and page 1 the batch; AddMoreNames switches by index 1, so this
    // order must hold.
    auto* pages = new QStackedLayout(this);
    m_singlePage = buildSinglePage();
    m_Panel1 = buildBatchPage();
    pages->addWidget(ScreenFit::scrolling(m_singlePage, this));
    pages->addWidget(ScreenFit::scrolling(m_Panel1, this));
    pages->setCurrentIndex(0);
    for (QPushButton* button : {m_BitBtn1, m_BitBtn2, m_BitBtn3, m_BitBtn4}) {
        // Enter never presses a button the focus is not on: it moves along the boxes.
        button->setAutoDefault(false);
        button->setDefault(false);
        // With default buttons off, this filter is what makes Enter on a focused button click it.
        button->installEventFilter(this);
    }
    connect(m_BitBtn1, &QPushButton::clicked, this, &TfrmNewUser::BitBtn1Click);
    connect(m_BitBtn2, &QPushButton::clicked, this, &TfrmNewUser::BitBtn2Click);
    connect(m_BitBtn3, &QPushButton::clicked, this, &TfrmNewUser::BitBtn3Click);
    connect(m_BitBtn4, &QPushButton::clicked, this, &TfrmNewUser::BitBtn4Click);
    m_empname->setFocus();
}

QSize TfrmNewUser::sizeFor(qreal logicalDotsPerInch)
{
    // Two fixed sizes: 96 dots per inch or less gives 506 by 392, anything above, such as 120,
    // gives 632 by 485.
    return logicalDotsPerInch <= 96 ? QSize(506, 392) : QSize(632, 485);
}

void TfrmNewUser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    IgnoreNextEnter = true;
}

QWidget* TfrmNewUser::nextInChain(QObject* box) const
{
    if (box == m_empname) {
        return m_emplogon;
    }
    if (box == m_emplogon) {
        return m_empDept;
    }
    if (box == m_empDept) {
        return m_empPhone;
    }
    // Batch boxes chain in reading order, Edit1 to Edit15, and the last one leads to BitBtn3; the
    // phone box is in no chain, so Enter there goes nowhere.
    for (std::size_t i = 0; i < m_edits.size(); ++i) {
        if (box == m_edits[i]) {
            return i + 1 < m_edits.size() ? static_cast<QWidget*>(m_edits[i + 1]) : m_BitBtn3;
        }
    }
    return nullptr;
}

bool TfrmNewUser::eventFilter(QObject* watched, QEvent* event)
{
    const bool onBatchPage = m_Panel1->isAncestorOf(qobject_cast<QWidget*>(watched));
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* button = qobject_cast<QPushButton*>(watched);
        // Returning true consumes the key, so the dialog's own Enter handling never sees it.
        if (button != nullptr && isEnter(static_cast<QKeyEvent*>(event)->key())) {
            button->click();
            return true;
        }
        break;
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeated releases are skipped so a held Enter moves the focus only once.
        if (auto* box = qobject_cast<QLineEdit*>(watched); box != nullptr && !key->isAutoRepeat()) {
            keyReleased(box, key->key());
        }
        break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (auto* box = qobject_cast<QLineEdit*>(watched); box != nullptr && onBatchPage) {
            QPalette palette = box->palette();
            // Yellow on focus in, white on focus out, and only for boxes on the batch page.
            palette.setColor(QPalette::Base, event->type() == QEvent::FocusIn ? QColor(Qt::yellow) : QColor(Qt::white));
            box->setPalette(palette);
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmNewUser::keyReleased(QLineEdit* box, int key)
{
    // Only Edit(1) uses up the flag, and it is cleared by the first release there whatever the
    // key.
    if (box == Edit(1)) {
        const bool ignored = IgnoreNextEnter; // the Enter that answered a question is released here
        IgnoreNextEnter = false;
        if (ignored) {
            return;
        }
    }
    if (isEnter(key)) {
        if (QWidget* next = nextInChain(box)) {
            next->setFocus(Qt::TabFocusReason);
        }
    }
}

bool TfrmNewUser::storePerson(const QString& name, const QString& login, const QString& dept, const QString& phone)
{
    try {
        // Batch rows pass no phone, so the default empty text is stored.
        RosterEdits::add(m_roster, {name, login, dept, phone});
        return true;
    } catch (const std::exception&) {
        return false; // nothing of the refused row stays behind
    }
}

void TfrmNewUser::AddTheEmployee()
{
    // Name and login are required; department and phone may stay empty.
    if (m_empname->text().isEmpty() || m_emplogon->text().isEmpty()) {
        m_prompter.information(lobby::CompleteAllEntries);
        m_empname->setFocus();
        return;
    }
    if (!m_prompter.askYesNo(lobby::EverythingCorrect)) {
        return;
    }
    if (!storePerson(m_empname->text(), m_emplogon->text(), m_empDept->text(), m_empPhone->text())) {
        // After a refusal the window closes instead of letting the person be corrected.
        m_prompter.error(lobby::DuplicateLogon);
        close();
        return;
    }
    // After one person is stored, Yes leads to the batch page; the single page is not shown again.
    if (m_prompter.askYesNo(lobby::AddMoreNamesQuestion)) {
        AddMoreNames();
    } else {
        close();
    }
}

void TfrmNewUser::AddMoreNames()
{
    static_cast<QStackedLayout*>(layout())->setCurrentIndex(1);
    Edit(1)->setFocus(Qt::OtherFocusReason);
}

bool TfrmNewUser::ProcessTheUser(QLineEdit* name, QLineEdit* login, QLineEdit* dept)
{
    if (storePerson(name->text(), login->text(), dept->text())) {
        return true;
    }
    m_prompter.information(lobby::BatchStoreFailed);
    close();
    return false;
}

bool TfrmNewUser::DoUser(int row)
{
    // Row 2 uses Edit(7), Edit(8) and Edit(9).
    QLineEdit* name = Edit(3 * row + 1);
    QLineEdit* login = Edit(3 * row + 2);
    QLineEdit* dept = Edit(3 * row + 3);
    // An empty name skips the row without a message, even when a login was typed.
    if (name->text().isEmpty()) {
        return true;
    }
    if (login->text().isEmpty()) {
        // A name without a login shows that row's own message; the row is not stored but the batch
        // goes on.
        m_prompter.information(lobby::SkipTexts[row]);
        return true;
    }
    return ProcessTheUser(name, login, dept);
}

void TfrmNewUser::ClearTheBoxes()
{
    for (QLineEdit* box : m_edits) {
        box->clear();
    }
}

void TfrmNewUser::BitBtn3Click()
{
    // No stores nothing and puts the focus back on the first box.
    if (!m_prompter.askYesNo(lobby::LoginIdsCorrect)) {
        Edit(1)->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Rows are stored in order; a refusal stops the loop with the earlier rows already stored, and
    // ProcessTheUser has already closed the window.
    for (int row = 0; row < BatchRows; ++row) {
        if (!DoUser(row)) {
            return;
        }
    }
    if (m_prompter.askYesNo(lobby::AddMoreNamesQuestion)) {
        // The Enter that answered Yes is released in Edit(1) once focus moves there, so that
        // release must not move the focus on.
        IgnoreNextEnter = true;
        ClearTheBoxes();
        Edit(1)->setFocus(Qt::OtherFocusReason);
    } else {
        close();
    }
}

} // namespace tarnbeck
