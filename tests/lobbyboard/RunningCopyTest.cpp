/*
 * Checks how a board finds another running copy of itself. A second board process, started while
 * the first one's window can be found through LocalWindowFinder, must print its two information
 * boxes and end with status 0. The first board must then end normally when terminated and leave
 * its settings in this run's own configuration folder. Further tests cover how the runtime folder
 * is chosen when XDG_RUNTIME_DIR is unset, and how a WindowAnnouncer drops callers that stay idle
 * while its window remains findable.
 */
#include "engine/EngineError.h"
#include "lobbyboard/LobbyTexts.h"
#include "support/ProgramOutcome.h"
#include "support/TempOffice.h"
#include "widgets/WindowAnnouncer.h"
#include "widgets/WindowFinder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarnbeck;
using tarnbeck::test::TempOffice;

namespace {

QProcess* startBoard(const QString& folder, QObject* parent)
{
    // The process belongs to parent and is deleted together with it.
    auto* process = new QProcess(parent);
    test::startUnattended(*process, QStringLiteral(TARNBECK_LOBBYBOARD), folder);
    return process;
}

TEST(RunningCopy, ASecondBoardShowsItsBoxesAndEndsWithoutTouchingATable)
{
    TempOffice office;
    office.addPerson(QStringLiteral("Anna"));
    office.addPerson(QStringLiteral("Ben"));
    QObject owner;
    LocalWindowFinder finder;
    // If a board is already showing, the second-copy check would prove nothing, so the test stops
    // here.
    ASSERT_FALSE(finder.isShown(lobby::MainWindowClass, lobby::MainWindowCaption)) << "another board is running";

    QProcess* first = startBoard(office.folder(), &owner);
    QElapsedTimer waited;
    waited.start();
    // Polls every 50 ms for up to 20 seconds until the first board's window can be found.
    while (!finder.isShown(lobby::MainWindowClass, lobby::MainWindowCaption) && waited.elapsed() < 20000) {
        QThread::msleep(50);
    }
    ASSERT_TRUE(finder.isShown(lobby::MainWindowClass, lobby::MainWindowCaption))
        << first->readAllStandardError().toStdString();

    QProcess* second = startBoard(office.folder(), &owner);
    ASSERT_TRUE(second->waitForFinished(20000));
    const QString shown = QString::fromUtf8(second->readAllStandardOutput());
    // The two boxes are printed as lines, each ending in a newline, with every carriage return
    // written as backslash and r.
    QString expected = QStringLiteral("information: ") + lobby::AlreadyRunning + QStringLiteral("\ninformation: ") +
                       lobby::AlreadyRunningHelp + QStringLiteral("\n");
    expected.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    EXPECT_EQ(shown.toStdString(), expected.toStdString());
    EXPECT_EQ(second->exitCode(), 0);

    // On Unix, terminate sends SIGTERM, and NormalExit means the board handled it and ended by
    // itself.
    first->terminate(); // the session ends: the board closes its tables and ends
    ASSERT_TRUE(first->waitForFinished(20000));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(finder.isShown(lobby::MainWindowClass, lobby::MainWindowCaption));

    // What the board remembers of its window went into this run's own configuration folder.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(config.isEmpty()) << "the test run has no configuration folder of its own";
    // Canonical paths are compared so that links cannot make the user's own ~/.config look like a
    // different folder.
    EXPECT_NE(QDir(config).canonicalPath(), QDir(QDir::home().filePath(QStringLiteral(".config"))).canonicalPath());
    EXPECT_TRUE(QFile::exists(QDir(config).filePath(QStringLiteral("GridLayouts.ini"))));
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        // A null QByteArray unsets the variable, whereas an empty one that is not null would set
        // it to an empty value.
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    // Restores the old value, or unsets the variable if it was not set before. m_name must outlive
    // the object, which holds for string literals.
    ~ScopedEnvironment() { m_had ? qputenv(m_name, m_old) : qunsetenv(m_name); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

struct RuntimeCase
{
    const char* name;
    std::function<void(const QString& folder, const QString& elsewhere)> prepare;
    bool accepted;
};

TEST(RunningCopy, WithoutXdgRuntimeDirOnlyAPrivateFolderOfTheUsersOwnIsUsed)
{
    const auto makeFolder = [](mode_t mode) {
        return [mode](const QString& folder, const QString&) {
            // mkdir's mode is reduced by the umask, so chmod afterwards sets the exact mode each
            // case needs.
            ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), mode), 0);
        };
    };
    for (const RuntimeCase& c :
         {RuntimeCase{"missing: made private", [](const QString&, const QString&) {}, true},
          RuntimeCase{"private", makeFolder(0700), true}, RuntimeCase{"open to everyone", makeFolder(0777), false},
          RuntimeCase{"open to the group", makeFolder(0750), false},
          RuntimeCase{
              "a link to a private folder",
              [](const QString&folder, const QString&elsewhere) { ASSERT_TRUE(QFile::link(elsewhere, folder)); },
              false}}) {
        // Fresh folders, and TMPDIR and XDG_RUNTIME_DIR set just for this case, are all undone
        // when the iteration ends.
        QTemporaryDir temp;
        QTemporaryDir elsewhere;
        const ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", QByteArray());
        const ScopedEnvironment tmp("TMPDIR", QFile::encodeName(temp.path()));
        // The runtime folder expected under TMPDIR is named after the effective user id.
        const QString folder = QDir(temp.path()).filePath(QStringLiteral("tarnbeck-runtime-%1").arg(::geteuid()));
        c.prepare(folder, elsewhere.path());
        try {
            EXPECT_EQ(LocalWindowFinder::runtimeFolder(), folder) << c.name;
            EXPECT_TRUE(c.accepted) << c.name << ": accepted";
            // An accepted folder has no group or other permission bits; 0x0077 masks exactly those
            // flags of QFile::Permissions.
            EXPECT_EQ(QFile::permissions(folder) & 0x0077, 0) << c.name;
        } catch (const EngineError& error) {
            EXPECT_FALSE(c.accepted) << c.name << ": " << error.what();
            // A refused folder must throw EngineError, and the message must name the folder.
            EXPECT_TRUE(error.message().contains(folder)) << error.what();
        }
        LocalWindowFinder finder;
        // Whatever the case, a new finder must report an unknown window as not shown.
        EXPECT_FALSE(finder.isShown(QStringLiteral("NoSuchClass"), QStringLiteral("none"))) << c.name;
    }
}

TEST(RunningCopy, IdleCallersAreCutOffAndTheWindowStaysFindable)
{
    const QString windowClass = QStringLiteral("TIdleTest");
    // The process id in the caption keeps this window apart from those of other test runs.
    const QString caption = QStringLiteral("idle %1").arg(::getpid());
    QWidget window;
    WindowAnnouncer announcer(&window, windowClass, caption);
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 60; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(LocalWindowFinder::socketPath(windowClass, caption));
        ASSERT_TRUE(idle.back()->waitForConnected(1000)) << i;
        // Handling events lets the announcer accept each connection before the next one is made.
        QCoreApplication::processEvents(); // the window takes the caller in
    }
    QElapsedTimer waited;
    waited.start();
    const auto connected = [&] {
        return std::count_if(idle.begin(), idle.end(),
                             [](const auto& socket) { return socket->state() == QLocalSocket::ConnectedState; });
    };
    // None of these sockets sends anything, so the announcer must cut each one off within 20
    // seconds.
    while (connected() > 0 && waited.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(connected(), 0) << "idle callers still connected";
    LocalWindowFinder finder;
    // After dropping 60 idle callers, the announcer must still answer a finder.
    EXPECT_TRUE(finder.isShown(windowClass, caption));
}

} // namespace
