#include "engine/FileNames.h"

#include "engine/server/ServerOffice.h"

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
    // A server that cannot be reached or does not let this person in is no answer: its reason goes to
    // the program, never a table "missing".
    const std::optional<ServerOffice> server = ServerOffice::of(folder);
    return server && server->holds(name);
}

QString withExtension(const QString& name, const QString& extension)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    return stem + QLatin1Char('.') + extension;
}

} // namespace tarnbeck::FileNames
