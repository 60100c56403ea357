#include "shared/LogIndexRepair.h"

#include "engine/FileNames.h"
#include "engine/Table.h"
#include "shared/BoardTables.h"

#include <QFile>
#include <sys/stat.h>

namespace tarnbeck {

using namespace board;

namespace {

struct LogIndex
{
    const QString& file;
    const QString& field;
};

const LogIndex LogIndexes[] = {{LogonIndex, field::Logon}, {OutIndex, field::Time_Out}, {InIndex, field::Time_In}};

void call(const std::function<void()>& step)
{
    if (step) {
        step();
    }
}

// A read-only file is one its owner may not write: the owner gets write permission back. A file
// that this user may not change the mode of, or a link, is passed over.
void clearReadOnlyMark(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    {};
    if (::lstat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & S_IWUSR) != 0) {
        return;
    }
    (void)::chmod(name.constData(), (info.st_mode & 07777) | S_IWUSR);
}

} // namespace

LogIndexRepair::LogIndexRepair(Table& log, QString folder, QStringList madeWritable, Looks looks)
    : m_log(log), m_folder(std::move(folder)), m_madeWritable(std::move(madeWritable)), m_looks(std::move(looks))
{}

bool LogIndexRepair::allPresent(const QString& folder)
{
    for (const LogIndex& index : LogIndexes) {
        if (!FileNames::exists(folder, index.file)) {
            return false;
        }
    }
    return true;
}

QStringList LogIndexRepair::receptionistFiles()
{
    return {LogonIndex, OutIndex, InIndex, EventLogTable, InOutTable, ChoicesTable, BackAtTable};
}

void LogIndexRepair::CheckIndexes()
{
    if (!allPresent(m_folder)) {
        Fix3Indexes();
    }
}

bool LogIndexRepair::Fix3Indexes()
{
    call(m_looks.started);
    clearReadOnlyMarks();
    bool done = true;
    try {
        rebuild();
    } catch (const std::exception&) {
        done = false; // silent: whatever is still missing is made at the next check
    }
    call(m_looks.finished);
    return done;
}

void LogIndexRepair::clearReadOnlyMarks() const
{
    for (const QString& name : m_madeWritable) {
        if (FileNames::exists(m_folder, name)) {
            clearReadOnlyMark(FileNames::resolve(m_folder, name));
        }
    }
}

void LogIndexRepair::rebuild()
{
    for (const LogIndex& index : LogIndexes) {
        if (FileNames::exists(m_folder, index.file)) {
            QFile::remove(FileNames::resolve(m_folder, index.file)); // a file that stays is rebuilt in place
        }
    }
    for (const LogIndex& index : LogIndexes) {
        call(m_looks.nextIndex);
        if (!FileNames::exists(m_folder, index.file)) {
            m_log.addIndex(index.file, index.field);
            m_log.open();
        }
        m_log.rebuildIndex(index.file);
    }
}

} // namespace tarnbeck
