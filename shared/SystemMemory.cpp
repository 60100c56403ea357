#include "shared/SystemMemory.h"

#include <QFile>
#include <QLocale>
#include <algorithm>
#include <optional>
#include <sys/sysinfo.h>

namespace tarnbeck {

namespace {

// The kernel's estimate of the memory that programs can still have, the caches it would give up
// included ("MemAvailable" of /proc/meminfo); none where the kernel does not give it.
std::optional<qint64> availableKilobytes()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    for (QByteArray line = meminfo.readLine(); !line.isEmpty(); line = meminfo.readLine()) {
        if (line.startsWith("MemAvailable:")) {
            bool number = false;
            const qint64 kilobytes = line.mid(13).trimmed().split(' ').value(0).toLongLong(&number);
            return number ? std::optional<qint64>(kilobytes) : std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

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
    const qint64 available =
        availableKilobytes().value_or(qint64(info.freeram + info.bufferram) * unit / 1024); // older kernels
    const qint64 inUse = std::max<qint64>(memory.totalKilobytes - available, 0);
    memory.percentFree = 100 - int(inUse * 100 / memory.totalKilobytes);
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
