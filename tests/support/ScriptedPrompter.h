#pragma once

#include "shared/Prompter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

namespace tarnbeck::test {

// Records every box shown, and answers from a script. A box the script did not expect, or a box
// of another kind than the script's next one, fails the test.
class ScriptedPrompter final : public Prompter
{
public:
    enum class Kind
    {
        Information,
        Warning,
        Error,
        YesNo,
        OkCancel,
        Memo,
        Text,
        SaveFile,
        Preview
    };

    struct Box
    {
        Kind kind;
        QString text;
        QStringList buttons;
    };

    ~ScriptedPrompter() override;

    // The next box is of this kind; a question gets `answer` (Yes / OK when true).
    ScriptedPrompter& expect(Kind kind, bool answer = true);
    // The next box is the memo dialog, which returns `text` (or is cancelled when `text` is empty).
    ScriptedPrompter& expectMemo(const QString& text);
    // The next box is the input box with exactly this caption, prompt and pre-filled text; it is
    // answered with `answer`, or cancelled when there is none.
    ScriptedPrompter& expectText(const QString& caption, const QString& prompt, const QString& prefilled,
                                 std::optional<QString> answer);
    // The next box is the save-file dialog offering `filter`, answered with `fileName` (cancelled
    // when there is none).
    ScriptedPrompter& expectSaveFile(const QString& filter, std::optional<QString> fileName);
    // The next box is the preview of the report with this title; the report is saved as a PDF
    // under `pdfFile` (when given), as the user would save it from the preview.
    ScriptedPrompter& expectPreview(const QString& title, const QString& pdfFile = QString());
    // The next box is of this kind with exactly this text.
    ScriptedPrompter& expect(Kind kind, const QString& text, bool answer = true);

    // Called as each box is shown, before it is answered: what the user sees around the box.
    std::function<void(const Box&)> onShow;

    const QList<Box>& shown() const { return m_shown; }
    QStringList texts() const;
    bool scriptDone() const { return m_script.empty(); }

    void information(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    bool askYesNo(const QString& text) override;
    bool askOkCancel(const QString& text) override;
    std::optional<QString> editMemo(const QString& caption, const QString& text) override;
    std::optional<QString> askText(const QString& caption, const QString& prompt, const QString& text) override;
    std::optional<QString> askSaveFileName(const QString& filter, const QString& suffix) override;
    void previewReport(const BandedReport& report) override;

private:
    struct Step
    {
        Kind kind;
        QString text; // empty: any text
        bool answer;
        QString memo;
    };
    bool show(Kind kind, const QString& text, QStringList buttons);

    std::deque<Step> m_script;
    QList<Box> m_shown;
};

const char* kindName(ScriptedPrompter::Kind kind);

// How an input box is recorded: "caption|prompt|pre-filled text".
QString inputBoxText(const QString& caption, const QString& prompt, const QString& prefilled);

} // namespace tarnbeck::test
