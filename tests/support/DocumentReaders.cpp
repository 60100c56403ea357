/*
 * Reads PDF and spreadsheet files with outside command-line tools and a Python openpyxl script,
 * and turns their output into Qt values for tests. Every reader goes through run, which gives
 * empty text on a timeout, crash or nonzero exit, so a failure shows up as an empty string, null
 * image, empty rectangle or empty JSON object rather than an error.
 */
#include "support/DocumentReaders.h"

#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace tarnbeck::test {

namespace {

// Waits up to 60 seconds; only standard output is returned, decoded as UTF-8, and standard error
// is dropped.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Any of these failures gives empty text, which each caller then treats as no result.
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Debian's own Python, which has the Debian openpyxl, whatever else is first on the path.
const QString DebianPython = QStringLiteral("/usr/bin/python3");

const char* const WorkbookScript = R"(
import json, sys, datetime, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
def value(cell):
    v = cell.value
    if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
        return v.isoformat()
    return v
rows = [[value(c) for c in row] for row in sheet.iter_rows()]
formats = [[c.number_format for c in row] for row in sheet.iter_rows()]
print(json.dumps({"sheets": book.sheetnames, "dimensions": sheet.dimensions, "rows": rows, "formats": formats}))
)";

} // namespace

QString pdfText(const QString& pdfFile)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")});
}

QString pdfInfo(const QString& pdfFile, const QString& key)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdfFile});
    // The key is escaped so "Page size" matches literally, and the multiline option lets ^ and $
    // match each pdfinfo line; "Pages:     3" captures "3".
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

QImage pdfPageImage(const QString& pdfFile, int dotsPerInch)
{
    QTemporaryDir out;
    const QString page = out.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dotsPerInch), QStringLiteral("-gray"), QStringLiteral("-f"),
         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdfFile, page});
    // With -singlefile and -gray, pdftoppm writes page.pgm with no page suffix, and the image is
    // loaded before the temporary folder is removed.
    return QImage(page + QStringLiteral(".pgm"));
}

QRectF pdfLineBox(const QString& pdfFile, const QString& text)
{
    const QString layout =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("1"), pdfFile, QStringLiteral("-")});
    // The lazy (.*?) with dot-matches-everything stops each match at its own closing tag, though a
    // line's words span several text lines.
    static const QRegularExpression line(
        QStringLiteral(
            "<line xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">(.*?)</line>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    for (auto match = line.globalMatch(layout); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        // Word tags become spaces and whitespace collapses, so the words of a line read as "Room
        // 4".
        const QString words = QString(found.captured(5)).replace(tag, QStringLiteral(" ")).simplified();
        if (words.contains(text.simplified())) {
            return QRectF(QPointF(found.captured(1).toDouble(), found.captured(2).toDouble()),
                          QPointF(found.captured(3).toDouble(), found.captured(4).toDouble()));
        }
    }
    return {};
}

QJsonObject readWorkbook(const QString& xlsxFile)
{
    // The script runs through -c, so the workbook path arrives as sys.argv[1].
    const QString json = run(DebianPython, {QStringLiteral("-c"), QString::fromUtf8(WorkbookScript), xlsxFile});
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

} // namespace tarnbeck::test
