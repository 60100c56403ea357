/*
 * Holds the three board timers with their intervals in milliseconds; pause and resume never touch
 * Timer2, so callers start and stop it themselves.
 */
#include "lobbyboard/BoardTimers.h"

namespace tarnbeck {

BoardTimers::BoardTimers()
{
    Timer1.setInterval(15'000);
    Timer2.setInterval(5'000);
    TimerShutDown.setInterval(21'600'000);
}

void BoardTimers::pause()
{
    Timer1.stop();
    TimerShutDown.stop();
}

void BoardTimers::resume()
{
    Timer1.start();
    TimerShutDown.start();
}

} // namespace tarnbeck
