#pragma once

#include <QString>
#include <memory>
#include <sys/types.h>
#include <vector>

class QProcess;

namespace tarnbeck::test {

// One throwaway Linux account.
struct Account
{
    QString name;
    uid_t uid = 0;
    gid_t gid = 0;             // its own group
    std::vector<gid_t> groups; // every group it belongs to
    QString home;
};

// Two throwaway Linux accounts, a and b, that share one group besides their own: several people of
// one office. They are made with useradd, so only when the tests run as root, and are removed again
// with their groups. Their names are unique to this test process, so parallel runs do not clash.
class TestAccounts
{
public:
    // Null when the accounts cannot be made (not root, no useradd); then `why` says why.
    static std::unique_ptr<TestAccounts> make(QString& why);
    ~TestAccounts();
    TestAccounts(const TestAccounts&) = delete;
    TestAccounts& operator=(const TestAccounts&) = delete;

    const Account& a() const { return m_a; }
    const Account& b() const { return m_b; }
    const QString& group() const { return m_group; }
    gid_t groupId() const { return m_groupId; }

    // A folder in the temporary folder that both accounts can reach but not write; removed at the end.
    const QString& base() const { return m_base; }
    // A folder in base() owned by `owner` (mode 0755): where that person makes an office folder.
    QString folderOf(const Account& owner, const QString& name) const;
    // A copy in base() of the program at `path`, which the build folder may keep out of their reach.
    QString program(const QString& path) const;

    // Makes `process` run as `account` with its groups, umask 022, a home and runtime folder of its own
    // and the offscreen platform, unattended; its working folder stays as the caller sets it.
    void runAs(QProcess& process, const Account& account) const;

private:
    TestAccounts() = default;
    bool addAccount(Account& account, const QString& name, QString& why);

    QString m_group;
    gid_t m_groupId = 0;
    Account m_a;
    Account m_b;
    QString m_base;
};

} // namespace tarnbeck::test
