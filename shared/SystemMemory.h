#pragma once

#include <QString>

namespace tarnbeck {

// The computer's physical memory as the about box shows it.
struct SystemMemory
{
    qint64 totalKilobytes = 0;
    int percentFree = 0; // of physical memory that programs can still have

    // Asks the system; zeros when it does not answer.
    static SystemMemory read();

    // "16,318,464 KB": thousands separated as the locale separates them, then " KB".
    QString totalText() const;
    // "37 % Free".
    QString freeText() const;
};

} // namespace tarnbeck
