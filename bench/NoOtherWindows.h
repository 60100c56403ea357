#pragma once

#include "widgets/WindowFinder.h"

namespace tarnbeck::bench {

// The window finder of a benchmark's board: no other copy of any program runs.
class NoOtherWindows final : public WindowFinder
{
public:
    bool isShown(const QString&, const QString&) override { return false; }
    bool bringToFront(const QString&, const QString&) override { return false; }
};

} // namespace tarnbeck::bench
