/*
 * Log-on name helpers that follow plain ASCII rules, not locale rules, and the effective user's
 * name from the password database, limited to the 25-character buffer.
 */
#include "shared/LoginNames.h"

#include <pwd.h>
#include <unistd.h>

namespace tarnbeck::LoginNames {

QString upperCased(const QString& name)
{
    QString result = name;
    for (QChar& c : result) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
            // Only a to z shift. Accented letters and other scripts stay as they are.
            c = QChar(c.unicode() - 'a' + 'A');
        }
    }
    return result;
}

QString trimmed(const QString& name)
{
    // Any code unit at or below 0x20 counts, so tabs, line ends and NUL are trimmed too.
    auto blankOrControl = [](QChar c) { return c.unicode() <= 0x20; };
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && blankOrControl(name.at(start))) {
        ++start;
    }
    while (end > start && blankOrControl(name.at(end - 1))) {
        --end;
    }
    return name.mid(start, end - start);
}

QString loggedOnUserName()
{
    // The effective user id is looked up, so a set-user-id run sees the file owner's name.
    const passwd* user = ::getpwuid(::geteuid());
    if (user == nullptr || user->pw_name == nullptr) {
        return {};
    }
    return fittingUserName(QString::fromLocal8Bit(user->pw_name));
}

QString fittingUserName(const QString& name)
{
    // 24 characters fit. 25 or more give an empty name.
    return name.size() >= UserNameBufferSize ? QString() : name;
}

} // namespace tarnbeck::LoginNames
