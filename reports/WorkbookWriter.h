#pragma once

#include <QString>
#include <QVariantList>
#include <memory>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;
class QTemporaryFile;

namespace tarnbeck {

// Writes a one-sheet .xlsx workbook row by row, streaming each row to disk (the rows are never
// all held in memory). The workbook is made under a temporary name beside the chosen file and
// takes the chosen name only once it is complete: a workbook that cannot be written leaves
// nothing under that name.
class WorkbookWriter
{
public:
    WorkbookWriter(QString fileName, const QString& sheetName);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Writes the next row from column A: text as text, a QDate as a date cell in the short date
    // format, a QTime as a time cell in the long time format, an empty value as an empty cell.
    void addRow(const QVariantList& cells);

    // Saves the workbook under its name; false (with errorText) when it could not be written.
    bool finish();
    const QString& errorText() const { return m_error; }

private:
    bool fail(const QString& why);

    QString m_fileName;
    std::unique_ptr<QTemporaryFile> m_temporary;
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_dateFormat = nullptr;
    lxw_format* m_timeFormat = nullptr;
    unsigned m_row = 0;
    QString m_error;
};

} // namespace tarnbeck
