#include "engine/ProcessIdentity.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <unistd.h>

namespace tarnbeck {

namespace {

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The link's target, without the mark the kernel adds when the file has been replaced meanwhile
// (a program updated while it runs).
QString programFile(qint64 pid)
{
    QString target = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    const QString replaced = QStringLiteral(" (deleted)");
    if (target.endsWith(replaced)) {
        target.chop(replaced.size());
    }
    return target;
}

// The time this computer booted, by its clock, in seconds since the epoch.
qint64 bootSeconds()
{
    for (const QByteArray& line : contentsOf(QStringLiteral("/proc/stat")).split('\n')) {
        if (line.startsWith("btime ")) {
            return line.mid(6).trimmed().toLongLong();
        }
    }
    return 0;
}

} // namespace

QDateTime ProcessIdentity::startedAt() const
{
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    return QDateTime::fromMSecsSinceEpoch(bootSeconds() * 1000 +
                                          qint64(startTicks) * 1000 / (ticksPerSecond > 0 ? ticksPerSecond : 100));
}

bool ProcessIdentity::runs(const QString& programFileName) const
{
    if (programFileName.isEmpty()) {
        return false;
    }
    if (!exe.isEmpty()) {
        return exe == programFileName;
    }
    return name == QFileInfo(programFileName).fileName().left(15);
}

std::optional<ProcessIdentity> ProcessIdentity::of(qint64 pid)
{
    if (pid <= 0) {
        return std::nullopt;
    }
    // "PID (NAME) STATE ...": the name may hold blanks and parentheses, so the fields are counted
    // from its last ")"; the start is the 22nd field, the 20th after the name.
    const QByteArray stat = contentsOf(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype open = stat.indexOf('(');
    const qsizetype close = stat.lastIndexOf(')');
    if (open < 0 || close < open) {
        return std::nullopt;
    }
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    bool ok = false;
    ProcessIdentity process;
    process.pid = pid;
    process.startTicks = fields.value(19).toULongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    process.name = QString::fromUtf8(stat.mid(open + 1, close - open - 1));
    process.exe = programFile(pid);
    return process;
}

ProcessIdentity ProcessIdentity::self()
{
    return of(::getpid()).value_or(ProcessIdentity{::getpid(), 0, programFile(::getpid()), QString()});
}

QString ProcessIdentity::machineId()
{
    const QString id = QString::fromLatin1(QSysInfo::machineUniqueId()).trimmed();
    return id.isEmpty() ? QSysInfo::machineHostName() : id;
}

QString ProcessIdentity::bootId()
{
    return QString::fromLatin1(contentsOf(QStringLiteral("/proc/sys/kernel/random/boot_id"))).trimmed();
}

} // namespace tarnbeck
