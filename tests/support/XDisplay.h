#pragma once

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tarnbeck::test {

// A private X display with a real window manager (Xvfb with openbox) for tests that look at what
// the window manager makes of a program's windows: stacking, transient windows, focus. Both are
// started when it is made and ended when it goes. Tests skip when the tools are not installed
// (scripts/install-deps installs xvfb, openbox, x11-utils and xdotool).
class XDisplay
{
public:
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Whether the display and its window manager run; else why not.
    bool started() const { return m_whyNot.isEmpty(); }
    const QString& whyNot() const { return m_whyNot; }
    const QString& name() const { return m_name; }

    // The environment of a program shown on this display through Qt's X platform.
    QProcessEnvironment environment() const;

    // Runs an X tool (xdotool, xprop) on this display: its standard output, trimmed; nothing when
    // it failed.
    QString run(const QString& tool, const QStringList& arguments) const;

    // The first shown window whose title matches the regular expression, once it is there; 0 when
    // none came within `timeoutMs`.
    qulonglong waitForWindow(const QString& titlePattern, int timeoutMs = 20000) const;
    // Whether no shown window's title matches, once the last has gone within `timeoutMs`.
    bool waitUntilGone(const QString& titlePattern, int timeoutMs = 20000) const;
    // The window manager's client windows, bottom to top.
    QList<qulonglong> stackingOrder() const;
    // The window a window is transient for; 0 when none.
    qulonglong transientFor(qulonglong window) const;

private:
    bool startServer();
    bool startWindowManager();

    QProcess m_server;
    QProcess m_windowManager;
    QString m_name;
    QString m_whyNot;
};

} // namespace tarnbeck::test
