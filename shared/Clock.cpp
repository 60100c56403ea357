/*
 * The real clock: the local time of the system, read through Qt.
 */
#include "shared/Clock.h"

namespace tarnbeck {

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

} // namespace tarnbeck
