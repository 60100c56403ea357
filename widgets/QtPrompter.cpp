/*
 * Shows each Prompter request as a modal Qt dialog. Message boxes are built in makeBox from a
 * BoxKind that picks icon and buttons, with '\r' turned into line breaks by boxText. Every dialog
 * is parented by owner(), resolved fresh at each call, so a box opened later follows whichever
 * window is active then.
 */
#include "widgets/QtPrompter.h"

#include "reports/ReportPreview.h"
#include "widgets/MemoDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <utility>

namespace tarnbeck {

// An empty caption falls back to the application's display name.
QtPrompter::QtPrompter(QWidget* parent, QString caption)
    : m_parent(parent), m_caption(caption.isEmpty() ? QApplication::applicationDisplayName() : std::move(caption))
{}

// Checks the explicit parent first; m_parent is a QPointer, so a destroyed parent reads as null
// and the lookup moves on.
QWidget* QtPrompter::owner() const
{
    if (m_parent != nullptr) {
        return m_parent;
    }
    // A hidden active window is skipped, because a box parented to it would not sit above anything
    // visible.
    if (QWidget* active = QApplication::activeWindow(); active != nullptr && active->isVisible()) {
        return active;
    }
    // May be null, in which case the box has no parent.
    return QApplication::activeModalWidget();
}

QString QtPrompter::boxText(const QString& text)
{
    QString shown = text;
    // For example, "Saved\rDone" is shown as two lines.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

std::unique_ptr<QMessageBox> QtPrompter::makeBox(BoxKind kind, const QString& text) const
{
    QMessageBox::Icon icon = QMessageBox::Information;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (kind) {
    case BoxKind::Information:
        break;
    case BoxKind::Warning:
        icon = QMessageBox::Warning;
        break;
    case BoxKind::Error:
        icon = QMessageBox::Critical;
        break;
    case BoxKind::YesNo:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case BoxKind::OkCancel:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    }
    // The caller owns the box; exec() on the returned pointer runs it modally, and the box is
    // deleted when the pointer goes out of scope.
    return std::make_unique<QMessageBox>(icon, m_caption, boxText(text), buttons, owner());
}

void QtPrompter::information(const QString& text)
{
    makeBox(BoxKind::Information, text)->exec();
}

void QtPrompter::warning(const QString& text)
{
    makeBox(BoxKind::Warning, text)->exec();
}

void QtPrompter::error(const QString& text)
{
    makeBox(BoxKind::Error, text)->exec();
}

bool QtPrompter::askYesNo(const QString& text)
{
    // Closing the box without choosing Yes counts as No.
    return makeBox(BoxKind::YesNo, text)->exec() == QMessageBox::Yes;
}

bool QtPrompter::askOkCancel(const QString& text)
{
    return makeBox(BoxKind::OkCancel, text)->exec() == QMessageBox::Ok;
}

std::optional<QString> QtPrompter::editMemo(const QString& caption, const QString& text)
{
    MemoDialog dialog(caption, text, owner());
    // Cancelling returns nullopt, which is distinct from an accepted empty text.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.text();
}

void QtPrompter::showMemo(const QString& caption, const QString& text)
{
    MemoDialog dialog(caption, text, owner(), MemoDialog::Mode::ReadOnly);
    dialog.exec();
}

std::optional<QString> QtPrompter::askText(const QString& caption, const QString& prompt, const QString& text)
{
    bool ok = false;
    // The ok flag separates a cancelled dialog from an empty answer.
    const QString answer = QInputDialog::getText(owner(), caption, boxText(prompt), QLineEdit::Normal, text, &ok);
    if (!ok) {
        return std::nullopt;
    }
    return answer;
}

std::optional<QString> QtPrompter::askSaveFileName(const QString& filter, const QString& suffix)
{
    QFileDialog dialog(owner(), m_caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    // An accepted dialog with no selected file is treated as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    QString fileName = dialog.selectedFiles().constFirst();
    // A name without an extension gets `suffix` added: "report" with "pdf" becomes "report.pdf",
    // while "report.txt" is kept as it is.
    if (QFileInfo(fileName).suffix().isEmpty()) {
        fileName += QLatin1Char('.') + suffix;
    }
    return fileName;
}

void QtPrompter::previewReport(const BandedReport& report)
{
    // The namespace qualifier calls the free function; without it, the unqualified name would
    // resolve to this member and recurse.
    tarnbeck::previewReport(report, owner());
}

} // namespace tarnbeck
