#pragma once

#include "engine/server/ServerWait.h"

namespace tarnbeck {

// How a program with windows waits for its database server: the windows go on being painted (and
// moved, uncovered, resized by the window system) under the hourglass, while typing, clicks, the
// program's timers and its sockets wait until the server has answered, so that nothing re-enters
// the engine in the middle of a request. Set for as long as it lives (the program application holds
// one); only the program's main thread waits this way.
class PaintedServerWait final : public ServerWait::Hook
{
public:
    PaintedServerWait();
    ~PaintedServerWait() override;
    PaintedServerWait(const PaintedServerWait&) = delete;
    PaintedServerWait& operator=(const PaintedServerWait&) = delete;

    void begins() override;
    void slice() override;
    void ends() override;

private:
    int m_cursors = 0; // hourglasses this hook put up and has not taken down
};

} // namespace tarnbeck
