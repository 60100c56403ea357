/*
 * A Prompter for tests. Expectations queue up in a first-in, first-out script through the expect
 * calls. Every box method goes through show(), which records the box, calls onShow, takes the next
 * step, checks its kind and its text when given, and returns its answer. Methods that return text
 * read the front step's memo before show() removes it. Steps still queued at destruction each fail
 * the test.
 */
#include "support/ScriptedPrompter.h"

#include "reports/BandedReport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace tarnbeck::test {

QString inputBoxText(const QString& caption, const QString& prompt, const QString& prefilled)
{
    // For example, caption "Rename", prompt "Name:" and pre-filled "Old" give "Rename|Name:|Old".
    return caption + QLatin1Char('|') + prompt + QLatin1Char('|') + prefilled;
}

const char* kindName(ScriptedPrompter::Kind kind)
{
    switch (kind) {
    case ScriptedPrompter::Kind::Information:
        return "information";
    case ScriptedPrompter::Kind::Warning:
        return "warning";
    case ScriptedPrompter::Kind::Error:
        return "error";
    case ScriptedPrompter::Kind::YesNo:
        return "yes/no";
    case ScriptedPrompter::Kind::OkCancel:
        return "ok/cancel";
    case ScriptedPrompter::Kind::Memo:
        return "memo";
    case ScriptedPrompter::Kind::Text:
        return "input";
    case ScriptedPrompter::Kind::SaveFile:
        return "save file";
    case ScriptedPrompter::Kind::Preview:
        return "preview";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

ScriptedPrompter::~ScriptedPrompter()
{
    for (const Step& step : m_script) {
        ADD_FAILURE() << "Expected a " << kindName(step.kind) << " box that never came: " << step.text.toStdString();
    }
}

ScriptedPrompter& ScriptedPrompter::expect(Kind kind, bool answer)
{
    // An empty step text matches a box of this kind with any text.
    m_script.push_back({kind, QString(), answer, QString()});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::expectMemo(const QString& text)
{
    // An empty text sets the answer to false, so editMemo returns nullopt, as if cancelled.
    m_script.push_back({Kind::Memo, QString(), !text.isEmpty(), text});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::expectText(const QString& caption, const QString& prompt, const QString& prefilled,
                                               std::optional<QString> answer)
{
    // Stores the combined text, so show() compares caption, prompt and pre-filled text together.
    m_script.push_back(
        {Kind::Text, inputBoxText(caption, prompt, prefilled), answer.has_value(), answer.value_or(QString())});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::expect(Kind kind, const QString& text, bool answer)
{
    m_script.push_back({kind, text, answer, QString()});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::expectSaveFile(const QString& filter, std::optional<QString> fileName)
{
    m_script.push_back({Kind::SaveFile, filter, fileName.has_value(), fileName.value_or(QString())});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::expectPreview(const QString& title, const QString& pdfFile)
{
    // The answer is always true, but previewReport ignores what show() returns. The memo carries
    // the PDF file name instead.
    m_script.push_back({Kind::Preview, title, true, pdfFile});
    return *this;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList result;
    for (const Box& box : m_shown) {
        result << box.text;
    }
    return result;
}

std::optional<QString> ScriptedPrompter::editMemo(const QString& caption, const QString& text)
{
    // Read before show(), which removes the front step. With an empty script, show() fails the
    // test and returns false, so this value is never returned.
    const QString memo = m_script.empty() ? QString() : m_script.front().memo;
    if (!show(Kind::Memo, caption + QLatin1Char('\n') + text, {QStringLiteral("OK"), QStringLiteral("Cancel")})) {
        return std::nullopt;
    }
    return memo;
}

std::optional<QString> ScriptedPrompter::askText(const QString& caption, const QString& prompt, const QString& text)
{
    const QString answer = m_script.empty() ? QString() : m_script.front().memo;
    if (!show(Kind::Text, inputBoxText(caption, prompt, text), {QStringLiteral("OK"), QStringLiteral("Cancel")})) {
        return std::nullopt;
    }
    return answer;
}

bool ScriptedPrompter::show(Kind kind, const QString& text, QStringList buttons)
{
    // Recorded before any check, so shown() also lists unexpected boxes.
    m_shown.append({kind, text, std::move(buttons)});
    if (onShow) {
        onShow(m_shown.last());
    }
    if (m_script.empty()) {
        ADD_FAILURE() << "Unexpected " << kindName(kind) << " box: " << text.toStdString();
        return false;
    }
    const Step step = m_script.front();
    m_script.pop_front();
    // Compares kind names, so a mismatch prints readable kinds. Even on a mismatch the step is
    // used up and its answer returned.
    EXPECT_EQ(kindName(step.kind), std::string(kindName(kind))) << "box text: " << text.toStdString();
    // A step text is compared only when the script gave one.
    if (!step.text.isEmpty()) {
        EXPECT_EQ(step.text.toStdString(), text.toStdString());
    }
    return step.answer;
}

void ScriptedPrompter::information(const QString& text)
{
    show(Kind::Information, text, {QStringLiteral("OK")});
}

void ScriptedPrompter::warning(const QString& text)
{
    show(Kind::Warning, text, {QStringLiteral("OK")});
}

void ScriptedPrompter::error(const QString& text)
{
    show(Kind::Error, text, {QStringLiteral("OK")});
}

bool ScriptedPrompter::askYesNo(const QString& text)
{
    return show(Kind::YesNo, text, {QStringLiteral("Yes"), QStringLiteral("No")});
}

bool ScriptedPrompter::askOkCancel(const QString& text)
{
    return show(Kind::OkCancel, text, {QStringLiteral("OK"), QStringLiteral("Cancel")});
}

std::optional<QString> ScriptedPrompter::askSaveFileName(const QString& filter, const QString& suffix)
{
    // Taken before show() removes the step.
    QString fileName = m_script.empty() ? QString() : m_script.front().memo;
    if (!show(Kind::SaveFile, filter, {QStringLiteral("Save"), QStringLiteral("Cancel")})) {
        return std::nullopt;
    }
    // Adds the suffix only when the name has none. For example, "report" with suffix "pdf" becomes
    // "report.pdf", while "report.csv" stays as it is.
    if (QFileInfo(fileName).suffix().isEmpty()) {
        fileName += QLatin1Char('.') + suffix; // as the dialog adds it
    }
    return fileName;
}

void ScriptedPrompter::previewReport(const BandedReport& report)
{
    const QString pdfFile = m_script.empty() ? QString() : m_script.front().memo;
    show(Kind::Preview, report.title, {QStringLiteral("Print"), QStringLiteral("Close")});
    // Saved only when the script named a file. A failed save fails the test.
    if (!pdfFile.isEmpty()) {
        EXPECT_TRUE(report.savePdf(pdfFile)) << pdfFile.toStdString();
    }
}

} // namespace tarnbeck::test
