#include "boardctl/CtlPrompter.h"

#include "shared/BoardTexts.h"
#include "shared/StatusChangeProfile.h"

namespace tarnbeck::ctl {

namespace {

// A box of the board's status changes as this program says it: the board's advice names its own
// menus and the maker's repair download, which mean nothing on a command line.
QString asCommandLine(const QString& text)
{
    if (text == logTooLongWarning()) {
        return QStringLiteral(
                   "warning: the history log holds more than %1 rows, which slows the boards down; "
                   "\"boardctl export\" keeps a copy, and the receptionist's History Logs window empties it.")
            .arg(LogRowWarningLimit);
    }
    if (text == board::repairAdvice()) {
        return QStringLiteral("\"boardctl check\" tells what is wrong with the office folder.");
    }
    return text.simplified(); // a box's line breaks become blanks
}

} // namespace

void CtlPrompter::report(const QString& text)
{
    // The warning that the log grows long reports no failure: the change was made.
    if (text != logTooLongWarning()) {
        m_failed = true;
    }
    m_errors << "boardctl: " << asCommandLine(text) << Qt::endl;
}

} // namespace tarnbeck::ctl
