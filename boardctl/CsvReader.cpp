/*
 * Splits CSV text into records of fields and collects a problem for each record that cannot be
 * read, then carries on with the next record. readCsv runs one scanner over the text. read takes
 * record after record through readRecord, which hands fields that open with a quote to readQuoted.
 * The cursor and the line count are the only state, and takeLineBreak is the one place the line
 * count grows. The scanner holds a reference to the text, so the text must outlive it, as it does
 * inside readCsv.
 */
#include "boardctl/CsvReader.h"

namespace tarnbeck::ctl {

namespace {

// Walks the text one character at a time, keeping the line it is on.
class CsvScanner
{
public:
    explicit CsvScanner(const QString& text) : m_text(text)
    {
        // Only a mark at the very start is skipped; one found later stays in the field text.
        if (m_text.startsWith(QChar(0xfeff))) {
            m_at = 1;
        }
    }

    CsvText read()
    {
        CsvText result;
        // Each pass consumes at least one character, either a field character, a separator or a
        // line break, so the loop always ends.
        while (m_at < m_text.size()) {
            // The line is taken before reading, so a record whose quoted field spans lines reports
            // the line it began on.
            CsvRecord record{m_line, {}};
            QString problem;
            readRecord(record.fields, problem);
            if (!problem.isEmpty()) {
                result.problems.append({record.line, problem});
            } else if (record.fields != QStringList{QString()}) {
                result.records.append(record);
            }
        }
        return result;
    }

private:
    bool atEnd() const { return m_at >= m_text.size(); }
    QChar peek() const { return m_text.at(m_at); }

    // Takes a line break at the cursor, if there is one.
    bool takeLineBreak()
    {
        if (atEnd()) {
            return false;
        }
        // A lone CR and a CR LF pair each count as one break and raise the line count once.
        if (peek() == QLatin1Char('\r')) {
            ++m_at;
            if (!atEnd() && peek() == QLatin1Char('\n')) {
                ++m_at;
            }
            ++m_line;
            return true;
        }
        if (peek() == QLatin1Char('\n')) {
            ++m_at;
            ++m_line;
            return true;
        }
        return false;
    }

    // Skips to the start of the next line, after a problem.
    void skipLine()
    {
        while (!atEnd() && !takeLineBreak()) {
            ++m_at;
        }
    }

    void readRecord(QStringList& fields, QString& problem)
    {
        while (true) {
            QString field;
            if (!atEnd() && peek() == QLatin1Char('"')) {
                if (!readQuoted(field, problem)) {
                    return;
                }
            } else {
                while (!atEnd() && peek() != QLatin1Char(',') && peek() != QLatin1Char('\r') &&
                       peek() != QLatin1Char('\n')) {
                    field += peek();
                    ++m_at;
                }
            }
            fields << field;
            if (!atEnd() && peek() == QLatin1Char(',')) {
                ++m_at;
                continue;
            }
            takeLineBreak();
            return;
        }
    }

    bool readQuoted(QString& field, QString& problem)
    {
        ++m_at; // the opening quote
        while (true) {
            if (atEnd()) {
                problem = QStringLiteral("a quoted field is not closed");
                return false;
            }
            const QChar c = peek();
            if (c == QLatin1Char('"')) {
                ++m_at;
                // Two quotes in a row inside a quoted field stand for one literal quote.
                if (!atEnd() && peek() == QLatin1Char('"')) {
                    field += c;
                    ++m_at;
                    continue;
                }
                if (atEnd() || peek() == QLatin1Char(',') || peek() == QLatin1Char('\r') ||
                    peek() == QLatin1Char('\n')) {
                    return true;
                }
                problem = QStringLiteral("text follows a closing quote");
                skipLine();
                return false;
            }
            // A break inside quotes is stored as a single LF, whatever form it had, and still
            // raises the line count so later records keep the right line.
            if (!takeLineBreak()) {
                ++m_at;
                field += c;
            } else {
                field += QLatin1Char('\n');
            }
        }
    }

    const QString& m_text;
    qsizetype m_at = 0;
    int m_line = 1;
};

} // namespace

CsvText readCsv(const QString& text)
{
    return CsvScanner(text).read();
}

} // namespace tarnbeck::ctl
