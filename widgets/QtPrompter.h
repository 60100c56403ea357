#pragma once

#include "shared/Prompter.h"

#include <QPointer>
#include <QWidget>

namespace tarnbeck {

// The modal boxes of a program's windows, as Qt message boxes over `parent`.
class QtPrompter final : public Prompter
{
public:
    explicit QtPrompter(QWidget* parent = nullptr, QString caption = QString());

    void information(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    bool askYesNo(const QString& text) override;
    bool askOkCancel(const QString& text) override;
    std::optional<QString> editMemo(const QString& caption, const QString& text) override;

    // A message's text as the box shows it: each '\r' a line break.
    static QString boxText(const QString& text);

private:
    QPointer<QWidget> m_parent;
    QString m_caption;
};

} // namespace tarnbeck
