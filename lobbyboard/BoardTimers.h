#pragma once

#include <QTimer>

namespace tarnbeck {

// The three timers of the board: the refresh every 15 seconds, the posting 5 seconds after the
// last key, and the shutdown after six hours without a command.
class BoardTimers
{
public:
    BoardTimers();

    QTimer Timer1;
    QTimer Timer2;
    QTimer TimerShutDown;

    // A command that opens a window or changes data pauses the refresh and the shutdown timer and
    // resumes them when done; resuming restarts the six hours.
    void pause();
    void resume();
};

} // namespace tarnbeck
