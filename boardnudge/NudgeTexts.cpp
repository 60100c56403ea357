/*
 * Builds the reminder's two OK / Cancel questions: one names the person's current situation, and
 * one wraps a server error's own text. Both offer Cancel to stay checked out.
 */
#include "boardnudge/NudgeTexts.h"

namespace tarnbeck::nudge {

QString signedOutQuestion(const QString& situation)
{
    return QStringLiteral("You are currently signed out as '") + situation + QStringLiteral("'") + QStringLiteral(".") +
           QStringLiteral("\r\r") + QStringLiteral("- Click  \"OK\"  to have the Reminder check you back \"In\"") +
           QStringLiteral("\r") + QStringLiteral("- Click  \"Cancel\"  to remain checked out") + QStringLiteral("\r") +
           QString(31, QLatin1Char(' '));
}

QString serverAwayQuestion(const QString& reason)
{
    return reason + QStringLiteral("\r\r") + QStringLiteral("- Click  \"OK\"  to try again (once the server is back)") +
           QStringLiteral("\r") + QStringLiteral("- Click  \"Cancel\"  to remain checked out");
}

} // namespace tarnbeck::nudge
