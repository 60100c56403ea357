#pragma once

#include <QString>

namespace tarnbeck::LoginNames {

// Upper-casing of log-on names: only the letters a to z change.
QString upperCased(const QString& name);

// Trimming of log-on names: leading and trailing blanks and control characters go.
QString trimmed(const QString& name);

// The name of the user logged on, as the programs look people up by it. A name that does not fit
// the 25-character buffer (24 characters and the terminator) counts as no name: empty.
QString loggedOnUserName();

// A log-on name as the 25-character buffer reads it: a name that does not fit is empty.
QString fittingUserName(const QString& name);

inline constexpr int UserNameBufferSize = 25;

} // namespace tarnbeck::LoginNames
