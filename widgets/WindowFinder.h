#pragma once

#include <QString>

namespace tarnbeck {

// Finds a program's window, by class and caption, shown by another copy on this user's session.
class WindowFinder
{
public:
    virtual ~WindowFinder() = default;
    virtual bool isShown(const QString& windowClass, const QString& caption) = 0;
    // Asks the window's program to bring it to the front; false when it is not there.
    virtual bool bringToFront(const QString& windowClass, const QString& caption) = 0;
};

// The real finder: each announced window holds a lock on a file in the user's runtime folder named
// after its class and caption, and listens on a local socket beside it (see WindowAnnouncer). The
// lock says that the window is there, whatever callers do to the socket; the socket brings it to
// the front.
class LocalWindowFinder final : public WindowFinder
{
public:
    bool isShown(const QString& windowClass, const QString& caption) override;
    bool bringToFront(const QString& windowClass, const QString& caption) override;

    // The socket path of a (class, caption) pair. Throws when the runtime folder is refused.
    static QString socketPath(const QString& windowClass, const QString& caption);
    // The lock file beside that socket.
    static QString lockPath(const QString& windowClass, const QString& caption);

    // This user's runtime folder: $XDG_RUNTIME_DIR, else "tarnbeck-runtime-<uid>" in the temporary
    // folder, made when missing. Throws, with the sentence to show, when the folder is not a folder
    // of this user's that nobody else may enter: another person could stand in for a running copy.
    static QString runtimeFolder();
};

} // namespace tarnbeck
