#pragma once

#include <QString>
#include <optional>

namespace tarnbeck {

class BandedReport;

// Every modal box a program shows goes through here, so tests can script the answers. Texts may
// hold '\r', a line break in the box.
class Prompter
{
public:
    virtual ~Prompter() = default;

    // An information box with OK.
    virtual void information(const QString& text) = 0;
    // A warning box with OK.
    virtual void warning(const QString& text) = 0;
    // An error box with OK, showing an error's own message.
    virtual void error(const QString& text) = 0;
    // A confirmation box with Yes and No; true for Yes.
    virtual bool askYesNo(const QString& text) = 0;
    // A confirmation box with OK and Cancel; true for OK.
    virtual bool askOkCancel(const QString& text) = 0;
    // The memo dialog: a long text to read and change; the changed text, or nothing when cancelled.
    virtual std::optional<QString> editMemo(const QString& caption, const QString& text) = 0;
    // The memo dialog on a long text that is only read: nothing typed there changes it.
    virtual void showMemo(const QString& caption, const QString& text) { editMemo(caption, text); }
    // The one-line input box titled `caption`, asking `prompt`, pre-filled with `text`: the text
    // as the user left it on OK, nothing on Cancel.
    virtual std::optional<QString> askText(const QString& caption, const QString& prompt, const QString& text) = 0;
    // The save-file dialog offering one kind of file, "Excel files (*.xlsx)": the chosen file's full
    // name, with `suffix` added when the user typed none; nothing when cancelled. A program that
    // saves no files shows none.
    virtual std::optional<QString> askSaveFileName(const QString& filter, const QString& suffix)
    {
        static_cast<void>(filter);
        static_cast<void>(suffix);
        return std::nullopt;
    }
    // The preview window of a printed report, from which the user prints it or saves it as PDF;
    // returns when the window is closed. A program that prints nothing shows none.
    virtual void previewReport(const BandedReport& report) { static_cast<void>(report); }
};

} // namespace tarnbeck
