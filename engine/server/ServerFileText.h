#pragma once

#include <QByteArray>
#include <QString>

namespace tarnbeck::ServerFileText {

// The bytes of the file that names an office's server: a plain file of at most `limit` bytes,
// never a link (its target is neither read nor named) nor anything that could block the read, and
// without a NUL character. Throws why not.
QByteArray read(const QString& path, qint64 limit);

} // namespace tarnbeck::ServerFileText
