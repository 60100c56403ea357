#include "widgets/QtPrompter.h"

#include "widgets/MemoDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>

namespace tarnbeck {

QtPrompter::QtPrompter(QWidget* parent, QString caption)
    : m_parent(parent), m_caption(caption.isEmpty() ? QApplication::applicationDisplayName() : std::move(caption))
{}

QString QtPrompter::boxText(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

void QtPrompter::information(const QString& text)
{
    QMessageBox::information(m_parent, m_caption, boxText(text));
}

void QtPrompter::warning(const QString& text)
{
    QMessageBox::warning(m_parent, m_caption, boxText(text));
}

void QtPrompter::error(const QString& text)
{
    QMessageBox::critical(m_parent, m_caption, boxText(text));
}

bool QtPrompter::askYesNo(const QString& text)
{
    return QMessageBox::question(m_parent, m_caption, boxText(text), QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool QtPrompter::askOkCancel(const QString& text)
{
    return QMessageBox::question(m_parent, m_caption, boxText(text), QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

} // namespace tarnbeck

namespace tarnbeck {

std::optional<QString> QtPrompter::editMemo(const QString& caption, const QString& text)
{
    MemoDialog dialog(caption, text, m_parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.text();
}

} // namespace tarnbeck
