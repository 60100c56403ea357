// boardweb: the office's board in a browser: a live lobby display, each person's status from their
// phone, and a JSON API for other programs.

#include "boardweb/BoardWatch.h"
#include "boardweb/ConnectionGate.h"
#include "boardweb/EventStreams.h"
#include "boardweb/TlsFiles.h"
#include "boardweb/WebAccess.h"
#include "boardweb/WebOptions.h"
#include "boardweb/WebServer.h"
#include "engine/OfficePresence.h"
#include "engine/folder/FolderFileSystem.h"
#include "shared/Clock.h"
#include "shared/ProgramCommandLine.h"
#include "widgets/BoardColors.h"
#include "widgets/TerminationSignals.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <csignal>

using namespace tarnbeck;

namespace {

// How often the board is checked for changes made by any program.
constexpr int CheckMilliseconds = 500;

} // namespace

int main(int argc, char* argv[])
{
    // A client that goes away mid-answer ends that answer, not the server.
    std::signal(SIGPIPE, SIG_IGN);
    // ProgramCommandLine owns the parser; the text below is the program's help.
    ProgramCommandLine commandLine(
        QStringLiteral("boardweb"),
        QStringLiteral("Serves the office's in/out board to browsers and programs.\n\n"
                       "/ is the lobby board, updating itself within two seconds of any change\n"
                       "(/?view=out, ?view=in, ?view=dept&dept=NAME; &kiosk=1 hides every control).\n"
                       "/me is a person's own status, from the link that \"boardctl web-link NAME\" prints.\n"
                       "GET /api/board gives the rows of \"boardctl list\" as JSON; POST /api/status\n"
                       "with a JSON body and a person's secret as a bearer token changes that person."),
        ProgramCommandLine::Kind::Console);
    QCommandLineParser& parser = commandLine.parser();
    const QCommandLineOption folder(QStringLiteral("folder"), QStringLiteral("The office folder (default: this one)."),
                                    QStringLiteral("DIR"));
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Where to listen (default 127.0.0.1:8080; [::]:8080 for everyone)."),
                                    QStringLiteral("ADDRESS:PORT"), QStringLiteral("127.0.0.1:8080"));
    const QCommandLineOption cert(QStringLiteral("cert"), QStringLiteral("Speak HTTPS with this certificate (PEM)."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("The certificate's private key (PEM)."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption boardLink(QStringLiteral("board-link"),
                                       QStringLiteral("Show the lobby board only to holders of its link (boardctl "
                                                      "board-link) or of a person's link."));
    const QCommandLineOption secureCookies(QStringLiteral("secure-cookies"),
                                           QStringLiteral("Browsers reach the server over HTTPS at a proxy in front."));
    const QCommandLineOption colors(QStringLiteral("colors"),
                                    QStringLiteral("The settings file whose board colours the lobby shows (default: "
                                                   "this user's ScreenOptions.ini)."),
                                    QStringLiteral("FILE"));
    parser.addOptions({folder, listen, cert, key, boardLink, secureCookies, colors});
    // A value means the command line has already ended the program, with that exit code.
    if (const std::optional<int> ended = commandLine.read(argc, argv)) {
        return *ended;
    }
    const std::optional<web::ListenAddress> where = web::listenAddressFrom(parser.value(listen));
    if (!where) {
        return commandLine.usageError(
            QStringLiteral("--listen takes ADDRESS:PORT, not '%1'").arg(parser.value(listen)));
    }
    // Either both --cert and --key are given, or neither.
    if (parser.isSet(cert) != parser.isSet(key)) {
        return commandLine.usageError(QStringLiteral("--cert and --key go together"));
    }
    if (parser.isSet(folder)) {
        // The office is later taken as the current directory, so the folder must be entered before
        // that is read.
        if (const std::optional<int> ended = commandLine.enterFolder(parser.value(folder))) {
            return *ended;
        }
    }
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    std::optional<QSslConfiguration> tls;
    if (parser.isSet(cert)) {
        QString problem;
        tls = web::tlsConfiguration(parser.value(cert), parser.value(key), &problem);
        // An unusable certificate or key ends the program with 1 before anything listens.
        if (!tls) {
            err << "boardweb: " << problem << Qt::endl;
            return 1;
        }
    }
    const QString office = QDir::currentPath();
    // Kept while the server runs: where another computer's program holds the office without this
    // computer seeing its locks, every change is refused from then on, and the log says why.
    const OfficePresence presence(office, QStringLiteral("boardweb"), true, [&err](const QString& reason) {
        err << "boardweb: changes are refused from now on: " << reason << Qt::endl;
    });
    // Changes being refused is logged, but the server still starts and serves the board.
    if (const FolderFileSystem system = FolderFileSystem::ofFolder(office); system.reach == LockReach::StaysHere) {
        err << "boardweb: changes are refused: " << system.locksStayHereReason(office) << Qt::endl;
    } else if (!presence.locksUnseenReason().isEmpty()) {
        err << "boardweb: changes are refused: " << presence.locksUnseenReason() << Qt::endl;
    }
    SystemClock clock;
    web::BoardWatch watch(office, parser.isSet(colors) ? parser.value(colors) : BoardColors::defaultSettingsPath());
    web::EventStreams streams(watch);
    // Cookies are marked Secure when this server speaks TLS itself or --secure-cookies says a
    // proxy in front does.
    web::WebAccess access(office, tls.has_value() || parser.isSet(secureCookies));
    web::WebServer server(web::LobbyRoutes(watch, streams, access, parser.isSet(boardLink)),
                          web::PersonalRoutes(office, access, clock));
    // The gate is deleted here only when listening fails; on success it is handed to the server
    // with bind.
    auto* gate = new web::ConnectionGate(web::ConnectionLimits(), tls);
    if (!gate->listen(where->address, where->port)) {
        err << "boardweb: cannot listen on " << parser.value(listen) << ": " << gate->errorString() << Qt::endl;
        delete gate;
        return 1;
    }
    server.bind(gate);
    // The board watch starts only once the server is bound, and checks every 500 milliseconds.
    watch.start(CheckMilliseconds);
    TerminationSignals termination(TerminationSignals::Interrupt::EndsProgram);
    // A termination signal quits the event loop, so main returns normally and its objects are
    // destroyed in order.
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, &QCoreApplication::quit);
    QTextStream out(stdout);
    // An IPv6 address is put in brackets so the printed URL is valid, and the port printed is the
    // one the gate really holds.
    const QString host = where->address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + where->address.toString() + QLatin1Char(']')
                             : where->address.toString();
    out << "boardweb: serving " << office << " on " << (tls ? "https" : "http") << "://" << host << ':'
        << gate->serverPort() << "/" << Qt::endl;
    return app.exec();
}
