// A person's link belongs to their log-on name: on the real boardweb it acts for the roster row with
// that log-on name and for nobody else, whatever becomes of display names.

#include "boardweb/WebFixture.h"
#include "engine/Database.h"
#include "engine/Table.h"
#include "shared/BoardTables.h"
#include "shared/WebLinks.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace tarnbeck;
using namespace tarnbeck::board;
using namespace tarnbeck::test;

namespace {

// Each test gets a fresh office holding Anna Smith (log-on ANNA) and Bob Jones (BOB) and a
// boardweb serving its folder; office is declared before server, so it is built first and its
// folder exists when the server starts on it.
class PersonLinksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        office.addPerson(QStringLiteral("Anna Smith"), QStringLiteral("ANNA"));
        office.addPerson(QStringLiteral("Bob Jones"), QStringLiteral("BOB"));
        // The people are added before the check, so they are in the folder the running server
        // reads; on failure the test stops with what boardweb printed.
        ASSERT_TRUE(server.started()) << server.output().toStdString();
    }

    // Gives the HTTP status of a status change made with the secret as the bearer token, such as
    // 200 when allowed or 403 when refused.
    int setStatus(const QString& secret, const QString& title) const { return setStatusAs(server, secret, title); }

    // Looks the person up by display name, so after a rename the new name has to be used.
    QString statusOf(const QString& name) const { return office.person(name).text(field::Situation); }

    // Edits the roster row found by log-on name straight through the engine, not through
    // boardctl's roster commands, so any stored links are left in place and only the server's own
    // matching decides what they do.
    void setField(const QString& logon, const QString& field, const QString& value) const
    {
        Database database(office.folder());
        Table roster(database, InOutTable);
        roster.open();
        // A failed locate ends this helper, not the test, and the edit below is skipped.
        ASSERT_TRUE(roster.locate(field::Logon, logon));
        roster.edit();
        roster.setValue(field, value);
        roster.post();
    }

    TempOffice office;
    WebServerProcess server{office.folder()};
};

TEST_F(PersonLinksTest, ALinkFollowsItsLogonNameAndNeverActsForAnother)
{
    const QString anna = secretOf(personalLink(office.folder(), QStringLiteral("Anna Smith")));
    const QString bob = secretOf(personalLink(office.folder(), QStringLiteral("Bob Jones")));

    ASSERT_EQ(setStatus(anna, QStringLiteral("Lunch")), 200);
    EXPECT_EQ(statusOf(QStringLiteral("Anna Smith")), "Lunch");
    EXPECT_EQ(statusOf(QStringLiteral("Bob Jones")), "In") << "one person's link never changes another";

    // Renamed, Anna is still the person her link acts for.
    setField(QStringLiteral("ANNA"), field::EmpName, QStringLiteral("Anna Jones"));
    // Only the display name changed, so the link still finds her row through ANNA and the new
    // status lands under Anna Jones.
    ASSERT_EQ(setStatus(anna, QStringLiteral("Vacation")), 200);
    EXPECT_EQ(statusOf(QStringLiteral("Anna Jones")), "Vacation");

    // Once her log-on name changes the link signs nobody in, even were it never ended.
    setField(QStringLiteral("ANNA"), field::Logon, QStringLiteral("ASMITH"));
    // Taken after the log-on change, so the comparison below sees only what the refused requests
    // did: nothing.
    const QByteArray before = office.tablesDigest();
    EXPECT_EQ(setStatus(anna, QStringLiteral("In")), 403);
    // An empty value means the sign-in answer set no cookie.
    EXPECT_EQ(signIn(server, anna), QByteArray());
    EXPECT_EQ(office.tablesDigest(), before);
    // Bob's link still works, so the refusal belongs to Anna's link alone.
    ASSERT_EQ(setStatus(bob, QStringLiteral("Lunch")), 200);
    EXPECT_EQ(statusOf(QStringLiteral("Bob Jones")), "Lunch");
    EXPECT_EQ(statusOf(QStringLiteral("Anna Jones")), "Vacation");
}

TEST_F(PersonLinksTest, LinksStoredUnderADisplayNameNeverSignIn)
{
    // An earlier version kept a person's link under their display name; one display name here is
    // the other person's log-on name.
    office.addPerson(QStringLiteral("BOB"), QStringLiteral("ROBERT"));
    // Called for its side effect of creating the links table, which the rows below are added to.
    personalLink(office.folder(), QStringLiteral("Anna Smith")); // the table is made
    const QString byName = WebLinks::newSecret();
    const QString byLogonLikeName = WebLinks::newSecret();
    {
        Database database(office.folder());
        Table links(database, WebLinks::TableName);
        links.open();
        // Two rows of the older person kind, one under a plain display name and one under BOB,
        // which is a third person's display name and also Bob Jones's log-on name.
        for (const auto& [person, secret] :
             {std::pair{QStringLiteral("Anna Smith"), byName}, std::pair{QStringLiteral("BOB"), byLogonLikeName}}) {
            links.append();
            links.setValue(QStringLiteral("Kind"), QStringLiteral("person"));
            links.setValue(QStringLiteral("Person"), person);
            links.setValue(QStringLiteral("SecretHash"), WebLinks::hashOf(secret));
            links.setValue(QStringLiteral("Made"), QDateTime::currentDateTime());
            links.post();
        }
    }
    const QByteArray before = office.tablesDigest();
    for (const QString& secret : {byName, byLogonLikeName}) {
        EXPECT_EQ(setStatus(secret, QStringLiteral("Vacation")), 403);
        EXPECT_EQ(signIn(server, secret), QByteArray());
    }
    EXPECT_EQ(office.tablesDigest(), before);

    // The next link made drops them from the table.
    personalLink(office.folder(), QStringLiteral("Bob Jones"));
    Database database(office.folder());
    Table links(database, WebLinks::TableName);
    links.open();
    // Two rows remain, the links boardctl made for Anna Smith and Bob Jones, stored under another
    // kind; both rows of the person kind are gone.
    EXPECT_EQ(links.recordCount(), 2);
    EXPECT_FALSE(links.locate(QStringLiteral("Kind"), QStringLiteral("person")));
}

TEST_F(PersonLinksTest, TheRosterCommandsEndTheLinkOfAPersonTheyRemoveOrGiveAnotherLogonName)
{
    const QString anna = secretOf(personalLink(office.folder(), QStringLiteral("Anna Smith")));
    const QString bob = secretOf(personalLink(office.folder(), QStringLiteral("Bob Jones")));

    ASSERT_EQ(boardctl(office.folder(), {"person", "remove", "Anna Smith"}).exitCode, 0);
    ASSERT_EQ(boardctl(office.folder(), {"person", "add", "Anna Smith", "--login", "NEWANNA"}).exitCode, 0);
    ASSERT_EQ(boardctl(office.folder(), {"person", "set", "Bob Jones", "--login", "ROBERT"}).exitCode, 0);
    // Taken after the roster commands, so it holds the newcomer and Bob's new log-on name.
    const QByteArray before = office.tablesDigest();
    for (const QString& secret : {anna, bob}) {
        EXPECT_EQ(setStatus(secret, QStringLiteral("Lunch")), 403);
        EXPECT_EQ(signIn(server, secret), QByteArray());
    }
    EXPECT_EQ(office.tablesDigest(), before) << "the newcomer and Bob are left as they were";

    // Given Anna's old log-on name back, a person still cannot use the link that was ended.
    ASSERT_EQ(boardctl(office.folder(), {"person", "set", "Anna Smith", "--login", "ANNA"}).exitCode, 0);
    // Her link was ended when she was removed, so it stays refused with ANNA restored and her
    // status stays at In.
    EXPECT_EQ(setStatus(anna, QStringLiteral("Lunch")), 403);
    EXPECT_EQ(statusOf(QStringLiteral("Anna Smith")), "In");
}

TEST_F(PersonLinksTest, APersonWithoutALogonNameGetsNoLink)
{
    office.addPerson(QStringLiteral("Cleo"));
    const ProgramOutcome refused = boardctl(office.folder(), {"web-link", "Cleo", "--url", "http://127.0.0.1:1"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(WebLinks::noLogonName(QStringLiteral("Cleo")))) << refused.err.toStdString();
    EXPECT_TRUE(refused.out.isEmpty());
    // The refusal comes before anything is stored, so the links table is not even created.
    EXPECT_FALSE(Database(office.folder()).fileExists(WebLinks::TableName)) << "no link was stored";
}

} // namespace
