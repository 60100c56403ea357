// boardweb as a whole process on an office of 40 people: 200 lobby screens following the board
// (how long after a change each screen has it: p50/p99; the server's memory and CPU while they
// follow), and a status change through the API against the same change by `boardctl set`.

#include "BenchOffice.h"
#include "engine/Database.h"
#include "engine/Table.h"
#include "shared/BoardTables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkProxy>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <unistd.h>

using namespace tarnbeck;
using namespace tarnbeck::bench;

namespace {

// Number of simultaneous event-stream connections opened by LobbyScreensFollowAChange.
constexpr int Viewers = 200;

// 40 people and 2,000 history rows, used by the server process, by setNotes and by every boardctl
// call.
BenchOffice& office()
{
    static BenchOffice office(40, 2000);
    return office;
}

// boardweb on the bench office, for the whole run.
class Server
{
public:
    // Listening on port 0 lets the system choose a free port; the server's output is read until it
    // contains text like ":8123/", whose digits become the port. If no match turns up, whether
    // because 20 seconds pass with no output or because the process ends, m_port stays 0.
    Server()
    {
        m_process.start(QStringLiteral(TARNBECK_BOARDWEB), {QStringLiteral("--folder"), office().folder(),
                                                            QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
        QByteArray said;
        while (m_port == 0 && m_process.waitForReadyRead(20000)) {
            said += m_process.readAllStandardOutput();
            // Matches against everything read so far, so a port number split across two reads is
            // still found.
            const auto match = QRegularExpression(QStringLiteral(":(\\d+)/")).match(QString::fromUtf8(said));
            if (match.hasMatch()) {
                m_port = quint16(match.captured(1).toUInt());
            }
        }
    }
    // Sends a terminate signal, then waits up to 20 seconds for the process to exit.
    ~Server()
    {
        m_process.terminate();
        m_process.waitForFinished(20000);
    }
    quint16 port() const { return m_port; }
    qint64 pid() const { return m_process.processId(); }

    // The server's resident memory in KiB.
    qint64 residentKiB() const
    {
        // VmRSS is already given in KiB; if the file cannot be read the match fails and the empty
        // capture converts to 0.
        QFile status(QStringLiteral("/proc/%1/status").arg(pid()));
        status.open(QIODevice::ReadOnly);
        const auto match =
            QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+)")).match(QString::fromLatin1(status.readAll()));
        return match.captured(1).toLongLong();
    }
    // The server's CPU time so far, in seconds.
    double cpuSeconds() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid()));
        stat.open(QIODevice::ReadOnly);
        // Splitting after the ')' that closes the command name keeps a name with spaces from
        // shifting the fields. The piece after it begins with a space, so index 0 is empty and
        // index n holds stat field n+2: 12 is utime and 13 is stime, both in clock ticks.
        const QList<QByteArray> fields = stat.readAll().split(')').value(1).split(' ');
        return double(fields.value(12).toLongLong() + fields.value(13).toLongLong()) / double(::sysconf(_SC_CLK_TCK));
    }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

// Started on first use and terminated at program exit.
Server& server()
{
    static Server running;
    return running;
}

// One lobby screen: its stream of events, and when it last saw the awaited text.
struct Viewer
{
    // Holding the socket by pointer lets Viewer live in a std::vector. The vector is never resized
    // after it is built, so the references the readyRead handlers keep stay valid.
    std::unique_ptr<QTcpSocket> socket = std::make_unique<QTcpSocket>();
    QByteArray received;
    // -1 means not seen yet in the current iteration; otherwise milliseconds on the benchmark's
    // clock.
    qint64 sawAt = -1;
};

// Opens a new handle on every call, as another program would, and writes the text into person 7's
// Job_Site, where the screens wait for it.
void setNotes(const QString& text)
{
    Database database(office().folder());
    Table roster(database, board::InOutTable);
    roster.open();
    roster.locate(board::field::EmpName, personName(7));
    roster.edit();
    roster.setValue(board::field::Job_Site, text);
    roster.post();
}

void LobbyScreensFollowAChange(benchmark::State& state)
{
    // Skips when the server's port was never found.
    if (server().port() == 0) {
        state.SkipWithError("boardweb did not start");
        return;
    }
    std::vector<Viewer> viewers(Viewers);
    for (Viewer& viewer : viewers) {
        viewer.socket->setProxy(QNetworkProxy::NoProxy);
        viewer.socket->connectToHost(QStringLiteral("127.0.0.1"), server().port());
        // Each connect waits up to 5 seconds; the /events request is sent without waiting for an
        // answer.
        viewer.socket->waitForConnected(5000);
        viewer.socket->write("GET /events HTTP/1.1\r\nHost: bench\r\n\r\n");
    }
    QElapsedTimer clock;
    clock.start();
    QByteArray awaited;
    for (Viewer& viewer : viewers) {
        // Appends what arrives; the first time the awaited text shows up in this iteration, the
        // time is stored. A buffer over 1 MiB (1 << 20 bytes) is dropped, so memory stays bounded.
        QObject::connect(viewer.socket.get(), &QTcpSocket::readyRead, [&viewer, &clock, &awaited] {
            viewer.received += viewer.socket->readAll();
            if (viewer.sawAt < 0 && !awaited.isEmpty() && viewer.received.contains(awaited)) {
                viewer.sawAt = clock.elapsed();
                viewer.received.clear();
            }
            if (viewer.received.size() > 1 << 20) {
                viewer.received.clear();
            }
        });
    }
    // Handles pending events for up to 2 seconds so the streams are set up before any change is
    // timed.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 2000);
    std::vector<double> delays;
    const double cpuBefore = server().cpuSeconds();
    const qint64 started = clock.elapsed();
    int change = 0;
    for (auto _ : state) {
        // Each iteration waits for a new text, "bench change 1", "bench change 2" and so on, so no
        // screen can match an earlier change.
        awaited = QStringLiteral("bench change %1").arg(++change).toUtf8();
        for (Viewer& viewer : viewers) {
            viewer.sawAt = -1;
            viewer.received.clear();
        }
        setNotes(QString::fromUtf8(awaited));
        // The change time is taken after setNotes returns, so the write itself is not part of any
        // delay.
        const qint64 changedAt = clock.elapsed();
        // Runs events in 20 ms slices until every screen has seen the text or 10 seconds have
        // passed.
        while (clock.elapsed() - changedAt < 10000 &&
               std::any_of(viewers.begin(), viewers.end(), [](const Viewer& v) { return v.sawAt < 0; })) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        qint64 slowest = 0;
        for (const Viewer& viewer : viewers) {
            // A screen that never saw the text counts as a 10,000 ms delay.
            const qint64 delay = viewer.sawAt < 0 ? 10000 : viewer.sawAt - changedAt;
            delays.push_back(double(delay));
            slowest = std::max(slowest, delay);
        }
        // With manual time, an iteration lasts as long as its slowest screen: delays of 12, 15 and
        // 40 ms give 0.040 s.
        state.SetIterationTime(double(slowest) / 1000.0);
    }
    const double seconds = double(clock.elapsed() - started) / 1000.0;
    std::sort(delays.begin(), delays.end());
    state.counters["p50_ms"] = delays.at(delays.size() / 2);
    // 20 iterations of 200 screens give 4,000 delays, so p50 is index 2,000 and p99 is index
    // 3,960; the min keeps the index in range when there are few delays.
    state.counters["p99_ms"] = delays.at(std::min(delays.size() - 1, delays.size() * 99 / 100));
    state.counters["server_rss_MiB"] = double(server().residentKiB()) / 1024.0;
    // CPU time over wall time from just before the first change to the end, so one fully busy core
    // reads 100.
    state.counters["server_cpu_pct"] = 100.0 * (server().cpuSeconds() - cpuBefore) / seconds;
    // Counts the screens still connected at the end.
    state.counters["screens"] = double(std::count_if(viewers.begin(), viewers.end(), [](const Viewer& v) {
        return v.socket->state() == QAbstractSocket::ConnectedState;
    }));
}
BENCHMARK(LobbyScreensFollowAChange)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

QByteArray secretOf(const QString& person)
{
    QProcess boardctl;
    boardctl.start(QStringLiteral(TARNBECK_BOARDCTL),
                   {QStringLiteral("--folder"), office().folder(), QStringLiteral("web-link"), person});
    boardctl.waitForFinished(30000);
    // Takes the part of web-link's output after '#' as the bearer token; with no '#' the result is
    // empty.
    return boardctl.readAllStandardOutput().trimmed().split('#').value(1);
}

// A change through POST /api/status on one kept-alive connection, answered in full.
void StatusChangeThroughTheApi(benchmark::State& state)
{
    // One connection is opened for person 12 and kept for every request.
    const QByteArray secret = secretOf(personName(12));
    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(QStringLiteral("127.0.0.1"), server().port());
    socket.waitForConnected(5000);
    int i = 0;
    for (auto _ : state) {
        // Alternates between Lunch and In Meeting so each request really changes the status.
        const QByteArray body = ++i % 2 ? R"({"status": "Lunch"})" : R"({"status": "In Meeting"})";
        socket.write("POST /api/status HTTP/1.1\r\nHost: bench\r\nAuthorization: Bearer " + secret +
                     "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                     "\r\n\r\n" + body);
        QByteArray answer;
        // Reads until the headers have ended and the data ends with '}', which assumes a JSON
        // object body; 10 seconds without data ends the benchmark with an error.
        while (!answer.contains("\r\n\r\n") || !answer.endsWith('}')) {
            if (!socket.waitForReadyRead(10000)) {
                state.SkipWithError("no answer");
                return;
            }
            answer += socket.readAll();
        }
        // Any status other than 200 ends the benchmark, using the answer's first 200 bytes as the
        // message.
        if (!answer.startsWith("HTTP/1.1 200")) {
            state.SkipWithError(answer.left(200).constData());
            return;
        }
    }
}
BENCHMARK(StatusChangeThroughTheApi)->Unit(benchmark::kMillisecond);

// The same change by boardctl as a whole process.
void StatusChangeByBoardctl(benchmark::State& state)
{
    // Person 13 is switched between Lunch and In Meeting, one boardctl process per change.
    int i = 0;
    for (auto _ : state) {
        QProcess boardctl;
        boardctl.start(QStringLiteral(TARNBECK_BOARDCTL),
                       {QStringLiteral("--folder"), office().folder(), QStringLiteral("set"), personName(13),
                        ++i % 2 ? QStringLiteral("Lunch") : QStringLiteral("In Meeting")});
        // Closing standard input means boardctl sees end of input at once if it reads from it.
        boardctl.closeWriteChannel();
        if (!boardctl.waitForFinished(30000) || boardctl.exitCode() != 0) {
            state.SkipWithError("boardctl failed");
            return;
        }
    }
}
BENCHMARK(StatusChangeByBoardctl)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[])
{
    // A QCoreApplication is enough because no windows are made; the sockets and processes above
    // rely on its event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
