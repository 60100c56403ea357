#include "support/DocumentReaders.h"

#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

namespace tarnbeck::test {

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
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
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

QJsonObject readWorkbook(const QString& xlsxFile)
{
    const QString json = run(DebianPython, {QStringLiteral("-c"), QString::fromUtf8(WorkbookScript), xlsxFile});
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

} // namespace tarnbeck::test
