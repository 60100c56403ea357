#pragma once

#include <QString>

namespace tarnbeck {

// The ".net" file beside a table: a shared lock held on it for as long as a program has the
// table open. Whether a table is open anywhere is answered by the lock, never by the file's
// mere existence, so a file left behind by a killed program blocks nobody. The lock needs only
// read access to the file, so every person who can use the folder takes it on the same file.
class TableLock
{
public:
    // Takes a shared lock on the file at `lockPath`, making the file when it is missing (with the
    // mode of every new file in the folder, never through a link). Throws when the file cannot be
    // opened or is a link. Only when the folder cannot take a new file at all is nothing locked;
    // then unlockedReason() says why.
    explicit TableLock(QString lockPath);
    ~TableLock();
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    bool isLocked() const { return m_fd >= 0; }
    // Why the table is open without its lock: the sentence an error box shows; empty when locked.
    const QString& unlockedReason() const { return m_unlockedReason; }
    // Keeps the file when the lock is let go, where another computer may hold it unseen.
    void leaveFileBehind() { m_leaveFileBehind = true; }

    // True when any open file description, in this process or another, holds a lock on the file.
    // A lock file that this user cannot open counts as held: the table may well be open.
    static bool isHeld(const QString& lockPath);

private:
    QString m_path;
    int m_fd = -1;
    QString m_unlockedReason;
    bool m_leaveFileBehind = false;
};

} // namespace tarnbeck
