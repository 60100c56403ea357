#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace tarnbeck {

class Prompter;
class Table;

namespace my {

// Who sits at the keyboard: the login key under which the person was identified (upper-cased,
// kept for the whole run) and the identified flag. Finding the person leaves the roster handle on
// their row; a person who cannot be found ends the program without anything written.
class UserIdentity
{
public:
    struct Services
    {
        Prompter& prompter;
        std::function<QString()> WinUserName; // the logged-on user's name ("" when it does not fit)
        std::optional<QString> loginArgument; // the command line's first argument, if any
        std::function<void(const QString&)> showName = [](const QString&) {}; // the name panel
        std::function<void()> restoreNormalCursor = [] {};
    };

    UserIdentity(Table& roster, Services services);

    // Places the roster handle on the person's row and shows their name. Before the person is
    // identified: the command-line login, then the log-on name; afterwards the login key. Then the
    // input box. Throws ProgramMustEnd after the not-found box.
    void FindTheUser();

    bool identified() const { return m_identified; }
    const QString& loginKey() const { return m_loginKey; }
    // Where the person's name is shown each time they are found.
    void setShowName(std::function<void(const QString&)> showName) { m_services.showName = std::move(showName); }
    // Cleared when the status window is made.
    void clearIdentified() { m_identified = false; }

private:
    // Moves the roster handle to the row whose Logon is exactly `login`; a blank login finds nobody.
    bool locate(const QString& login);
    void found(const QString& login);

    Table& m_roster;
    Services m_services;
    QString m_loginKey;
    bool m_identified = false;
};

} // namespace my
} // namespace tarnbeck
