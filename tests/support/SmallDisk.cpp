/*
 * Mounts a tmpfs of the requested size on a temporary folder when running as root. Otherwise it
 * keeps the reason in m_whyNot, which mounted() checks. fill() writes to a file there until the
 * disk reports no space. TemporaryFoldersOn points TMPDIR at the disk and puts the old value back
 * when it ends.
 */
#include "support/SmallDisk.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace tarnbeck::test {

SmallDisk::SmallDisk(int megabytes)
{
    if (::geteuid() != 0) {
        m_whyNot = QStringLiteral("only root may mount a small disk");
        return;
    }
    const QByteArray target = QFile::encodeName(m_mountPoint.path());
    // For example, 8 megabytes give "size=8m,mode=0777". Mode 0777 lets any account write there.
    const QByteArray options = "size=" + QByteArray::number(megabytes) + "m,mode=0777";
    if (::mount("tmpfs", target.constData(), "tmpfs", 0, options.constData()) != 0) {
        m_whyNot = QStringLiteral("cannot mount a tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
    }
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH unmounts even while files on the disk are still open.
    if (mounted()) {
        ::umount2(QFile::encodeName(m_mountPoint.path()).constData(), MNT_DETACH);
    }
}

bool SmallDisk::fill()
{
    const QByteArray name = QFile::encodeName(m_mountPoint.path() + QStringLiteral("/filler"));
    const int file = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (file < 0) {
        return false;
    }
    // Large pieces first, then ever smaller ones, down to the last byte the disk takes.
    for (std::size_t piece = 1 << 20; piece > 0; piece /= 2) {
        const std::vector<char> bytes(piece, 'x');
        while (::write(file, bytes.data(), bytes.size()) > 0) {
        }
    }
    // A last one-byte write must fail with ENOSPC to prove the disk is full rather than failing
    // some other way.
    const bool full = ::write(file, "x", 1) < 0 && errno == ENOSPC;
    ::close(file);
    return full;
}

TemporaryFoldersOn::TemporaryFoldersOn(const SmallDisk& disk)
    : m_had(qEnvironmentVariableIsSet("TMPDIR")), m_old(qgetenv("TMPDIR"))
{
    qputenv("TMPDIR", QFile::encodeName(disk.path()));
}

TemporaryFoldersOn::~TemporaryFoldersOn()
{
    // Keeps an unset TMPDIR apart from one that was set to an empty value.
    m_had ? qputenv("TMPDIR", m_old) : qunsetenv("TMPDIR");
}

} // namespace tarnbeck::test
