#pragma once

#include "shared/Prompter.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QMessageBox;

namespace tarnbeck {

// The modal boxes of a program's windows, as Qt message boxes over `parent`, or, without one, over
// the window the user is working in (the active window, else the open modal one), so that the
// window manager keeps each box above the window it belongs to.
class QtPrompter final : public Prompter
{
public:
    enum class BoxKind
    {
        Information,
        Warning,
        Error,
        YesNo,
        OkCancel
    };

    explicit QtPrompter(QWidget* parent = nullptr, QString caption = QString());

    void information(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    bool askYesNo(const QString& text) override;
    bool askOkCancel(const QString& text) override;
    std::optional<QString> editMemo(const QString& caption, const QString& text) override;
    void showMemo(const QString& caption, const QString& text) override;
    std::optional<QString> askText(const QString& caption, const QString& prompt, const QString& text) override;
    std::optional<QString> askSaveFileName(const QString& filter, const QString& suffix) override;
    void previewReport(const BandedReport& report) override;

    // The box as it is shown, not yet shown: the icon and buttons of its kind, the program's caption
    // and the text.
    std::unique_ptr<QMessageBox> makeBox(BoxKind kind, const QString& text) const;

    // A message's text as the box shows it: each '\r' a line break.
    static QString boxText(const QString& text);

private:
    // The window a box is shown over now.
    QWidget* owner() const;

    QPointer<QWidget> m_parent;
    QString m_caption;
};

} // namespace tarnbeck
