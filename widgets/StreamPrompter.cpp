/*
 * Answers every prompt without a window by writing one line to standard output. Line breaks are
 * escaped, questions are always answered yes or OK, memo edits are cancelled, and text input comes
 * from standard input.
 */
#include "widgets/StreamPrompter.h"

#include <QTextStream>
#include <iostream>
#include <string>

namespace tarnbeck {

namespace {

void write(const char* kind, const QString& text)
{
    QString line = text;
    // Line breaks become the two characters backslash and r or n, so "a\nb" prints as information:
    // a\nb on one line.
    line.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    line.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    QTextStream out(stdout);
    out << kind << ": " << line << Qt::endl;
}

} // namespace

void StreamPrompter::information(const QString& text)
{
    write("information", text);
}

void StreamPrompter::warning(const QString& text)
{
    write("warning", text);
}

void StreamPrompter::error(const QString& text)
{
    write("error", text);
}

bool StreamPrompter::askYesNo(const QString& text)
{
    write("yes/no", text);
    // Always true, so unattended runs take the Yes path.
    return true;
}

bool StreamPrompter::askOkCancel(const QString& text)
{
    write("ok/cancel", text);
    return true;
}

std::optional<QString> StreamPrompter::editMemo(const QString& caption, const QString& text)
{
    write("memo", caption + QLatin1Char(' ') + text);
    // Always nullopt: the memo is written out and then treated as cancelled, so the text is left
    // unchanged.
    return std::nullopt;
}

std::optional<QString> StreamPrompter::askText(const QString& caption, const QString& prompt, const QString& text)
{
    write("input", caption + QLatin1Char(' ') + prompt + QLatin1Char(' ') + text);
    // Read through the C++ stream, which keeps what it read ahead for the next question.
    std::string line;
    // End of input, or a failed read, cancels the input box.
    if (!std::getline(std::cin, line)) {
        return std::nullopt;
    }
    // The line is read as UTF-8 and has no trailing newline.
    return QString::fromStdString(line);
}

} // namespace tarnbeck
