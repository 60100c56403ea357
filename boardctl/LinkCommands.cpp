/*
 * Issues or revokes the web sign-in link of the lobby board or of one person, whom the command
 * names by display name. For a person, findPerson must succeed first, and the log-on name is then
 * read from the roster, because the link belongs to that log-on name. The roster is closed before
 * any link work. A new link's secret becomes a sign-in address, which is printed, followed by its
 * QR code when one is asked for.
 */
#include "boardctl/LinkCommands.h"

#include "boardctl/CtlPrompter.h"
#include "boardctl/TerminalQr.h"
#include "shared/BoardTables.h"
#include "shared/Clock.h"
#include "shared/OfficeDesk.h"
#include "shared/WebLinks.h"

namespace tarnbeck::ctl {

namespace {

// The subject of the messages: the quoted display name, or the lobby board when no person is
// given.
QString whose(const LinkRequest& request)
{
    return request.person.isEmpty() ? QStringLiteral("the lobby board")
                                    : QLatin1Char('"') + request.person + QLatin1Char('"');
}

} // namespace

int webLink(const CtlContext& context, const LinkRequest& request)
{
    CtlPrompter prompter(context.err, false);
    OfficeDesk desk(context.folder, prompter, context.clock);
    const WebLinks::Kind kind = request.person.isEmpty() ? WebLinks::Kind::Board : WebLinks::Kind::Person;
    // A person's link belongs to their log-on name; the command names them by their display name.
    QString logon;
    if (kind == WebLinks::Kind::Person) {
        if (!findPerson(context, desk, request.person)) {
            return Failed;
        }
        // Read from the roster's current row, the one findPerson has just succeeded on.
        logon = desk.roster.text(board::field::Logon);
        if (logon.isEmpty()) {
            context.err << "boardctl: " << WebLinks::noLogonName(request.person) << Qt::endl;
            return Failed;
        }
    }
    desk.roster.close();
    if (request.revoke) {
        // For the board kind the log-on name stays empty. False means there was no link of that
        // kind and log-on name to end.
        if (!WebLinks::revoke(desk.database, kind, logon)) {
            context.err << "boardctl: " << whose(request) << " has no web link" << Qt::endl;
            return Failed;
        }
        context.out << "The web link of " << whose(request) << " is revoked." << Qt::endl;
        return Done;
    }
    const QString secret = WebLinks::issue(desk.database, kind, logon, context.clock.now());
    const QString link = WebLinks::signInAddress(request.baseUrl, secret);
    context.out << link << Qt::endl;
    if (request.qrCode) {
        // terminalQrCode gives empty text when the link does not fit a QR code, so then only the
        // link is printed.
        context.out << terminalQrCode(link);
    }
    context.out.flush();
    return Done;
}

} // namespace tarnbeck::ctl
