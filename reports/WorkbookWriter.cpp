#include "reports/WorkbookWriter.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTime>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <xlsxwriter.h>

namespace tarnbeck {

namespace {

// The spreadsheet's built-in short date, shown in the reader's regional format.
constexpr uint8_t ShortDateFormatIndex = 14;
// The spreadsheet's system long time format.
constexpr const char* LongTimeFormat = "[$-F400]h:mm:ss\\ AM/PM";

// Days since the spreadsheet's epoch (1899-12-30 for every date after February 1900).
double serialDate(const QDate& date)
{
    return double(QDate(1899, 12, 30).daysTo(date));
}

double serialTime(const QTime& time)
{
    return time.msecsSinceStartOfDay() / 86'400'000.0;
}

// The mode a file the user makes gets: read and write as the user's umask allows.
mode_t usualMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// While it lives, standard error goes nowhere: the workbook library writes its own lines there
// on a failure, naming the temporary file; the writer reports the failure itself.
class QuietStandardError
{
public:
    QuietStandardError() : m_saved(::dup(STDERR_FILENO))
    {
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved >= 0 && nowhere >= 0) {
            std::fflush(stderr);
            ::dup2(nowhere, STDERR_FILENO);
        }
        if (nowhere >= 0) {
            ::close(nowhere);
        }
    }
    ~QuietStandardError()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int m_saved;
};

// Why the workbook could not be closed into `fileName`: the system's reason when there is one (a
// full disk, a quota), else the workbook library's.
QString closeFailure(lxw_error status, int systemError, const QString& fileName)
{
    if (systemError == ENOSPC || systemError == EDQUOT || systemError == EIO || systemError == EFBIG) {
        return QString::fromLocal8Bit(std::strerror(systemError));
    }
    // The library does not always keep the system's reason: a folder with no room left is the cause.
    struct statvfs disk
    {};
    if (::statvfs(QFile::encodeName(QFileInfo(fileName).absolutePath()).constData(), &disk) == 0 &&
        disk.f_bavail == 0) {
        return QString::fromLocal8Bit(std::strerror(ENOSPC));
    }
    return QString::fromUtf8(lxw_strerror(status));
}

} // namespace

WorkbookWriter::WorkbookWriter(QString fileName, const QString& sheetName) : m_fileName(std::move(fileName))
{
    const QFileInfo target(m_fileName);
    m_temporary = std::make_unique<QTemporaryFile>(target.absolutePath() + QLatin1String("/.") + target.fileName() +
                                                   QLatin1String(".XXXXXX"));
    if (!m_temporary->open()) {
        fail(m_temporary->errorString());
        return;
    }
    m_temporary->close(); // the name is reserved; the workbook writes the file itself
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    m_workbook = workbook_new_opt(QFile::encodeName(m_temporary->fileName()).constData(), &options);
    if (m_workbook == nullptr) {
        fail(QStringLiteral("The workbook could not be started."));
        return;
    }
    m_sheet = workbook_add_worksheet(m_workbook, sheetName.toUtf8().constData());
    m_dateFormat = workbook_add_format(m_workbook);
    format_set_num_format_index(m_dateFormat, ShortDateFormatIndex);
    m_timeFormat = workbook_add_format(m_workbook);
    format_set_num_format(m_timeFormat, LongTimeFormat);
}

WorkbookWriter::~WorkbookWriter()
{
    if (m_workbook != nullptr) {
        // Never finished: the temporary file goes, and nothing is written under the chosen name.
        workbook_close(m_workbook);
    }
}

bool WorkbookWriter::fail(const QString& why)
{
    if (m_error.isEmpty()) {
        m_error = why;
    }
    return false;
}

void WorkbookWriter::addRow(const QVariantList& cells)
{
    if (m_sheet == nullptr) {
        return;
    }
    for (qsizetype column = 0; column < cells.size(); ++column) {
        const QVariant& cell = cells.at(column);
        const auto col = lxw_col_t(column);
        lxw_error status = LXW_NO_ERROR;
        if (cell.isNull()) {
            continue;
        }
        switch (cell.metaType().id()) {
        case QMetaType::QDate:
            status = worksheet_write_number(m_sheet, m_row, col, serialDate(cell.toDate()), m_dateFormat);
            break;
        case QMetaType::QTime:
            status = worksheet_write_number(m_sheet, m_row, col, serialTime(cell.toTime()), m_timeFormat);
            break;
        default:
            if (const QString text = cell.toString(); !text.isEmpty()) {
                status = worksheet_write_string(m_sheet, m_row, col, text.toUtf8().constData(), nullptr);
            }
            break;
        }
        if (status != LXW_NO_ERROR) {
            fail(QString::fromUtf8(lxw_strerror(status)));
        }
    }
    ++m_row;
}

bool WorkbookWriter::finish()
{
    if (m_workbook == nullptr) {
        return fail(QStringLiteral("The workbook could not be started."));
    }
    lxw_error status = LXW_NO_ERROR;
    int systemError = 0;
    {
        const QuietStandardError quiet;
        errno = 0;
        status = workbook_close(m_workbook);
        systemError = errno;
    }
    m_workbook = nullptr;
    if (status != LXW_NO_ERROR) {
        return fail(closeFailure(status, systemError, m_fileName));
    }
    if (!m_error.isEmpty()) {
        return false;
    }
    const QByteArray from = QFile::encodeName(m_temporary->fileName());
    const QByteArray to = QFile::encodeName(m_fileName);
    ::chmod(from.constData(), usualMode()); // not the private mode of a temporary file
    if (std::rename(from.constData(), to.constData()) != 0) {
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    m_temporary->setAutoRemove(false); // it is the workbook now
    return true;
}

} // namespace tarnbeck
