#pragma once

#include "shared/Prompter.h"
#include "widgets/QtPrompter.h"
#include "widgets/WindowFinder.h"

#include <QDir>
#include <QPixmap>
#include <memory>

class QWidget;

namespace tarnbeck::screens {

// Answers every box at once, writing a picture of it first: the box the program would show, built
// by the program's own prompter with its caption, icon and buttons. Also writes pictures of windows.
class PicturePrompter final : public Prompter
{
public:
    explicit PicturePrompter(QDir out) : m_out(std::move(out)) {}

    // The caption of the program whose boxes come next.
    void useCaption(const QString& caption) { m_boxes = std::make_unique<QtPrompter>(nullptr, caption); }

    void information(const QString& text) override { picture(QtPrompter::BoxKind::Information, text); }
    void warning(const QString& text) override { picture(QtPrompter::BoxKind::Warning, text); }
    void error(const QString& text) override { picture(QtPrompter::BoxKind::Error, text); }
    bool askYesNo(const QString& text) override { return picture(QtPrompter::BoxKind::YesNo, text), true; }
    bool askOkCancel(const QString& text) override { return picture(QtPrompter::BoxKind::OkCancel, text), true; }
    std::optional<QString> editMemo(const QString& caption, const QString& text) override;
    std::optional<QString> askText(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> askSaveFileName(const QString&, const QString&) override { return std::nullopt; }
    // A picture of the report's first page in the preview window.
    void previewReport(const BandedReport& report) override;

    void save(QWidget* widget, const QString& name);
    // A window with a pop-up (a menu, a drop-down list, a calendar) open over it.
    void saveWithPopup(QWidget* window, QWidget* popup, const QString& name);

private:
    void write(const QPixmap& picture, const QString& name);
    void picture(QtPrompter::BoxKind kind, const QString& text);

    QDir m_out;
    std::unique_ptr<QtPrompter> m_boxes = std::make_unique<QtPrompter>();
    int m_count = 0;
};

// No program's window is open elsewhere.
class NoOtherWindows final : public WindowFinder
{
public:
    bool isShown(const QString&, const QString&) override { return false; }
    bool bringToFront(const QString&, const QString&) override { return false; }
};

} // namespace tarnbeck::screens
