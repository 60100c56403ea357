#pragma once

#include <QString>

namespace tarnbeck {

// File names in a folder matched without regard to case, as the programs name them bare.
namespace FileNames {

// The path of the file in `folder` whose name equals `name` ignoring case; when there is
// none, the path that `name` itself would have.
QString resolve(const QString& folder, const QString& name);

// A table or named index of a server office (ServerOffice) counts as a file of its folder. Throws
// the server's reason when it cannot be asked (not reached, or this person not let in).
bool exists(const QString& folder, const QString& name);

// The name with its last extension replaced: ("InOut.dat", "net") gives "InOut.net".
QString withExtension(const QString& name, const QString& extension);

} // namespace FileNames

} // namespace tarnbeck
