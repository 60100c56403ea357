/*
 * Makes two throwaway Linux accounts sharing one extra group, for tests that run programs as
 * several people, and undoes it all again. make() requires root, makes a /tmp base folder, adds
 * the group with groupadd and reads its id, then calls addAccount for each account. addAccount
 * runs useradd, reads the new ids and groups, and makes a home and a run folder. Each step records
 * what it made before the next one can fail, so the destructor removes just what exists when
 * make() gives up and drops its object. runAs then switches a child process to one account between
 * fork and exec.
 */
#include "support/TestAccounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnbeck::test {

namespace {

// Runs an account tool; the tools refuse while another one holds /etc/passwd, so it tries again.
bool runTool(const QString& tool, const QStringList& arguments, QString& why)
{
    // With folders given, findExecutable looks only in these three, not in PATH.
    const QString program = QStandardPaths::findExecutable(tool, {"/usr/sbin", "/sbin", "/usr/bin"});
    if (program.isEmpty()) {
        why = tool + QStringLiteral(" is not installed");
        return false;
    }
    // At most 50 tries, each waiting up to 30 s for the tool and then 100 to 299 ms before the
    // next.
    for (int attempt = 0; attempt < 50; ++attempt) {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(30000);
        // Success needs both a normal exit and exit code 0; a crash or a timeout counts as
        // failure.
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
            return true;
        }
        // Overwritten on every try, so after the last try it holds the last failure.
        why = tool + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
              QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        // exit code 10: cannot lock the account files (another test is changing them)
        if (process.exitCode() != 10 && !why.contains(QStringLiteral("lock"))) {
            // Any failure that is not about the lock ends at once; only lock failures are tried
            // again.
            return false;
        }
        // The random part keeps parallel test processes that retry from staying in step.
        QThread::msleep(100 + QRandomGenerator::global()->bounded(200));
    }
    return false;
}

bool makeFolder(const QString& path, uid_t owner, gid_t group, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    // mkdir's mode is reduced by the umask, so chmod sets the exact mode after chown.
    return ::mkdir(name.constData(), mode) == 0 && ::chown(name.constData(), owner, group) == 0 &&
           ::chmod(name.constData(), mode) == 0;
}

} // namespace

std::unique_ptr<TestAccounts> TestAccounts::make(QString& why)
{
    if (::geteuid() != 0) {
        why = QStringLiteral("tests with several Linux accounts run only as root (as CI runs them)");
        return nullptr;
    }
    std::unique_ptr<TestAccounts> accounts(new TestAccounts());
    // "tbk", the process id and four hex digits: pid 4321 with 0x00af gives tbk432100af, whose
    // group is tbk432100afs and whose accounts are tbk432100afa and tbk432100afb.
    const QString stem = QStringLiteral("tbk%1%2")
                             .arg(::getpid())
                             .arg(QRandomGenerator::global()->bounded(0x10000), 4, 16, QLatin1Char('0'));
    // mkdtemp fills in the X's in place and makes the folder 0700; 0755 lets both accounts enter
    // it without writing.
    char base[] = "/tmp/tarnbeck-users-XXXXXX";
    if (::mkdtemp(base) == nullptr || ::chmod(base, 0755) != 0) {
        why = QStringLiteral("cannot make a folder under /tmp");
        return nullptr;
    }
    accounts->m_base = QString::fromLocal8Bit(base);
    accounts->m_group = stem + QStringLiteral("s");
    if (!runTool(QStringLiteral("groupadd"), {accounts->m_group}, why)) {
        // Cleared so the destructor does not groupdel a group that was never made.
        accounts->m_group.clear();
        return nullptr;
    }
    const struct group* shared = ::getgrnam(accounts->m_group.toLocal8Bit().constData());
    if (shared == nullptr) {
        why = QStringLiteral("the new group cannot be found");
        // The group name stays set, so the destructor still removes the group.
        return nullptr;
    }
    accounts->m_groupId = shared->gr_gid;
    // If b fails, the returned null drops the object and its destructor removes a, the group and
    // the folder.
    if (!accounts->addAccount(accounts->m_a, stem + QStringLiteral("a"), why) ||
        !accounts->addAccount(accounts->m_b, stem + QStringLiteral("b"), why)) {
        return nullptr;
    }
    return accounts;
}

bool TestAccounts::addAccount(Account& account, const QString& name, QString& why)
{
    const QString home = QDir(m_base).filePath(QStringLiteral("home-") + name);
    // No home is created here because makeFolder makes it below with exact modes. --user-group
    // gives each account its own group, --groups adds the shared one, and nologin keeps the
    // accounts from logging in.
    if (!runTool(QStringLiteral("useradd"),
                 {"--no-create-home", "--user-group", "--groups", m_group, "--home-dir", home, "--shell",
                  "/usr/sbin/nologin", name},
                 why)) {
        return false;
    }
    // Set as soon as useradd succeeds, so the destructor deletes the account even if a later step
    // fails.
    account.name = name;
    const passwd* entry = ::getpwnam(name.toLocal8Bit().constData());
    if (entry == nullptr) {
        why = QStringLiteral("the new account cannot be found");
        return false;
    }
    account.uid = entry->pw_uid;
    account.gid = entry->pw_gid;
    // Room for 32 groups; getgrouplist returns -1 when the account has more, and that ends here as
    // a failure.
    int count = 32;
    account.groups.resize(count);
    if (::getgrouplist(entry->pw_name, entry->pw_gid, account.groups.data(), &count) < 0) {
        why = QStringLiteral("the groups of the new account cannot be read");
        return false;
    }
    // Shrunk to the number actually filled in.
    account.groups.resize(count);
    account.home = home;
    // Both folders are 0700 and owned by the account; run becomes its XDG_RUNTIME_DIR in runAs.
    if (!makeFolder(home, account.uid, account.gid, 0700) ||
        !makeFolder(QDir(home).filePath(QStringLiteral("run")), account.uid, account.gid, 0700)) {
        why = QStringLiteral("cannot make the home folder of the new account");
        return false;
    }
    return true;
}

TestAccounts::~TestAccounts()
{
    QString ignored;
    // The reverse of make(): accounts, then the shared group, then the folder. Failures are
    // ignored.
    for (const Account* account : {&m_a, &m_b}) {
        if (!account->name.isEmpty()) {
            runTool(QStringLiteral("userdel"), {account->name}, ignored);
        }
    }
    if (!m_group.isEmpty()) {
        runTool(QStringLiteral("groupdel"), {m_group}, ignored);
    }
    if (!m_base.isEmpty()) {
        // Also removes the homes and the program copies in bin.
        QDir(m_base).removeRecursively();
    }
}

QString TestAccounts::folderOf(const Account& owner, const QString& name) const
{
    const QString path = QDir(m_base).filePath(name);
    // Made on the first call only; later calls return the same path, and makeFolder's result is
    // not checked.
    if (!QFileInfo::exists(path)) {
        makeFolder(path, owner.uid, owner.gid, 0755);
    }
    return path;
}

QString TestAccounts::program(const QString& path) const
{
    const QString bin = QDir(m_base).filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString copy = QDir(bin).filePath(QFileInfo(path).fileName());
    // An existing copy is reused, so the program is copied once per TestAccounts.
    if (!QFileInfo::exists(copy)) {
        QFile::copy(path, copy);
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }
    return copy;
}

void TestAccounts::runAs(QProcess& process, const Account& account) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These point into the caller's folders; without them the child falls back to defaults under
    // the HOME set below.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("HOME"), account.home);
    environment.insert(QStringLiteral("USER"), account.name);
    environment.insert(QStringLiteral("LOGNAME"), account.name);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QDir(account.home).filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TARNBECK_UNATTENDED"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    // Captured by value because the modifier runs later in the child, when `account` may be gone.
    const Account who = account;
    process.setChildProcessModifier([who] {
        ::umask(022);
        // setgroups and setgid must come while still root, since after setuid they would be
        // refused. Any failure exits with 126, so the program never runs under the caller's
        // identity.
        if (::setgroups(who.groups.size(), who.groups.data()) != 0 || ::setgid(who.gid) != 0 ||
            ::setuid(who.uid) != 0) {
            ::_exit(126);
        }
    });
}

} // namespace tarnbeck::test
