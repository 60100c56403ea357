#include "engine/OfficePresence.h"

#include "engine/FolderFiles.h"
#include "engine/ProcessIdentity.h"
#include "engine/TableFile.h"
#include "engine/folder/FolderFileSystem.h"
#include "engine/server/ServerOffice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <fcntl.h>
#include <map>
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

QString keyOf(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(folder).absoluteFilePath() : canonical;
}

// How many presences this program keeps in each folder (by key), and the one its tables share.
std::map<QString, int>& keptIn()
{
    static std::map<QString, int> folders;
    return folders;
}

std::map<QString, std::weak_ptr<OfficePresence>>& sharedByTables()
{
    static std::map<QString, std::weak_ptr<OfficePresence>> folders;
    return folders;
}

QString programName()
{
    const QString name = QCoreApplication::instance() != nullptr ? QCoreApplication::applicationName() : QString();
    return name.isEmpty() ? QFileInfo(ProcessIdentity::self().exe).fileName() : name;
}

// The stem of this program's file names in a folder: "<host>.<machine id>.<pid>".
QString ownStem()
{
    return QStringLiteral("%1.%2.%3").arg(QSysInfo::machineHostName(), ProcessIdentity::machineId()).arg(::getpid());
}

QDateTime modified(const struct stat& info)
{
    return QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec);
}

// The folder's clock: the time stamp of a file made there now; nothing where none can be made.
std::optional<QDateTime> folderNow(const QString& folder)
{
    const QString path = QDir(folder).filePath(ownStem() + Suffix + QStringLiteral(".clock"));
    const QByteArray name = QFile::encodeName(path);
    ::unlink(name.constData());
    const int fd = FolderFiles::createNew(path);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info
    {};
    const bool read = ::fstat(fd, &info) == 0;
    ::close(fd);
    ::unlink(name.constData());
    return read ? std::optional<QDateTime>(modified(info)) : std::nullopt;
}

void readLine(PresentProgram& present, const QString& key, const QString& value)
{
    if (key == QLatin1String("host")) {
        present.host = value;
    } else if (key == QLatin1String("machine")) {
        present.machine = value;
    } else if (key == QLatin1String("pid")) {
        present.pid = value.toLongLong();
    } else if (key == QLatin1String("boot")) {
        present.bootId = value;
    } else if (key == QLatin1String("started")) {
        present.startTicks = value.toULongLong();
    } else if (key == QLatin1String("exe")) {
        present.exe = value;
    } else if (key == QLatin1String("program")) {
        present.program = value;
    } else if (key == QLatin1String("user")) {
        present.user = value;
    }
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
    char buffer[2048];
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
        readLine(present, line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    present.lastBeat = modified(info);
    present.lockSeen = locked;
    return present;
}

QStringList presenceFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*") + Suffix}, QDir::Files | QDir::Hidden | QDir::System);
}

bool isThisProgram(const PresentProgram& present)
{
    return present.machine == ProcessIdentity::machineId() && present.pid == ::getpid();
}

} // namespace

bool PresentProgram::mayRun() const
{
    if (machine != ProcessIdentity::machineId()) {
        return true;
    }
    if (!bootId.isEmpty() && bootId != ProcessIdentity::bootId()) {
        return false; // the computer has started again since
    }
    const std::optional<ProcessIdentity> process = ProcessIdentity::of(pid);
    if (!process) {
        return false;
    }
    if (!process->runs(exe)) {
        return false;
    }
    // Started before the file was written: at the start the file names, or, in a file without
    // one, before its time stamp (this computer's clock against the folder's, to the second).
    return startTicks != 0 ? process->startTicks == startTicks : process->startedAt() <= lastBeat.addSecs(1);
}

OfficePresence::OfficePresence(QString folder, QString program, bool keepWatching, Notice notice)
    : m_folder(std::move(folder)), m_key(keyOf(m_folder)), m_program(std::move(program)), m_notice(std::move(notice))
{
    ++keptIn()[m_key];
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
    if (--keptIn()[m_key] == 0) {
        keptIn().erase(m_key);
    }
    if (m_fd < 0) {
        return;
    }
    if (FolderFiles::isNamedBy(m_fd, m_path)) {
        ::unlink(QFile::encodeName(m_path).constData()); // while the lock still holds, so nobody sees it unlocked
    }
    ::close(m_fd);
}

bool OfficePresence::isPresenceFile(const QString& fileName)
{
    return fileName.endsWith(Suffix, Qt::CaseInsensitive) ||
           fileName.endsWith(Suffix + QStringLiteral(".clock"), Qt::CaseInsensitive);
}

std::shared_ptr<OfficePresence> OfficePresence::forTablesIn(const QString& folder)
{
    const QString key = keyOf(folder);
    std::weak_ptr<OfficePresence>& shared = sharedByTables()[key];
    if (std::shared_ptr<OfficePresence> presence = shared.lock()) {
        return presence;
    }
    if (keptIn().contains(key)) {
        return nullptr;
    }
    auto presence = std::make_shared<OfficePresence>(QFileInfo(folder).absoluteFilePath(), programName(), false);
    shared = presence;
    return presence;
}

void OfficePresence::makeFile()
{
    m_path = QDir(m_folder).filePath(ownStem() + Suffix);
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
    const ProcessIdentity process = ProcessIdentity::self();
    const QByteArray contents =
        QStringLiteral("host=%1\nmachine=%2\npid=%3\nboot=%4\nstarted=%5\nexe=%6\nprogram=%7\nuser=%8\nbeat=%9\n")
            .arg(QSysInfo::machineHostName(), ProcessIdentity::machineId())
            .arg(process.pid)
            .arg(ProcessIdentity::bootId())
            .arg(process.startTicks)
            .arg(process.exe, m_program, userName())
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
        if (!other || other->lockSeen || isThisProgram(*other)) {
            continue;
        }
        const qint64 age = other->lastBeat.secsTo(now);
        if (age > LeftOverAfterSeconds) {
            ::unlink(QFile::encodeName(path).constData());
            continue;
        }
        if (age > FreshForSeconds || !other->mayRun()) {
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

QList<PresentProgram> OfficePresence::programsIn(const QString& folder, const QDateTime& thisComputersNow)
{
    const QDateTime now = folderNow(folder).value_or(thisComputersNow);
    QList<PresentProgram> programs;
    for (const QString& name : presenceFiles(folder)) {
        const std::optional<PresentProgram> present = readPresence(QDir(folder).filePath(name));
        if (present && !isThisProgram(*present) &&
            (present->lockSeen || (present->lastBeat.secsTo(now) <= FreshForSeconds && present->mayRun()))) {
            programs << *present;
        }
    }
    return programs;
}

} // namespace tarnbeck
