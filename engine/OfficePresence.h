#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

namespace tarnbeck {

// A program that has an office folder open, as its presence file tells.
struct PresentProgram
{
    QString host;    // the computer's host name, for people to read
    QString machine; // the computer, by its machine id; empty in the files of older versions
    qint64 pid = 0;
    QString bootId;         // the computer's run in which the process started
    quint64 startTicks = 0; // when the process started (ProcessIdentity)
    QString exe;            // the program's file
    QString program;
    QString user;
    QDateTime lastBeat; // the file's time stamp, as the folder's file server keeps it
    bool lockSeen = false;

    // Whether the program may still run. One of this computer is looked up by its process: it runs
    // only while that process is the program the file names and started before the file was
    // written, so an id taken since by another process does not count. One of another computer (or
    // of an older version, which does not name its computer) is judged by its file's time stamp alone.
    bool mayRun() const;
};

// This program's presence in an office folder, and the watch that tells when its locks do not
// reach another computer that uses the folder.
//
// Each running program that opens an office's tables keeps a small file of its own in the folder,
// "<host>.<machine id>.<pid>.presence", which holds its computer, process, program and user. It
// holds an exclusive lock on the file and rewrites it every few seconds. A program that finds
// another's file rewritten recently but cannot see its lock knows that the two computers' locks do
// not reach each other, however each has mounted the folder: from then on it changes nothing in the
// folder (TableFile::stopChangesIn) and says why. "Recently" is judged by the folder's own clock,
// read off a file just written there, never by this computer's.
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

    // The presence that a table opened in `folder` keeps for as long as it is open, so that every
    // program that opens an office's tables takes part: shared by the program's tables there, and
    // none where the program keeps a presence of its own there (made at its start, it outlives them).
    static std::shared_ptr<OfficePresence> forTablesIn(const QString& folder);
    // Whether a file name is one of the presence files (or their clock files) that programs keep.
    static bool isPresenceFile(const QString& fileName);

    // The other programs whose presence files in `folder` are locked or recent. Recent is judged by
    // the time stamp of a file written in the folder now; `thisComputersNow` serves only where this
    // person may not make a file there.
    static QList<PresentProgram> programsIn(const QString& folder, const QDateTime& thisComputersNow);

    static constexpr int BeatMs = 5000;
    // How long a file counts as rewritten recently: its beat, with room for the attribute caches of
    // network file systems, which may show a time stamp a minute old.
    static constexpr qint64 FreshForSeconds = 65;

private:
    void makeFile();
    void writeFile();
    void lookAtOthers();

    QString m_folder;
    QString m_key; // the folder as every presence of this program names it
    QString m_program;
    QString m_path;
    int m_fd = -1;
    quint64 m_beats = 0;
    Notice m_notice;
    QString m_locksUnseenReason;
    QTimer m_timer;
};

} // namespace tarnbeck
