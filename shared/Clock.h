#pragma once

#include <QDate>
#include <QDateTime>

namespace tarnbeck {

// Where the programs read the time; tests set it.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
};

} // namespace tarnbeck
