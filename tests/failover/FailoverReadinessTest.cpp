// What the checks say about a failover, judged from what the server showed: a warning exactly where
// a change reported saved could be lost, or the programs would not follow the primary, and none
// where the reader's role is merely not shown the standbys' state.

#include "engine/server/FailoverReadiness.h"

#include "engine/server/ServerReplication.h"
#include "failover/FindingTexts.h"

#include <gtest/gtest.h>

using namespace tarnbeck;
using namespace tarnbeck::test;

namespace {

using Kind = FailoverReadiness::Finding::Kind;
using Standby = ServerReplication::Standby;

const QStringList twoHosts = {QStringLiteral("db1"), QStringLiteral("db2")};
const QStringList oneHost = {QStringLiteral("db1")};

ServerReplication replication(const QStringList& hosts, const QList<Standby>& standbys,
                              const QString& standbyNames = QStringLiteral("standby"),
                              const QString& commit = QStringLiteral("on"), bool followsPrimary = true)
{
    ServerReplication made;
    made.namedHosts = hosts;
    made.followsPrimary = followsPrimary;
    made.host = QStringLiteral("db1");
    made.standbys = standbys;
    made.synchronousCommit = commit;
    made.synchronousStandbyNames = standbyNames;
    return made;
}

TEST(FailoverReadiness, WarnsWhereAFailoverCouldLoseAChange)
{
    const Standby streamingSync{QStringLiteral("standby"), QStringLiteral("streaming"), QStringLiteral("sync")};
    const Standby streamingAsync{QStringLiteral("standby"), QStringLiteral("streaming"), QStringLiteral("async")};
    const Standby catchingUp{QStringLiteral("standby"), QStringLiteral("catchup"), QStringLiteral("sync")};
    const Standby hidden{QStringLiteral("standby"), QString(), QString()};
    struct Case
    {
        const char* name;
        ServerReplication replication;
        const char* warning; // the one warning, or none
    };
    const QList<Case> cases = {
        {"a synchronous standby streams", replication(twoHosts, {streamingSync}), nullptr},
        {"one server of its own", replication(oneHost, {}, QString()), nullptr},
        {"one server, synchronous_commit off: no failover to lose it in", replication(oneHost, {}, {}, "off"), nullptr},
        {"hidden standby, synchronous by the settings", replication(twoHosts, {hidden}), nullptr},
        {"remote_write still waits for the standby", replication(twoHosts, {streamingSync}, "standby", "remote_write"),
         nullptr},
        {"an asynchronous standby", replication(twoHosts, {streamingAsync}, QString()), "asynchronous (async)"},
        {"a standby catching up", replication(twoHosts, {catchingUp}), "catchup, not yet streaming"},
        {"no standby though two hosts are named", replication(twoHosts, {}, QString()), "no standby streams"},
        {"hidden standby, no synchronous standby named", replication(twoHosts, {hidden}, QString()),
         "synchronous_standby_names is empty"},
        {"synchronous_commit local", replication(twoHosts, {streamingSync}, "standby", "local"),
         "synchronous_commit is local"},
        {"synchronous_commit off, standby of one host", replication(oneHost, {streamingSync}, "standby", "off"),
         "synchronous_commit is off"},
        {"two hosts without asking for the primary", replication(twoHosts, {streamingSync}, "standby", "on", false),
         "target_session_attrs=read-write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<FailoverReadiness::Finding> findings = FailoverReadiness::of(c.replication);
        const QStringList warnings = textsOf(findings, Kind::Warning);
        if (c.warning == nullptr) {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        } else {
            ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
            EXPECT_TRUE(warnings.first().contains(QLatin1String(c.warning))) << warnings.first().toStdString();
        }
        const QStringList oks = textsOf(findings, Kind::Ok);
        EXPECT_TRUE(!oks.isEmpty() && oks.first().startsWith(QStringLiteral("db1 is the primary")))
            << oks.join('\n').toStdString();
    }
}

TEST(FailoverReadiness, AStandbyWithNoWaitingCommitWarnsThatChangesHang)
{
    const QStringList warnings =
        textsOf(FailoverReadiness::of(replication(oneHost, {}, QStringLiteral("standby"))), Kind::Warning);
    ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("every change waits until one connects")))
        << warnings.first().toStdString();
}

TEST(FailoverReadiness, WhatTheRoleCannotSeeIsSaidOnceWithWhoCan)
{
    const ServerReplication hiddenFromMember = replication(
        twoHosts, {{QStringLiteral("standby"), QString(), QString()}, {QStringLiteral("dr"), QString(), QString()}});
    EXPECT_FALSE(hiddenFromMember.seesStandbyDetails());
    const QStringList notes = textsOf(FailoverReadiness::of(hiddenFromMember), Kind::Note);
    ASSERT_EQ(notes.size(), 1) << notes.join('\n').toStdString();
    EXPECT_TRUE(notes.first().contains(QStringLiteral("2 standby connection(s) to db1 (standby, dr)")) &&
                notes.first().contains(QStringLiteral("pg_read_all_stats")))
        << notes.first().toStdString();
}

TEST(FailoverReadiness, AStandbyReachedInPlaceOfThePrimaryIsSaid)
{
    ServerReplication onStandby = replication(twoHosts, {}, QString(), "on", false);
    onStandby.inRecovery = true;
    const QStringList warnings = textsOf(FailoverReadiness::of(onStandby), Kind::Warning);
    ASSERT_EQ(warnings.size(), 2) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("target_session_attrs=read-write")));
    EXPECT_TRUE(warnings[1].startsWith(QStringLiteral("db1 is a standby: it refuses every change")));
    EXPECT_TRUE(textsOf(FailoverReadiness::of(onStandby), Kind::Ok).isEmpty());
}

} // namespace
