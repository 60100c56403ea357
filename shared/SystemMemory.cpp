#include "shared/SystemMemory.h"

#include <QLocale>
#include <sys/sysinfo.h>

namespace tarnbeck {

SystemMemory SystemMemory::read()
{
    struct sysinfo info
    {};
    if (sysinfo(&info) != 0 || info.totalram == 0) {
        return {};
    }
    const auto unit = qint64(info.mem_unit);
    SystemMemory memory;
    memory.totalKilobytes = qint64(info.totalram) * unit / 1024;
    const int percentInUse = int((info.totalram - info.freeram) * 100 / info.totalram);
    memory.percentFree = 100 - percentInUse;
    return memory;
}

QString SystemMemory::totalText() const
{
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions); // thousands separated even in the C locale
    return locale.toString(totalKilobytes) + QStringLiteral(" KB");
}

QString SystemMemory::freeText() const
{
    return QStringLiteral("%1 % Free").arg(percentFree);
}

} // namespace tarnbeck
