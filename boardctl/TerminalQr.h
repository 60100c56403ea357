#pragma once

#include <QString>

namespace tarnbeck::ctl {

// A text as a QR code drawn with block characters, two rows of modules to a line, light modules
// (and the quiet zone around the code) as blocks, as on a dark terminal. Empty when the text does
// not fit a QR code.
QString terminalQrCode(const QString& text);

} // namespace tarnbeck::ctl
