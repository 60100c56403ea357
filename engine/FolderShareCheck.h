#pragma once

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

QList<Finding> findings(const QString& folder);
// What is said of the file system alone.
QList<Finding> ofFileSystem(const FolderFileSystem& system);

} // namespace FolderShareCheck
} // namespace tarnbeck
