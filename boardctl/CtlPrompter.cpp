#include "boardctl/CtlPrompter.h"

#include "shared/StatusChangeProfile.h"

namespace tarnbeck::ctl {

void CtlPrompter::report(const QString& text)
{
    // The warning that the log grows long reports no failure: the change was made.
    if (text != logTooLongWarning()) {
        m_failed = true;
    }
    QString line = text.simplified(); // a box's line breaks become blanks
    m_errors << line << Qt::endl;
}

} // namespace tarnbeck::ctl
