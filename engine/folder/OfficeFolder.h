#pragma once

#include <QString>
#include <QStringList>

namespace tarnbeck {

// An office folder that several people's programs share: it belongs to the office's group and
// carries the setgid bit and group write, so every file made there belongs to the group and stays
// readable and writable by it (see FolderFiles).
namespace OfficeFolder {

// Gives `folder` to `group` (empty: the group it has) with the setgid bit and group read, write and
// search. Throws, changing nothing, when the group is unknown; throws when it cannot be given.
void shareWithGroup(const QString& folder, const QString& group);

// Whether this computer knows a group of that name.
bool groupExists(const QString& group);

// Hands an office folder that already holds files to `group`: the folder as shareWithGroup makes
// it, and each file in it (symbolic links left alone) given to the group with group read and
// write. Returns the files changed; throws at the first that cannot be changed.
QStringList handToGroup(const QString& folder, const QString& group);

// What in `folder` the person running this could not read or write, one plain sentence each:
// the folder itself, then each file in it. Empty when everything is usable.
QStringList problemsForCurrentUser(const QString& folder);

} // namespace OfficeFolder

} // namespace tarnbeck
