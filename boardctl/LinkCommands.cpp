#include "boardctl/LinkCommands.h"

#include "boardctl/CtlPrompter.h"
#include "boardctl/TerminalQr.h"
#include "shared/Clock.h"
#include "shared/OfficeDesk.h"
#include "shared/WebLinks.h"

namespace tarnbeck::ctl {

namespace {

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
    if (request.revoke) {
        if (!WebLinks::revoke(desk.database, kind, request.person)) {
            context.err << "boardctl: " << whose(request) << " has no web link" << Qt::endl;
            return Failed;
        }
        context.out << "The web link of " << whose(request) << " is revoked." << Qt::endl;
        return Done;
    }
    if (!request.person.isEmpty() && !findPerson(context, desk, request.person)) {
        return Failed;
    }
    desk.roster.close();
    const QString secret = WebLinks::issue(desk.database, kind, request.person, context.clock.now());
    QString base = request.baseUrl;
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    // The secret rides in the fragment, which browsers never send: it stays out of every log.
    const QString link = base + QStringLiteral("/signin#") + secret;
    context.out << link << Qt::endl;
    if (request.qrCode) {
        context.out << terminalQrCode(link);
    }
    context.out.flush();
    return Done;
}

} // namespace tarnbeck::ctl
