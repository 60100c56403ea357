/*
 * Identifies the person at the keyboard by moving the roster handle to a row whose Logon matches a
 * candidate name, then showing that row's name. FindTheUser tries the command-line login and then
 * the log-on name while nobody is identified, or the kept login key once someone is. It then
 * offers the input box. Each success goes through found, which keeps the key and sets the
 * identified flag.
 */
#include "myboard/UserIdentity.h"

#include "engine/Table.h"
#include "myboard/MyTexts.h"
#include "shared/BoardTables.h"
#include "shared/LoginNames.h"
#include "shared/ProgramMustEnd.h"
#include "shared/Prompter.h"

namespace tarnbeck::my {

using namespace board;

UserIdentity::UserIdentity(Table& roster, Services services) : m_roster(roster), m_services(std::move(services)) {}

bool UserIdentity::locate(const QString& login)
{
    // A login that trims to nothing is refused before the roster is asked, so a blank key never
    // matches a row.
    return !LoginNames::trimmed(login).isEmpty() && m_roster.locate(field::Logon, login);
}

void UserIdentity::found(const QString& login)
{
    m_loginKey = login;
    m_identified = true;
    m_services.showName(m_roster.text(field::EmpName));
}

void UserIdentity::FindTheUser()
{
    if (!m_identified) {
        if (m_services.loginArgument) {
            const QString argument = LoginNames::upperCased(*m_services.loginArgument);
            if (locate(argument)) {
                m_services.restoreNormalCursor();
                found(argument);
                return;
            }
        }
        // Reached when there is no login argument or it matched nobody; this key is also the input
        // box's default answer.
        m_loginKey = LoginNames::upperCased(m_services.WinUserName());
    }
    if (locate(LoginNames::trimmed(m_loginKey))) {
        found(m_loginKey);
        return;
    }
    m_services.restoreNormalCursor();
    const QString asked = m_loginKey;
    const QString answer =
        LoginNames::upperCased(m_services.prompter.askText(UserNameCaption, UserNamePrompt, asked).value_or(asked));
    if (locate(answer)) {
        m_services.restoreNormalCursor();
        found(answer);
        return;
    }
    // The message names the key that was offered in the box, not the answer typed into it.
    m_services.prompter.information(cannotFind(LoginNames::trimmed(asked)));
    throw ProgramMustEnd{};
}

} // namespace tarnbeck::my
