/*
 * Runs scripts/sshfs-mounts "up" to mount one folder several times, keeps the mount paths it
 * prints one per line, and runs "down" on the same work folder when destroyed.
 */
#include "support/SshfsMounts.h"

#include <QProcess>
#include <stdexcept>

namespace tarnbeck::test {

namespace {

const QString Script = QStringLiteral(TARNBECK_SOURCE_DIR "/scripts/sshfs-mounts");
// The exit status the script uses when this machine cannot make the mounts. It leads to a null
// result rather than an exception.
constexpr int SkipStatus = 77;

} // namespace

std::unique_ptr<SshfsMounts> SshfsMounts::make(const QString& folder, int count, QString& why, const QString& subtype)
{
    std::unique_ptr<SshfsMounts> mounts(new SshfsMounts);
    if (!mounts->m_work.isValid()) {
        why = QStringLiteral("no temporary folder");
        return nullptr;
    }
    QStringList arguments{QStringLiteral("up"), mounts->m_work.filePath(QStringLiteral("mounts")), folder,
                          QString::number(count)};
    if (!subtype.isEmpty()) {
        arguments << subtype;
    }
    QProcess up;
    up.start(Script, arguments);
    // Waits up to 60 s. Any abnormal end or nonzero exit counts as failure, with the script's
    // standard error as the reason.
    if (!up.waitForFinished(60000) || up.exitStatus() != QProcess::NormalExit || up.exitCode() != 0) {
        why = QString::fromLocal8Bit(up.readAllStandardError()).trimmed();
        if (up.exitCode() != SkipStatus) {
            throw std::runtime_error("the sshfs mounts failed: " + why.toStdString());
        }
        return nullptr;
    }
    // Each nonempty output line is one mount path, in the order at() indexes them.
    mounts->m_mounts = QString::fromLocal8Bit(up.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return mounts;
}

SshfsMounts::~SshfsMounts()
{
    // Waits up to 60 s, and its outcome is not checked.
    QProcess down;
    down.start(Script, {QStringLiteral("down"), m_work.filePath(QStringLiteral("mounts"))});
    down.waitForFinished(60000);
}

} // namespace tarnbeck::test
