#pragma once

#include "shared/Prompter.h"
#include "shared/StatusChangeProfile.h"

#include <QStringList>

namespace tarnbeck {

// The boxes of a change made for someone who sees no box (a web page, another program): every box
// is kept as a text to hand back, and every question is answered No, so nothing is cleared or
// changed that the request did not ask for. A box other than the log-size warning marks the
// change as failed.
class CollectingPrompter final : public Prompter
{
public:
    void information(const QString& text) override { collect(text); }
    void warning(const QString& text) override { collect(text); }
    void error(const QString& text) override { collect(text); }
    bool askYesNo(const QString&) override { return false; }
    bool askOkCancel(const QString&) override { return false; }
    std::optional<QString> editMemo(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override { return std::nullopt; }

    bool failed() const { return m_failed; }
    // The boxes' texts, each on one line.
    const QStringList& texts() const { return m_texts; }

private:
    void collect(const QString& text)
    {
        m_failed = m_failed || text != logTooLongWarning();
        m_texts << QString(text).replace(QLatin1Char('\r'), QLatin1Char(' ')).simplified();
    }

    QStringList m_texts;
    bool m_failed = false;
};

} // namespace tarnbeck
