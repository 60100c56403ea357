/*
 * Starts a private X display, a headless Xvfb server with openbox as its window manager, and
 * watches windows on it through xdotool and xprop. The constructor checks the tools, starts the
 * server, learns its display number, then starts openbox and waits until it announces itself on
 * the root window. A failure leaves its reason in m_whyNot. environment() points child processes
 * at the display, and every query goes through run(), which returns an empty text on any failure,
 * so callers read empty as "none". The destructor stops openbox before the server.
 */
#include "support/XDisplay.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

namespace tarnbeck::test {

namespace {

// StartMs bounds the server's and openbox's start and each tool run; PollMs is the pause between
// polls.
constexpr int StartMs = 20000;
constexpr int PollMs = 50;

// A window id as X tools print it, in decimal or as 0x hex.
qulonglong windowId(const QString& text)
{
    // Base 0 accepts both "0x400007" and "4194311"; text that is no number gives 0, which callers
    // treat as no window.
    bool ok = false;
    const qulonglong id = text.trimmed().toULongLong(&ok, 0);
    return ok ? id : 0;
}

} // namespace

XDisplay::XDisplay()
{
    // The first missing tool stops construction before anything starts.
    for (const char* tool : {"Xvfb", "openbox", "xprop", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            m_whyNot = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
            return;
        }
    }
    // openbox needs the display's name, so it starts only after the server has given one.
    if (startServer()) {
        startWindowManager();
    }
}

XDisplay::~XDisplay()
{
    // The window manager goes first, while its server still runs; each gets 5 s after terminate
    // before it is killed.
    for (QProcess* process : {&m_windowManager, &m_server}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }
}

bool XDisplay::startServer()
{
    // The server picks a free display and writes its number on the descriptor it is given.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    // Waits for a full line, an early exit or the deadline, whichever comes first.
    QDeadlineTimer deadline(StartMs);
    while (!m_server.canReadLine() && m_server.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        m_server.waitForReadyRead(PollMs);
    }
    // With no line, readLine gives an empty text, and the server's error output explains the
    // failure.
    const QString number = QString::fromLatin1(m_server.readLine()).trimmed();
    if (number.isEmpty()) {
        m_whyNot = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
        return false;
    }
    // Display number 1 becomes ":1".
    m_name = QLatin1Char(':') + number;
    return true;
}

bool XDisplay::startWindowManager()
{
    // environment() uses m_name, so startServer must have set it.
    m_windowManager.setProcessEnvironment(environment());
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QDeadlineTimer deadline(StartMs);
    // openbox is up once xprop finds the _NET_SUPPORTING_WM_CHECK window on the root window.
    while (!deadline.hasExpired() && m_windowManager.state() != QProcess::NotRunning) {
        if (run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains(QLatin1String("window id"))) {
            return true;
        }
        QThread::msleep(PollMs);
    }
    // Reached when the deadline passes or openbox exits first.
    m_whyNot =
        QStringLiteral("openbox did not start: ") + QString::fromLocal8Bit(m_windowManager.readAllStandardError());
    return false;
}

QProcessEnvironment XDisplay::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    // xcb makes Qt programs use this X display, and removing WAYLAND_DISPLAY keeps them off any
    // Wayland session of the caller.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

QString XDisplay::run(const QString& tool, const QStringList& arguments) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(tool, arguments);
    // A hung tool is killed; a timeout, a crash or a nonzero exit all give an empty text.
    if (!process.waitForFinished(StartMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

qulonglong XDisplay::waitForWindow(const QString& titlePattern, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    // do-while, so even a timeout of 0 searches once.
    do {
        const QString found = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                              QStringLiteral("--name"), titlePattern});
        if (!found.isEmpty()) {
            // xdotool prints one id per line; "4194311\n6291465" gives 4194311.
            return windowId(found.split(QLatin1Char('\n')).constFirst());
        }
        QThread::msleep(PollMs);
    } while (!deadline.hasExpired());
    return 0;
}

bool XDisplay::waitUntilGone(const QString& titlePattern, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    do {
        if (run(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titlePattern})
                .isEmpty()) {
            return true;
        }
        QThread::msleep(PollMs);
    } while (!deadline.hasExpired());
    return false;
}

QList<qulonglong> XDisplay::stackingOrder() const
{
    // _NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x400007, 0x600009
    const QString line =
        run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<qulonglong> windows;
    // The ids follow the '#'; without one, the property is missing or xprop failed.
    const qsizetype hash = line.indexOf(QLatin1Char('#'));
    if (hash < 0) {
        return windows;
    }
    // " 0x400007, 0x600009" splits into two parts, each trimmed by windowId; EWMH lists this
    // property from bottom to top.
    for (const QString& id : line.mid(hash + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        windows << windowId(id);
    }
    return windows;
}

qulonglong XDisplay::transientFor(qulonglong window) const
{
    // WM_TRANSIENT_FOR(WINDOW): window id # 0x400007
    const QString line = run(QStringLiteral("xprop"),
                             {QStringLiteral("-id"), QString::number(window), QStringLiteral("WM_TRANSIENT_FOR")});
    const qsizetype hash = line.indexOf(QLatin1Char('#'));
    // No '#' gives 0: the window is transient for none.
    return hash < 0 ? 0 : windowId(line.mid(hash + 1));
}

} // namespace tarnbeck::test
