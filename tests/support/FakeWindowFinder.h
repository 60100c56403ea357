#pragma once

#include "widgets/WindowFinder.h"

#include <QSet>
#include <QStringList>

namespace tarnbeck::test {

// Other programs' windows as the test sets them; records which were brought to the front.
class FakeWindowFinder final : public WindowFinder
{
public:
    QSet<QString> shown; // "class|caption"
    QStringList broughtToFront;

    void show(const QString& windowClass, const QString& caption) { shown.insert(windowClass + '|' + caption); }
    bool isShown(const QString& windowClass, const QString& caption) override
    {
        return shown.contains(windowClass + '|' + caption);
    }
    bool bringToFront(const QString& windowClass, const QString& caption) override
    {
        broughtToFront << windowClass + '|' + caption;
        return isShown(windowClass, caption);
    }
};

} // namespace tarnbeck::test
