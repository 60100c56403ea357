#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace tarnbeck {

// A process of this computer as its kernel shows it: enough to tell, from a process id written
// into a file earlier, whether that process still runs or its id has since gone to another one.
// A process id is unique only among the processes that run at one time; with the boot, the start
// and the program it names one process for good.
struct ProcessIdentity
{
    qint64 pid = 0;
    quint64 startTicks = 0; // when it started: clock ticks since the computer booted
    QString exe;            // its program's file; empty where the kernel does not show it (another person's)
    QString name;           // its program's name as the kernel keeps it (at most 15 characters)

    // When it started, by this computer's clock.
    QDateTime startedAt() const;
    // Whether it runs the program whose file is `exe` (compared by name where its own file is hidden).
    bool runs(const QString& programFile) const;

    // The process with id `pid` now; nothing when none runs, or when this computer does not show it.
    static std::optional<ProcessIdentity> of(qint64 pid);
    static ProcessIdentity self();

    // This computer, by its machine id (/etc/machine-id), which two installs cloned from one disk
    // share only until each is given its own; the host name where it has none.
    static QString machineId();
    // This run of the computer: changes with every boot.
    static QString bootId();
};

} // namespace tarnbeck
