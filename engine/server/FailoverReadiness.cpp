/*
 * Turns a snapshot of a server's replication state into a list of findings, each an Ok, Note or
 * Warning with one plain sentence. of() judges the server itself first in every case, and for a
 * server in recovery it stops there. Otherwise it chooses one of three checks of the standbys:
 * none connected, details hidden from this login, or each standby judged on its own. It ends with
 * a check of synchronous_commit, and the findings come back in that order.
 */
#include "engine/server/FailoverReadiness.h"

#include "engine/server/ServerReplication.h"

#include <QStringList>

namespace tarnbeck::FailoverReadiness {

namespace {

using Kind = Finding::Kind;

// For example two named hosts a and b give "2 hosts (a, b)".
QString hostsNamed(const ServerReplication& replication)
{
    return QStringLiteral("%1 hosts (%2)")
        .arg(replication.namedHosts.size())
        .arg(replication.namedHosts.join(QStringLiteral(", ")));
}

void judgePrimary(const ServerReplication& replication, QList<Finding>& findings)
{
    const bool severalHosts = replication.namedHosts.size() > 1;
    // The target_session_attrs warning is added before the recovery test, so a standby server can
    // get both warnings.
    if (severalHosts && !replication.followsPrimary) {
        findings.append({Kind::Warning, QStringLiteral("the connection string names %1 without "
                                                       "target_session_attrs=read-write: a program may connect to a "
                                                       "standby, which refuses every change; add "
                                                       "target_session_attrs=read-write to it")
                                            .arg(hostsNamed(replication))});
    }
    if (replication.inRecovery) {
        findings.append(
            {Kind::Warning,
             QStringLiteral("%1 is a standby: it refuses every change until it is promoted").arg(replication.host)});
        // A standby server gets no Ok line here, and of() returns right after this call too.
        return;
    }
    // The longer sentence is chosen only when several hosts are named and followsPrimary is set;
    // with a single host only the primary is named.
    findings.append({Kind::Ok, severalHosts && replication.followsPrimary
                                   ? QStringLiteral("%1 is the primary, of the %2 named: after a failover the "
                                                    "programs find the new primary by themselves")
                                         .arg(replication.host, hostsNamed(replication))
                                   : QStringLiteral("%1 is the primary").arg(replication.host)});
}

void judgeNoStandby(const ServerReplication& replication, QList<Finding>& findings)
{
    // With several hosts named, a failover is expected, so no standby is a Warning; with one host
    // it is only a Note.
    if (replication.namedHosts.size() > 1) {
        findings.append({Kind::Warning, QStringLiteral("no standby streams from %1, though the connection string "
                                                       "names %2: a failover now would lose the changes made since a "
                                                       "standby last copied them")
                                            .arg(replication.host, hostsNamed(replication))});
    } else {
        findings.append(
            {Kind::Note,
             QStringLiteral("no standby streams from %1: it holds the office's only copy").arg(replication.host)});
    }
    // Added in either branch above: a non-empty synchronous_standby_names with nothing streaming
    // makes commits wait.
    if (!replication.synchronousStandbyNames.isEmpty()) {
        findings.append({Kind::Warning, QStringLiteral("synchronous_standby_names is '%1', yet no standby streams: "
                                                       "every change waits until one connects")
                                            .arg(replication.synchronousStandbyNames)});
    }
}

void judgeHiddenStandbys(const ServerReplication& replication, QList<Finding>& findings)
{
    QStringList names;
    for (const ServerReplication::Standby& standby : replication.standbys) {
        // An unnamed standby is still listed, so the list has one entry per connection and matches
        // the count.
        names << (standby.name.isEmpty() ? QStringLiteral("unnamed") : standby.name);
    }
    findings.append({Kind::Note, QStringLiteral("%1 standby connection(s) to %2 (%3); whether each streams and "
                                                "whether a commit waits for it only a superuser or a member of "
                                                "pg_read_all_stats can see")
                                     .arg(replication.standbys.size())
                                     .arg(replication.host, names.join(QStringLiteral(", ")))});
    // An empty synchronous_standby_names can be read without the hidden per-standby details and
    // means no standby is synchronous.
    if (replication.synchronousStandbyNames.isEmpty()) {
        findings.append({Kind::Warning, QStringLiteral("synchronous_standby_names is empty: every standby copies "
                                                       "asynchronously, and a failover may lose the last changes")});
    }
}

void judgeStandby(const ServerReplication::Standby& standby, QList<Finding>& findings)
{
    const QString name = standby.name.isEmpty() ? QStringLiteral("(unnamed)") : standby.name;
    // Both sync and quorum count as synchronous; any other syncState, such as async or potential,
    // is treated as asynchronous.
    const bool synchronous = standby.syncState == QLatin1String("sync") || standby.syncState == QLatin1String("quorum");
    // State is tested first, so a standby that is not streaming gets only that warning, whatever
    // its sync state.
    if (standby.state != QLatin1String("streaming")) {
        findings.append({Kind::Warning, QStringLiteral("standby %1: %2, not yet streaming: a failover to it would lose "
                                                       "the changes it has not caught up with")
                                            .arg(name, standby.state)});
    } else if (!synchronous) {
        findings.append({Kind::Warning, QStringLiteral("standby %1: streaming, asynchronous (%2): a failover to it may "
                                                       "lose the changes it has not yet received")
                                            .arg(name, standby.syncState)});
    } else {
        findings.append({Kind::Ok, QStringLiteral("standby %1: streaming, synchronous (%2): a change is reported "
                                                  "saved once the standby has it")
                                       .arg(name, standby.syncState)});
    }
}

} // namespace

QList<Finding> of(const ServerReplication& replication)
{
    QList<Finding> findings;
    judgePrimary(replication, findings);
    // The standby and commit checks are skipped for a server in recovery; judgePrimary has already
    // reported it.
    if (replication.inRecovery) {
        return findings;
    }
    if (replication.standbys.isEmpty()) {
        judgeNoStandby(replication, findings);
    } else if (!replication.seesStandbyDetails()) {
        judgeHiddenStandbys(replication, findings);
    } else {
        for (const ServerReplication::Standby& standby : replication.standbys) {
            judgeStandby(standby, findings);
        }
    }
    // A failover counts as possible when a standby is connected or more than one host is named;
    // for example one named host and no standby skips the synchronous_commit warning.
    const bool failoverPossible = !replication.standbys.isEmpty() || replication.namedHosts.size() > 1;
    const QString& commit = replication.synchronousCommit;
    // off and local report a commit as saved before any standby confirms it; any other value, such
    // as on or remote_apply, adds no finding.
    if (failoverPossible && (commit == QLatin1String("off") || commit == QLatin1String("local"))) {
        findings.append({Kind::Warning, QStringLiteral("synchronous_commit is %1: a change is reported saved before "
                                                       "any standby has it, and a failover may lose it")
                                            .arg(commit)});
    }
    return findings;
}

} // namespace tarnbeck::FailoverReadiness
