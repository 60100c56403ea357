#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace tarnbeck::test {

// One folder mounted several times over sshfs from a private sshd on 127.0.0.1, each mount
// standing for one computer that reaches the office folder over the network (scripts/sshfs-mounts
// does the work). Unmounted, and the sshd stopped, when it goes.
class SshfsMounts
{
public:
    // Null when this machine cannot make the mounts (not root, no FUSE, no sshd or sshfs); then `why`
    // says why. Throws when it could but they failed.
    // A `subtype` names the mounts' file system "fuse.<subtype>".
    static std::unique_ptr<SshfsMounts> make(const QString& folder, int count, QString& why,
                                             const QString& subtype = {});
    ~SshfsMounts();
    SshfsMounts(const SshfsMounts&) = delete;
    SshfsMounts& operator=(const SshfsMounts&) = delete;

    const QString& at(int index) const { return m_mounts.at(index); }

private:
    SshfsMounts() = default;

    QTemporaryDir m_work;
    QStringList m_mounts;
};

} // namespace tarnbeck::test
