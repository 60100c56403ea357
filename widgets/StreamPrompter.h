#pragma once

#include "shared/Prompter.h"

namespace tarnbeck {

// Writes each box to standard output as one line ("kind: text", line breaks as "\r") and answers
// it at once with OK / Yes; the input box takes the next line of standard input as its answer, and
// is cancelled when there is none. For running a program unattended, as the tests do.
class StreamPrompter final : public Prompter
{
public:
    void information(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    bool askYesNo(const QString& text) override;
    bool askOkCancel(const QString& text) override;
    std::optional<QString> editMemo(const QString& caption, const QString& text) override;
    std::optional<QString> askText(const QString& caption, const QString& prompt, const QString& text) override;
};

} // namespace tarnbeck
