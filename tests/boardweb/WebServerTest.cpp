// boardweb as a real process on a real office folder, spoken to over real connections.

#include "boardweb/WebFixture.h"
#include "engine/Database.h"
#include "engine/Table.h"
#include "shared/BoardTables.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarnbeck;
using namespace tarnbeck::board;
using namespace tarnbeck::test;

namespace {

// The two people every test starts with. The stream test also searches for "Anna Smith" as a
// literal JSON fragment, so a change to this name must be made there too.
const QString Anna = QStringLiteral("Anna Smith");
const QString Bob = QStringLiteral("Bob Jones");

using Headers = QList<QPair<QByteArray, QByteArray>>;

// Each test gets a fresh TempOffice holding Anna and Bob. boardctl's own JSON output is the
// reference that the server's answers and changes are checked against.
class WebServerTest : public ::testing::Test
{
protected:
    // Bob starts away at Lunch with the note "At the bank", so the "out" view has exactly one row
    // and later checks can see that Bob's row was left alone.
    void SetUp() override
    {
        office.addPerson(Anna, QStringLiteral("anna"));
        office.addPerson(Bob, QStringLiteral("bob"), QStringLiteral("Lunch"), QStringLiteral("At the bank"));
    }

    // Runs boardctl list as a separate process and parses its stdout. EXPECT is used because
    // ASSERT cannot return from a non-void function, and unparsable or empty output yields an
    // empty array.
    QJsonArray listed() const
    {
        const ProgramOutcome list = boardctl(office.folder(), {"list", "--format", "json"});
        EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
        return QJsonDocument::fromJson(list.out.toUtf8()).array();
    }

    // Each call runs boardctl again, so the row read reflects the folder as it is after the latest
    // change. An unknown name yields an empty object, whose values read as empty strings.
    QJsonObject rowOf(const QString& name) const
    {
        for (const QJsonValue& row : listed()) {
            if (row.toObject().value("name").toString() == name) {
                return row.toObject();
            }
        }
        return {};
    }

    // The server objects are locals of the test bodies, so they are stopped before this member and
    // its folder go away.
    TempOffice office;
};

// Compact output keeps request bodies on one line, for example {{"status","Lunch"}} gives
// {"status":"Lunch"}.
QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A signed-in phone: its cookie and its page's change token.
struct Phone
{
    // The "name=value" pair that signIn returns, sent back as the Cookie header.
    QByteArray cookie;
    // The "csrf" string from /api/me, which must go in X-CSRF-Token on every change made with this
    // cookie.
    QByteArray csrf;
};

// When the sign-in fails, the cookie is empty and /api/me carries no "csrf", so csrf comes back
// empty; callers assert on that.
Phone signInPhone(const WebServerProcess& server, const QString& secret)
{
    Phone phone;
    phone.cookie = signIn(server, secret);
    const HttpAnswer me = server.get("/api/me", {{"Cookie", phone.cookie}});
    phone.csrf = QJsonDocument::fromJson(me.body).object().value("csrf").toString().toLatin1();
    return phone;
}

TEST_F(WebServerTest, TheBoardsRowsAreThoseOfBoardctlList)
{
    WebServerProcess server(office.folder());
    ASSERT_TRUE(server.started());
    const HttpAnswer board = server.get("/api/board");
    ASSERT_EQ(board.status, 200);
    EXPECT_EQ(board.header("content-type"), "application/json");
    // The whole arrays are compared, so field names, row order and values must all equal
    // boardctl's.
    EXPECT_EQ(QJsonDocument::fromJson(board.body).array(), listed());
    const HttpAnswer out = server.get("/api/board?view=out");
    ASSERT_EQ(out.status, 200);
    const QJsonArray away = QJsonDocument::fromJson(out.body).array();
    ASSERT_EQ(away.size(), 1);
    EXPECT_EQ(away.at(0).toObject().value("name").toString(), Bob);
    // An unknown view value is a client error (400), not an empty list.
    EXPECT_EQ(server.get("/api/board?view=sideways").status, 400);
    EXPECT_EQ(server.get("/no/such/page").status, 404);
}

TEST_F(WebServerTest, TheLobbyStreamShowsAChangeMadeByAnotherProgram)
{
    WebServerProcess server(office.folder());
    ASSERT_TRUE(server.started());
    // A raw socket is used because the event stream stays open, while exchange reads one answer
    // and returns.
    QTcpSocket stream;
    // NoProxy keeps a proxy set in the environment from taking connections to 127.0.0.1.
    stream.setProxy(QNetworkProxy::NoProxy);
    stream.connectToHost(QStringLiteral("127.0.0.1"), server.port());
    ASSERT_TRUE(stream.waitForConnected(10000));
    stream.write("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n");
    QByteArray received;
    // Reads until the first "event: board" arrives or ten seconds pass with nothing new; that
    // first event must already hold Anna's row.
    while (!received.contains("event: board") && stream.waitForReadyRead(10000)) {
        received += stream.readAll();
    }
    ASSERT_TRUE(received.startsWith("HTTP/1.1 200")) << received.toStdString();
    EXPECT_TRUE(received.contains("text/event-stream"));
    ASSERT_TRUE(received.contains("\"name\":\"Anna Smith\"")) << received.toStdString();
    // Cleared so the search below only sees what arrived after boardctl's change.
    received.clear();

    // The change comes from another process writing the folder, so the server must notice it on
    // its own and push it.
    const ProgramOutcome set = boardctl(office.folder(), {"set", Anna, "In Meeting", "--back", "3:00 pm"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    QElapsedTimer waited;
    waited.start();
    // Each wait lasts at most one second, so the 20-second deadline is rechecked even when nothing
    // arrives.
    while (!received.contains("In Meeting") && waited.elapsed() < 20000) {
        stream.waitForReadyRead(1000);
        received += stream.readAll();
    }
    EXPECT_TRUE(received.contains("\"status\":\"In Meeting\"")) << received.toStdString();
    EXPECT_TRUE(received.contains("\"return_time\":\"3:00 pm\""));
}

TEST_F(WebServerTest, APhoneSignsInWithItsLinkAndChangesItsOwnRowOnly)
{
    WebServerProcess server(office.folder());
    ASSERT_TRUE(server.started());
    // boardctl makes Anna's personal link, and secretOf takes the secret out of it.
    const QString secret = secretOf(personalLink(office.folder(), Anna));
    HttpAnswer answer;
    const QByteArray cookie = signIn(server, secret, &answer);
    ASSERT_EQ(answer.status, 200);
    const QByteArray setCookie = answer.header("set-cookie");
    EXPECT_TRUE(setCookie.contains("HttpOnly")) << setCookie.toStdString();
    EXPECT_TRUE(setCookie.contains("SameSite=Strict"));
    // There is no Secure flag over plain HTTP; the HTTPS test checks that "; Secure" appears
    // there.
    EXPECT_FALSE(setCookie.contains("Secure")); // plain HTTP here

    // A second sign-in with the same secret. The first cookie is still used below, so a new
    // sign-in must not end an earlier session.
    const Phone phone = signInPhone(server, secret);
    ASSERT_FALSE(phone.csrf.isEmpty());
    const HttpAnswer me = server.get("/api/me", {{"Cookie", cookie}});
    const QJsonObject row = QJsonDocument::fromJson(me.body).object();
    EXPECT_EQ(row.value("name").toString(), Anna);
    // The page offers nine titles, and its return-time choices include "1:30 pm".
    EXPECT_EQ(row.value("titles").toArray().size(), 9);
    EXPECT_TRUE(row.value("return_times").toArray().contains(QStringLiteral("1:30 pm")));

    const HttpAnswer changed = server.postJson("/api/me", json({{"status", "Lunch"}, {"back", "1:30 pm"}}),
                                               {{"Cookie", phone.cookie}, {"X-CSRF-Token", phone.csrf}});
    ASSERT_EQ(changed.status, 200) << changed.body.toStdString();
    // Read back through boardctl, so the change must have reached the folder, not only the
    // server's memory.
    EXPECT_EQ(rowOf(Anna).value("status").toString(), "Lunch");
    EXPECT_EQ(rowOf(Anna).value("return_time").toString(), "1:30 pm");
    EXPECT_EQ(rowOf(Bob).value("notes").toString(), "At the bank");

    // A body cannot name somebody else: there is no field for it.
    const HttpAnswer other = server.postJson("/api/me", json({{"name", Bob}, {"status", "Vacation"}}),
                                             {{"Cookie", phone.cookie}, {"X-CSRF-Token", phone.csrf}});
    // An unknown field such as "name" refuses the whole body, so the status in it is not applied
    // to anyone.
    EXPECT_EQ(other.status, 400);
    EXPECT_EQ(rowOf(Bob).value("status").toString(), "Lunch");

    // Notes while away go to the board and into the open absence.
    ASSERT_EQ(server
                  .postJson("/api/me", json({{"notes", "Back after the bank"}}),
                            {{"Cookie", phone.cookie}, {"X-CSRF-Token", phone.csrf}})
                  .status,
              200);
    EXPECT_EQ(rowOf(Anna).value("notes").toString(), "Back after the bank");
    // The single open absence is the Lunch set above. Its notes follow the board, and time_in
    // stays empty while Anna is away.
    const ProgramOutcome log = boardctl(office.folder(), {"log", "--person", Anna, "--format", "json"});
    const QJsonArray absences = QJsonDocument::fromJson(log.out.toUtf8()).array();
    ASSERT_EQ(absences.size(), 1);
    EXPECT_EQ(absences.at(0).toObject().value("status").toString(), "Lunch");
    EXPECT_EQ(absences.at(0).toObject().value("notes").toString(), "Back after the bank");
    EXPECT_TRUE(absences.at(0).toObject().value("time_in").toString().isEmpty());
}

TEST_F(WebServerTest, ForgedAndUnsignedChangesAreRefusedAndChangeNothing)
{
    WebServerProcess server(office.folder());
    ASSERT_TRUE(server.started());
    const Phone anna = signInPhone(server, secretOf(personalLink(office.folder(), Anna)));
    const Phone bob = signInPhone(server, secretOf(personalLink(office.folder(), Bob)));
    // A second link for Bob. Its session and its secret used as a bearer are the ones expected to
    // fail after the revoke below.
    const QString revokedSecret = secretOf(personalLink(office.folder(), Bob));
    const Phone revoked = signInPhone(server, revokedSecret);
    // Revoking after the sign-ins shows that revocation ends sessions that are already open, not
    // only later sign-ins.
    ASSERT_EQ(boardctl(office.folder(), {"web-link", "--revoke", Bob}).exitCode, 0);
    // A made-up session cookie with the right name and the same length as a real secret (43
    // characters, as the hash test checks).
    const QByteArray guessed = "tarnbeck_me=" + QByteArray(43, 'A');
    const QByteArray body = json({{"status", "Vacation"}});
    // Taken before any case runs; the same digest afterwards shows that no refused request wrote
    // anything.
    const QByteArray before = office.tablesDigest();

    struct Case
    {
        const char* what;
        HttpRequest request;
        int status;
    };
    const QByteArray type = "application/json";
    // Each case differs from an accepted request in one respect: 401 when there are no
    // credentials, 403 for wrong credentials, a wrong token or a foreign origin, 415 for a form
    // body and 405 for a change by GET.
    const QList<Case> cases = {
        {"no cookie", {"POST", "/api/me", {{"Content-Type", type}}, body}, 401},
        {"no change token", {"POST", "/api/me", {{"Content-Type", type}, {"Cookie", anna.cookie}}, body}, 403},
        {"a wrong change token",
         {"POST",
          "/api/me",
          {{"Content-Type", type}, {"Cookie", anna.cookie}, {"X-CSRF-Token", "x" + anna.csrf}},
          body},
         403},
        {"another person's change token",
         {"POST", "/api/me", {{"Content-Type", type}, {"Cookie", anna.cookie}, {"X-CSRF-Token", bob.csrf}}, body},
         403},
        {"from another site",
         {"POST",
          "/api/me",
          {{"Content-Type", type},
           {"Cookie", anna.cookie},
           {"X-CSRF-Token", anna.csrf},
           {"Origin", "http://evil.example"}},
          body},
         403},
        {"another site, by the browser's word",
         {"POST",
          "/api/me",
          {{"Content-Type", type},
           {"Cookie", anna.cookie},
           {"X-CSRF-Token", anna.csrf},
           {"Sec-Fetch-Site", "cross-site"}},
          body},
         403},
        {"a form's body",
         {"POST",
          "/api/me",
          {{"Content-Type", "application/x-www-form-urlencoded"}, {"Cookie", anna.cookie}, {"X-CSRF-Token", anna.csrf}},
          "status=Vacation"},
         415},
        {"a revoked link's session",
         {"POST",
          "/api/me",
          {{"Content-Type", type}, {"Cookie", revoked.cookie}, {"X-CSRF-Token", revoked.csrf}},
          body},
         403},
        {"a guessed link", {"POST", "/api/me", {{"Content-Type", type}, {"Cookie", guessed}}, body}, 403},
        {"a guessed bearer",
         {"POST", "/api/status", {{"Content-Type", type}, {"Authorization", "Bearer abc"}}, body},
         403},
        {"a revoked bearer",
         {"POST",
          "/api/status",
          {{"Content-Type", type}, {"Authorization", "Bearer " + revokedSecret.toLatin1()}},
          body},
         403},
        {"a change by GET", {"GET", "/api/status", {{"Authorization", "Bearer " + revokedSecret.toLatin1()}}, {}}, 405},
    };
    // SCOPED_TRACE adds the case's name to any failure inside the loop.
    for (const Case& forged : cases) {
        SCOPED_TRACE(forged.what);
        EXPECT_EQ(server.send(forged.request).status, forged.status);
    }
    EXPECT_EQ(office.tablesDigest(), before);
    // The revoked session cannot read /api/me either, not just change it.
    EXPECT_EQ(server.get("/api/me", {{"Cookie", revoked.cookie}}).status, 403);
}

TEST_F(WebServerTest, TheApiAnswersEachOutcomeWithItsStatus)
{
    WebServerProcess server(office.folder());
    ASSERT_TRUE(server.started());
    const QByteArray bearer = "Bearer " + secretOf(personalLink(office.folder(), Anna)).toLatin1();
    // Every request in this test carries Anna's secret as a bearer token.
    const auto post = [&](const QByteArray& body) {
        return server.postJson("/api/status", body, {{"Authorization", bearer}});
    };
    struct Case
    {
        const char* what;
        QByteArray body;
        int status;
    };
    // Each mistake must give 400 together with a non-empty "error" text. February 30 is not a real
    // day, "half past two" is expected to be refused as too long, In takes no return time, and
    // status must be a string.
    const QList<Case> mistakes = {
        {"not JSON", "status=Lunch", 400},
        {"no status", json({{"back", "2:00 pm"}}), 400},
        {"an unknown title", json({{"status", "Bowling"}}), 400},
        {"a bad date", json({{"status", "Lunch"}, {"date", "2026-02-30"}}), 400},
        {"a return time too long", json({{"status", "Lunch"}, {"back", "half past two"}}), 400},
        {"a return time with In", json({{"status", "In"}, {"back", "2:00 pm"}}), 400},
        {"a number for a text", QByteArray(R"({"status": 9})"), 400},
    };
    const QByteArray before = office.tablesDigest();
    for (const Case& mistake : mistakes) {
        SCOPED_TRACE(mistake.what);
        const HttpAnswer answer = post(mistake.body);
        EXPECT_EQ(answer.status, mistake.status) << answer.body.toStdString();
        EXPECT_FALSE(QJsonDocument::fromJson(answer.body).object().value("error").toString().isEmpty());
    }
    EXPECT_EQ(office.tablesDigest(), before);
    // Without an Authorization header the same body gets 401, not 400.
    EXPECT_EQ(server.postJson("/api/status", json({{"status", "Lunch"}})).status, 401);

    // The lower-case "lunch" is accepted and answered as "Lunch", and the date is stored as
    // return_date.
    const HttpAnswer done = post(json({{"status", "lunch"}, {"back", "2:00 pm"}, {"date", "2026-12-24"}}));
    ASSERT_EQ(done.status, 200) << done.body.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(done.body).object().value("status").toString(), "Lunch");
    EXPECT_EQ(rowOf(Anna).value("return_date").toString(), "2026-12-24");

    // While a repair lies in the folder no status changes.
    QFile marker(office.path(RosterRepairMarker));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    const HttpAnswer busy = post(json({{"status", "In"}}));
    EXPECT_EQ(busy.status, 503) << busy.body.toStdString();
    EXPECT_FALSE(busy.header("retry-after").isEmpty());
    ASSERT_TRUE(QFile::remove(office.path(RosterRepairMarker)));

    // A link of somebody no longer on the board (removed by a program that did not end it) signs
    // nobody in, and changes nothing.
    const QByteArray bobBearer = "Bearer " + secretOf(personalLink(office.folder(), Bob)).toLatin1();
    ASSERT_EQ(boardctl(office.folder(), {"set", Bob, "In"}).exitCode, 0);
    {
        // The row is deleted through the engine, bypassing boardctl, inside a block so the table
        // and database are closed before the request.
        Database database(office.folder());
        Table roster(database, InOutTable);
        roster.open();
        ASSERT_TRUE(roster.locate(field::EmpName, Bob));
        roster.deleteRecord();
    }
    EXPECT_EQ(server.postJson("/api/status", json({{"status", "Lunch"}}), {{"Authorization", bobBearer}}).status, 403);
}

TEST_F(WebServerTest, FailedSignInsAreThrottledPerAddress)
{
    WebServerProcess server(office.folder());
    ASSERT_TRUE(server.started());
    const QString secret = secretOf(personalLink(office.folder(), Anna));
    HttpAnswer answer;
    // Ten wrong secrets, each 43 copies of one letter from 'a' to 'j'; every one must be refused
    // with 403.
    for (int i = 0; i < 10; ++i) {
        signIn(server, QString(43, QLatin1Char('a' + i % 26)), &answer);
        ASSERT_EQ(answer.status, 403);
    }
    EXPECT_TRUE(signIn(server, secret, &answer).isEmpty());
    EXPECT_EQ(answer.status, 429);
    EXPECT_GT(answer.header("retry-after").toInt(), 0);
    EXPECT_EQ(
        server.postJson("/api/status", json({{"status", "Lunch"}}), {{"Authorization", "Bearer " + secret.toLatin1()}})
            .status,
        429);
    EXPECT_EQ(rowOf(Anna).value("status").toString(), "In");
}

TEST_F(WebServerTest, AnOversizeRequestIsRefusedAndTheServerGoesOn)
{
    WebServerProcess server(office.folder());
    ASSERT_TRUE(server.started());
    // 200 KiB of body. The server may answer 413 or close without answering (status 0), but it
    // must go on serving.
    const QByteArray huge(200 * 1024, 'x');
    const HttpAnswer refused = server.send(
        {"POST", "/api/status", {{"Content-Type", "application/json"}, {"Authorization", "Bearer x"}}, huge});
    EXPECT_TRUE(refused.status == 413 || refused.status == 0) << refused.status;
    EXPECT_EQ(server.get("/api/board").status, 200);
}

TEST_F(WebServerTest, ASilentOrSlowClientIsClosedAndCannotHoldEveryConnection)
{
    WebServerProcess server(office.folder());
    ASSERT_TRUE(server.started());
    QList<QTcpSocket*> held;
    // 256 connections from one address, each sending a request head without its closing blank
    // line.
    for (int i = 0; i < 256; ++i) {
        auto* socket = new QTcpSocket;
        socket->setProxy(QNetworkProxy::NoProxy);
        socket->connectToHost(QStringLiteral("127.0.0.1"), server.port());
        ASSERT_TRUE(socket->waitForConnected(5000));
        socket->write("GET / HTTP/1.1\r\nHost: x\r\n"); // a head that never ends
        held << socket;
    }
    // Pushes the first socket's buffered head out now, since no event loop runs to send it.
    held.first()->flush();
    // Beyond what one address may hold, a connection is closed at once.
    QTcpSocket extra;
    extra.setProxy(QNetworkProxy::NoProxy);
    extra.connectToHost(QStringLiteral("127.0.0.1"), server.port());
    ASSERT_TRUE(extra.waitForConnected(5000));
    extra.write("GET /api/board HTTP/1.1\r\nHost: x\r\n\r\n");
    extra.waitForReadyRead(5000);
    // Passes when the extra connection is closed or stays unanswered for three more seconds.
    EXPECT_TRUE(extra.state() == QAbstractSocket::UnconnectedState || !extra.waitForReadyRead(3000));
    // The unfinished requests are closed by the server, and the server serves again.
    QTcpSocket* slow = held.first();
    // Waits up to 40 seconds for the server to close the unfinished request.
    slow->waitForDisconnected(40000);
    EXPECT_EQ(slow->state(), QAbstractSocket::UnconnectedState);
    qDeleteAll(held);
    EXPECT_EQ(server.get("/api/board").status, 200);
}

TEST_F(WebServerTest, AProtectedBoardOpensOnlyWithALink)
{
    WebServerProcess server(office.folder(), {"--board-link"});
    ASSERT_TRUE(server.started());
    // Without credentials the board, the page and the stream all answer 401, while an unknown
    // bearer gets 403.
    EXPECT_EQ(server.get("/api/board").status, 401);
    EXPECT_EQ(server.get("/").status, 401);
    EXPECT_EQ(server.get("/events").status, 401);
    EXPECT_EQ(server.get("/api/board", {{"Authorization", "Bearer " + QByteArray(43, 'Q')}}).status, 403);

    // The link is the given base followed by "/signin#" and the secret.
    const ProgramOutcome board = boardctl(office.folder(), {"board-link", "--url", server.base()});
    ASSERT_EQ(board.exitCode, 0) << board.err.toStdString();
    EXPECT_TRUE(board.out.startsWith(server.base() + "/signin#"));
    HttpAnswer answer;
    const QByteArray boardCookie = signIn(server, secretOf(board.out.trimmed()), &answer);
    // The sign-in answer sends a board link back to "/".
    EXPECT_EQ(QJsonDocument::fromJson(answer.body).object().value("next").toString(), "/");
    EXPECT_EQ(server.get("/api/board", {{"Cookie", boardCookie}}).status, 200);
    EXPECT_EQ(server.get("/", {{"Cookie", boardCookie}}).status, 200);
    // The board's link changes nobody.
    EXPECT_EQ(server.get("/api/me", {{"Cookie", "tarnbeck_me=" + boardCookie.split('=').value(1)}}).status, 403);

    // A personal secret as a bearer also opens a protected board.
    const QByteArray bearer = "Bearer " + secretOf(personalLink(office.folder(), Anna)).toLatin1();
    EXPECT_EQ(server.get("/api/board", {{"Authorization", bearer}}).status, 200);
    ASSERT_EQ(boardctl(office.folder(), {"board-link", "--revoke"}).exitCode, 0);
    // Revoking the board link ends the board session signed in above.
    EXPECT_EQ(server.get("/api/board", {{"Cookie", boardCookie}}).status, 403);
}

TEST_F(WebServerTest, OnlyAHashOfALinksSecretIsKept)
{
    const QString link = personalLink(office.folder(), Anna);
    const QString secret = secretOf(link);
    EXPECT_EQ(secret.size(), 43);
    // What is stored: the file's bytes, or a server office's rows.
    QByteArray stored;
    // The stored form depends on the office's home: the raw bytes of the file, or every field of
    // every row joined with spaces.
    if (office.home() == OfficeHome::Folder) {
        QFile links(office.path(QStringLiteral("WebLinks.dat")));
        ASSERT_TRUE(links.open(QIODevice::ReadOnly));
        stored = links.readAll();
    } else {
        Database database(office.folder());
        Table links(database, QStringLiteral("WebLinks.dat"));
        links.open();
        for (const Record& row : links.readAll()) {
            for (int i = 0; i < links.fieldCount(); ++i) {
                stored += row.value(i).toString().toUtf8() + ' ';
            }
        }
    }
    EXPECT_FALSE(stored.contains(secret.toLatin1()));
    // The hex SHA-256 of the secret must be stored, and the secret itself must not be.
    EXPECT_TRUE(stored.contains(QCryptographicHash::hash(secret.toLatin1(), QCryptographicHash::Sha256).toHex()));
    // A new link replaces the old one; a person not on the board gets none.
    EXPECT_NE(secretOf(personalLink(office.folder(), Anna)), secret);
    // A misspelled name is refused with exit code 1, and the error must mention the person who is
    // on the board.
    const ProgramOutcome nobody = boardctl(office.folder(), {"web-link", "Anna Smyth"});
    EXPECT_EQ(nobody.exitCode, 1);
    EXPECT_TRUE(nobody.err.contains("Anna Smith")) << nobody.err.toStdString();
    // A URL that is not http(s) ends with exit code 2.
    EXPECT_EQ(boardctl(office.folder(), {"web-link", Anna, "--url", "ftp://x"}).exitCode, 2);
}

TEST_F(WebServerTest, HttpsCarriesSecureSessions)
{
    QTemporaryDir keys;
    const QString cert = keys.filePath("cert.pem");
    const QString key = keys.filePath("key.pem");
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                              "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1"});
    if (!openssl.waitForStarted() || !openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        GTEST_SKIP() << "openssl cannot make a test certificate";
    }
    WebServerProcess server(office.folder(), {"--cert", cert, "--key", key});
    ASSERT_TRUE(server.started());
    EXPECT_TRUE(server.tls);
    EXPECT_EQ(server.get("/api/board").status, 200);
    HttpAnswer answer;
    signIn(server, secretOf(personalLink(office.folder(), Anna)), &answer);
    EXPECT_TRUE(answer.header("set-cookie").contains("; Secure")) << answer.header("set-cookie").toStdString();
    // Plain HTTP on the same port gets nothing.
    EXPECT_EQ(exchange(server.port(), "GET /api/board HTTP/1.1\r\nHost: x\r\n\r\n", false, 5000).status, 0);
}

TEST_F(WebServerTest, EndsCleanlyWhenTheServiceManagerStopsItOrCtrlCIsPressed)
{
    // A fresh server for each signal; each must end with exit status 0.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        WebServerProcess server(office.folder());
        ASSERT_TRUE(server.started());
        EXPECT_EQ(server.stop(signal), 0) << "signal " << signal;
    }
}

} // namespace
