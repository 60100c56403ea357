#pragma once

#include <QString>
#include <optional>

namespace tarnbeck {

// The address of the office's web board, as people's phones reach it: written once by the
// administrator ("boardsetup --web-address URL FOLDER") into a small file of the office folder (on
// a server office, the folder that holds the server file), read by the programs that hand out links.
namespace WebAddress {

inline const QString FileName = QStringLiteral("WebAddress.txt");

// Why `text` is no address of a web board; empty when it is one: an absolute http or https address
// with a host, with neither a user name nor a password, a query or a fragment.
QString mistakeIn(const QString& text);

// The address set for the office in `folder`; nothing when none is set (or the file holds no
// valid address).
std::optional<QString> read(const QString& folder);

// Sets the office's address (one that mistakeIn accepts), replacing the one before. Throws an
// engine error when the file cannot be written.
void write(const QString& folder, const QString& address);

} // namespace WebAddress
} // namespace tarnbeck
