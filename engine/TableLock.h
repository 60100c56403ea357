#pragma once

#include <QString>

namespace tarnbeck {

// The ".net" file beside a table: a shared lock held on it for as long as a program has the
// table open. Whether a table is open anywhere is answered by the lock, never by the file's
// mere existence, so a file left behind by a killed program blocks nobody.
class TableLock
{
public:
    // Takes a shared lock on the file at `lockPath`, creating the file when it is missing.
    // On a folder where the file can be neither created nor opened the table opens unlocked.
    explicit TableLock(QString lockPath);
    ~TableLock();
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    bool isLocked() const { return m_fd >= 0; }

    // True when any open file description, in this process or another, holds a lock on the file.
    static bool isHeld(const QString& lockPath);

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace tarnbeck
