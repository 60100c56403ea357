#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace tarnbeck {

struct FolderFileSystem;

// What the checks of an office folder say of how the folder is shared: its file system, whether
// its locks reach the other computers that use it, and which programs have it open (their
// presence files). Changes nothing.
namespace FolderShareCheck {

struct Finding
{
    enum class Kind
    {
        Ok,
        Note,
        Problem,
    };
    Kind kind;
    QString text;
};

// `thisComputersNow` judges the others' presence files only where this person may not make a
// file in the folder; elsewhere the folder's own clock does (OfficePresence::programsIn).
QList<Finding> findings(const QString& folder, const QDateTime& thisComputersNow);
// What is said of the file system alone.
QList<Finding> ofFileSystem(const FolderFileSystem& system);

} // namespace FolderShareCheck
} // namespace tarnbeck
