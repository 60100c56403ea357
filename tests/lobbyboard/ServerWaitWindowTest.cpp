// The receptionist's board while its database server does not answer: the window goes on being
// painted, under the hourglass, and when the server is given up the board says so. Nothing the
// receptionist or the board's timers do meanwhile reaches the server.

#include "engine/server/PgConnection.h"
#include "support/LobbyFixture.h"
#include "support/ProgramOutcome.h"
#include "widgets/ProgramApplication.h"

#include <QCursor>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <thread>

using namespace tarnbeck;
using namespace tarnbeck::test;

namespace {

// Every paint of any window, and the cursor the program showed at that moment.
class PaintWatcher final : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const QCursor* cursor = QApplication::overrideCursor();
            cursors << (cursor != nullptr ? cursor->shape() : Qt::ArrowCursor);
        }
        return QObject::eventFilter(watched, event);
    }

    QList<Qt::CursorShape> cursors;
};

// Stops one server process of the test's own cluster for as long as it lives.
class StoppedProcess
{
public:
    explicit StoppedProcess(int pid) : m_pid(pid) { ::kill(m_pid, SIGSTOP); }
    ~StoppedProcess() { ::kill(m_pid, SIGCONT); }
    StoppedProcess(const StoppedProcess&) = delete;
    StoppedProcess& operator=(const StoppedProcess&) = delete;

private:
    int m_pid;
};

class ServerWaitWindowTest : public LobbyFixture
{};

TEST_F(ServerWaitWindowTest, TheBoardIsPaintedUnderTheHourglassWhileTheServerIsSilentThenSaysSo)
{
    if (runHome() == OfficeHome::Server) {
        GTEST_SKIP() << "Runs on a cluster of its own, in the folder run";
    }
    const PgTestCluster::OwnCluster cluster;
    if (!cluster.started()) {
        GTEST_SKIP() << "PostgreSQL is not installed";
    }
    PgTestCluster::runAsOwner(cluster.conninfo(), QStringLiteral("CREATE DATABASE office"));
    // The string's statement timeout of 1 s: a statement unanswered is given up 5 s after it.
    const QString conninfo =
        cluster.conninfo(QStringLiteral("office")) + QStringLiteral(" options='-c statement_timeout=1s'");
    const QTemporaryDir folder;
    const ProgramOutcome made =
        runIn(folder.path(), QStringLiteral(TARNBECK_BOARDSETUP), {"--server", conninfo, "--sample", folder.path()});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();

    board = LobbyBoard::start({prompter, finder, clock, folder.path(), settingsPath});
    ASSERT_TRUE(board);
    TfrmSummary& window = *board.window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int serverProcess =
        PgConnection::to(conninfo)->run("SELECT pg_backend_pid()", {}, QStringLiteral("the test")).value(0, 0).toInt();
    // An error no command handles is shown as the program shows it (a server out of reach: one box,
    // and the board stays).
    auto* app = static_cast<ProgramApplication*>(QCoreApplication::instance());
    app->unexpectedError = [this](const std::exception& error) { board.AppException(prompter, error); };
    const auto restore = qScopeGuard([app] { app->unexpectedError = nullptr; });
    prompter.expect(ScriptedPrompter::Kind::Information);

    PaintWatcher paints;
    qApp->installEventFilter(&paints);
    std::atomic<bool> waiting{true};
    std::thread uncovering([&] {
        // What the window system asks while the board waits: paint the window again.
        while (waiting) {
            QMetaObject::invokeMethod(
                &window, [&window] { window.update(); }, Qt::QueuedConnection);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    const auto stopUncovering = qScopeGuard([&] {
        waiting = false;
        uncovering.join();
        qApp->removeEventFilter(&paints);
    });
    {
        const StoppedProcess silent(serverProcess);
        rightClickPerson(QStringLiteral("Whitlock, Nora")); // the board reads her row before its menu opens
    }
    EXPECT_GT(paints.cursors.count(Qt::WaitCursor), 10) << "the window was painted, under the hourglass";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass went with the wait";
    const QString said = prompter.texts().join('\n');
    EXPECT_TRUE(said.contains(QStringLiteral("did not answer within 6 seconds"))) << said.toStdString();
}

} // namespace
