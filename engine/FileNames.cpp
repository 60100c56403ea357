#include "engine/FileNames.h"

#include "engine/EngineError.h"
#include "engine/ServerOffice.h"

#include <QDir>
#include <QFileInfo>

namespace tarnbeck::FileNames {

QString resolve(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    QString exact = dir.filePath(name);
    if (QFileInfo::exists(exact)) {
        return exact;
    }
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            return dir.filePath(entry);
        }
    }
    return exact;
}

bool exists(const QString& folder, const QString& name)
{
    if (QFileInfo::exists(resolve(folder, name))) {
        return true;
    }
    // The tables and named indexes of an office kept by a database server count as its files.
    if (!ServerOffice::isNamedIn(folder)) {
        return false;
    }
    try {
        const std::optional<ServerOffice> server = ServerOffice::of(folder);
        return server && server->holds(name);
    } catch (const EngineError&) {
        return false; // the programs learn why when they open a table
    }
}

QString withExtension(const QString& name, const QString& extension)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    return stem + QLatin1Char('.') + extension;
}

} // namespace tarnbeck::FileNames
