#pragma once

#include <QList>
#include <QString>

namespace tarnbeck {

struct ServerReplication;

// What a failover of the office's server would do to the board, as the checks of boardsetup and
// boardctl say it, one finding each: which host is the primary, each standby and whether a commit
// waits for it, and a warning wherever a change reported saved could be lost in a failover (a
// standby that copies asynchronously, none streaming while the connection string names a second
// host, synchronous_commit off or local) or the programs would not follow the primary. What the
// reader's role cannot see is said once, with who can; it is never taken for a fault.
namespace FailoverReadiness {

struct Finding
{
    enum class Kind
    {
        Ok,
        Note,
        Warning
    };
    Kind kind;
    QString text;
};

QList<Finding> of(const ServerReplication& replication);

} // namespace FailoverReadiness

} // namespace tarnbeck
