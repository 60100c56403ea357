#pragma once

#include "shared/Prompter.h"

#include <iostream>

namespace tarnbeck::test {

// For programs a test runs unattended: every box is written to standard error and counted,
// every question is answered No (or Cancel).
class NoBoxes final : public Prompter
{
public:
    int count = 0;
    void information(const QString& text) override { note(text); }
    void warning(const QString& text) override { note(text); }
    void error(const QString& text) override { note(text); }
    bool askYesNo(const QString& text) override { return note(text), false; }
    bool askOkCancel(const QString& text) override { return note(text), false; }
    std::optional<QString> editMemo(const QString&, const QString& text) override { return note(text), std::nullopt; }
    std::optional<QString> askText(const QString&, const QString& prompt, const QString&) override
    {
        return note(prompt), std::nullopt;
    }

private:
    void note(const QString& text)
    {
        ++count;
        std::cerr << "box: " << text.toStdString() << std::endl;
    }
};

} // namespace tarnbeck::test
