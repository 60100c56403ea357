#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace tarnbeck {

// How the engine makes and rewrites files in an office folder that several people share. A new
// file gets read and write for everyone that the umask allows; in an office folder (one with the
// setgid bit and group write) always read and write for the group as well, so a file that one
// member's program makes stays usable by every other member. Nothing is ever made or written
// through a symbolic link: a link where such a file belongs is refused.
namespace FolderFiles {

// The mode of a new file in `folder`.
mode_t newFileMode(const QString& folder);

// Whether `folder` is an office folder for a group: setgid and group-writable.
bool isGroupFolder(const QString& folder);

// Throws when `path` is a symbolic link (the message names the file and its folder).
void refuseLink(const QString& path);

// Makes a new, empty file at `path` with the folder's mode, never replacing anything and never
// through a link. Returns the open descriptor (read-write), or -1 with errno set.
int createNew(const QString& path);

// Replaces the file at `path` as a whole with `contents`: other programs see either the old file
// or the new one. Throws when it cannot be written or `path` is a symbolic link.
void replace(const QString& path, const QByteArray& contents);

// Locks the whole file that `fd` is open on for that open file description: `command` is
// F_OFD_SETLK or F_OFD_SETLKW, `type` F_RDLCK or F_WRLCK. False with errno set when not taken.
bool lockWholeFile(int fd, int command, short type);

// Whether any other open file description, in this process or another, holds a lock on the file.
bool lockedElsewhere(int fd);

// Whether `fd` is still open on the file that `path` names (the same device and inode).
bool isNamedBy(int fd, const QString& path);

} // namespace FolderFiles

} // namespace tarnbeck
