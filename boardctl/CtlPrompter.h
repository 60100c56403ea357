#pragma once

#include "shared/Prompter.h"

#include <QTextStream>

namespace tarnbeck::ctl {

// The boxes of the command-line program: each box is one line on standard error, and a question
// is answered as the command line said instead of waiting for input. A box that reports a
// failure marks the command as failed.
class CtlPrompter final : public Prompter
{
public:
    // `yes` answers every question (the notes question: whether to clear them).
    CtlPrompter(QTextStream& errors, bool yes) : m_errors(errors), m_yes(yes) {}

    void information(const QString& text) override { report(text); }
    void warning(const QString& text) override { report(text); }
    void error(const QString& text) override { report(text); }
    bool askYesNo(const QString&) override { return m_yes; }
    bool askOkCancel(const QString&) override { return m_yes; }
    std::optional<QString> editMemo(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override { return std::nullopt; }

    bool failed() const { return m_failed; }

private:
    void report(const QString& text);

    QTextStream& m_errors;
    bool m_yes;
    bool m_failed = false;
};

} // namespace tarnbeck::ctl
