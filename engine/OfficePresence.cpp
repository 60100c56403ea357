#include "engine/OfficePresence.h"

#include "engine/FolderFileSystem.h"
#include "engine/FolderFiles.h"
#include "engine/ServerOffice.h"
#include "engine/TableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tarnbeck {

namespace {

const QString Suffix = QStringLiteral(".presence");
// A file nobody has rewritten for this long is a left-over of a program that was killed.
constexpr qint64 LeftOverAfterSeconds = 3600;

QString userName()
{
    const passwd* entry = ::getpwuid(::geteuid());
    return entry != nullptr ? QString::fromLocal8Bit(entry->pw_name) : QString::number(::geteuid());
}

bool processRuns(qint64 pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Whether the program may still run: one of this computer that has ended leaves its file unlocked
// for a moment; one of another computer is judged by its file's time stamp alone.
bool mayRun(const PresentProgram& present)
{
    return present.host != QSysInfo::machineHostName() || processRuns(present.pid);
}

QDateTime modified(const struct stat& info)
{
    return QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec);
}

// One presence file as another program reads it: its contents, time stamp and whether its lock shows.
std::optional<PresentProgram> readPresence(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info
    {};
    char buffer[1024];
    const ssize_t size = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? ::pread(fd, buffer, sizeof buffer, 0) : -1;
    const bool locked = FolderFiles::lockedElsewhere(fd);
    // A program that ends removes its file and then lets its lock go: a file found unlocked that
    // is no longer in the folder was not left by a program that still runs.
    struct stat after
    {};
    const bool removed = ::fstat(fd, &after) != 0 || after.st_nlink == 0 || !FolderFiles::isNamedBy(fd, path);
    ::close(fd);
    if (size < 0 || (!locked && removed)) {
        return std::nullopt;
    }
    PresentProgram present;
    for (const QString& line : QString::fromUtf8(buffer, size).split(QLatin1Char('\n'))) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        const QString value = line.section(QLatin1Char('='), 1);
        if (key == QLatin1String("host")) {
            present.host = value;
        } else if (key == QLatin1String("pid")) {
            present.pid = value.toLongLong();
        } else if (key == QLatin1String("program")) {
            present.program = value;
        } else if (key == QLatin1String("user")) {
            present.user = value;
        }
    }
    present.lastBeat = modified(info);
    present.lockSeen = locked;
    return present;
}

QStringList presenceFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*") + Suffix}, QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

OfficePresence::OfficePresence(QString folder, QString program, bool keepWatching, Notice notice)
    : m_folder(std::move(folder)), m_program(std::move(program)), m_notice(std::move(notice))
{
    if (ServerOffice::isNamedIn(m_folder) || FolderFileSystem::ofFolder(m_folder).reach == LockReach::StaysHere) {
        return;
    }
    makeFile();
    // What is found at once is told by the tables themselves, which now open read-only.
    const Notice tellLater = std::exchange(m_notice, nullptr);
    lookAtOthers();
    m_notice = tellLater;
    if (keepWatching) {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { beat(); });
        m_timer.start(BeatMs);
    }
}

OfficePresence::~OfficePresence()
{
    if (m_fd < 0) {
        return;
    }
    if (FolderFiles::isNamedBy(m_fd, m_path)) {
        ::unlink(QFile::encodeName(m_path).constData()); // while the lock still holds, so nobody sees it unlocked
    }
    ::close(m_fd);
}

void OfficePresence::makeFile()
{
    const QString name = QStringLiteral("%1.%2").arg(QSysInfo::machineHostName()).arg(::getpid()) + Suffix;
    m_path = QDir(m_folder).filePath(name);
    // Made under another name and locked before it is named: nobody finds it without its lock.
    const QString work = m_path + QStringLiteral(".new");
    const QByteArray workName = QFile::encodeName(work);
    ::unlink(workName.constData());
    const int fd = FolderFiles::createNew(work);
    if (fd < 0) {
        return; // a person who may not make files here changes nothing, so there is nothing to watch for
    }
    if (!FolderFiles::lockWholeFile(fd, F_OFD_SETLK, F_WRLCK) ||
        ::rename(workName.constData(), QFile::encodeName(m_path)) != 0) {
        ::unlink(workName.constData());
        ::close(fd);
        return;
    }
    m_fd = fd;
    writeFile();
}

void OfficePresence::writeFile()
{
    ++m_beats;
    const QByteArray contents = QStringLiteral("host=%1\npid=%2\nprogram=%3\nuser=%4\nbeat=%5\n")
                                    .arg(QSysInfo::machineHostName())
                                    .arg(::getpid())
                                    .arg(m_program, userName())
                                    .arg(m_beats)
                                    .toUtf8();
    if (::pwrite(m_fd, contents.constData(), contents.size(), 0) == contents.size()) {
        (void)::ftruncate(m_fd, contents.size());
    }
}

void OfficePresence::beat()
{
    if (m_fd >= 0) {
        writeFile();
    }
    lookAtOthers();
}

void OfficePresence::lookAtOthers()
{
    if (!m_locksUnseenReason.isEmpty()) {
        return;
    }
    // The file server's clock, read off the file just written, judges the others' time stamps.
    struct stat own
    {};
    const QDateTime now = m_fd >= 0 && ::fstat(m_fd, &own) == 0 ? modified(own) : QDateTime::currentDateTime();
    const QString ownName = QFileInfo(m_path).fileName();
    for (const QString& name : presenceFiles(m_folder)) {
        if (name == ownName) {
            continue;
        }
        const QString path = QDir(m_folder).filePath(name);
        const std::optional<PresentProgram> other = readPresence(path);
        if (!other || other->lockSeen) {
            continue;
        }
        const qint64 age = other->lastBeat.secsTo(now);
        if (age > LeftOverAfterSeconds) {
            ::unlink(QFile::encodeName(path).constData());
            continue;
        }
        if (age > FreshForSeconds || !mayRun(*other)) {
            continue;
        }
        m_locksUnseenReason =
            QStringLiteral("The program %1 of %2 on the computer %3 has the office folder \"%4\" open, but this "
                           "computer cannot see its locks: the two computers reach the folder in ways that do not "
                           "pass locks between them, so a change made from here could damage the tables.")
                .arg(other->program.isEmpty() ? QStringLiteral("(unknown)") : other->program, other->user, other->host,
                     m_folder);
        TableFile::stopChangesIn(m_folder, m_locksUnseenReason);
        if (m_notice) {
            m_notice(m_locksUnseenReason);
        }
        return;
    }
}

QList<PresentProgram> OfficePresence::programsIn(const QString& folder, const QDateTime& now)
{
    QList<PresentProgram> programs;
    for (const QString& name : presenceFiles(folder)) {
        const std::optional<PresentProgram> present = readPresence(QDir(folder).filePath(name));
        const bool thisProgram = present && present->host == QSysInfo::machineHostName() && present->pid == ::getpid();
        if (present && !thisProgram &&
            (present->lockSeen || (present->lastBeat.secsTo(now) <= FreshForSeconds && mayRun(*present)))) {
            programs << *present;
        }
    }
    return programs;
}

} // namespace tarnbeck
