#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimer>
#include <functional>

namespace tarnbeck {

// A program that has an office folder open, as its presence file tells.
struct PresentProgram
{
    QString host;
    qint64 pid = 0;
    QString program;
    QString user;
    QDateTime lastBeat; // the file's time stamp, as the folder's file server keeps it
    bool lockSeen = false;
};

// This program's presence in an office folder, and the watch that tells when its locks do not
// reach another computer that uses the folder.
//
// Each running program keeps a small file of its own in the folder, "<host>.<pid>.presence", which
// holds its computer, process, program and user. It holds an exclusive lock on the file and rewrites
// it every few seconds. A program that finds another's file rewritten recently but cannot see its
// lock knows that the two computers' locks do not reach each other, however each has mounted the
// folder: from then on it changes nothing in the folder (TableFile::stopChangesIn) and says why.
//
// No file is kept in a folder whose locks stay on this computer (those programs change nothing and
// must not stop the others), nor where this person may not make files, nor in the folder of an
// office whose tables a database server keeps (the server sees every program itself).
class OfficePresence
{
public:
    // What to do when locks are found not to reach: shown once, with the reason.
    using Notice = std::function<void(const QString& reason)>;

    // Makes the presence file and looks at the others' at once; `keepWatching` rewrites the file
    // and looks again every few seconds (for a program that runs for long). `notice` is called for
    // what is found later, not for what is found at once: the tables opened after this tell that.
    OfficePresence(QString folder, QString program, bool keepWatching, Notice notice = {});
    ~OfficePresence();
    OfficePresence(const OfficePresence&) = delete;
    OfficePresence& operator=(const OfficePresence&) = delete;

    // Why this program changes nothing in the folder; empty while the locks reach.
    const QString& locksUnseenReason() const { return m_locksUnseenReason; }

    // Rewrites the file and looks at the others' files (what the timer does).
    void beat();

    // The other programs whose presence files in `folder` are locked or recent, as of `now`.
    static QList<PresentProgram> programsIn(const QString& folder, const QDateTime& now);

    static constexpr int BeatMs = 5000;
    // How long a file counts as rewritten recently: its beat, with room for the attribute caches of
    // network file systems, which may show a time stamp a minute old.
    static constexpr qint64 FreshForSeconds = 65;

private:
    void makeFile();
    void writeFile();
    void lookAtOthers();

    QString m_folder;
    QString m_program;
    QString m_path;
    int m_fd = -1;
    quint64 m_beats = 0;
    Notice m_notice;
    QString m_locksUnseenReason;
    QTimer m_timer;
};

} // namespace tarnbeck
