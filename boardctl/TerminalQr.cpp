/*
 * Draws a QR code as text, two rows of modules to a line of half-block characters. Light modules
 * are drawn and dark ones left blank, inside a quiet zone of QuietZone modules on every side.
 */
#include "boardctl/TerminalQr.h"

#include "shared/QrCode.h"

namespace tarnbeck::ctl {

namespace {

constexpr int QuietZone = 2;

} // namespace

QString terminalQrCode(const QString& text)
{
    const QrCode code = QrCode::encode(text);
    if (code.isEmpty()) {
        return {};
    }
    const int width = code.width();
    QString drawn;
    // The rows run from -QuietZone in steps of two, and dark is asked about coordinates in the
    // quiet zone too.
    for (int row = -QuietZone; row < width + QuietZone; row += 2) {
        for (int column = -QuietZone; column < width + QuietZone; ++column) {
            const bool topLight = !code.dark(row, column);
            // When the row count is odd, the last line has no bottom row, and its bottom half is
            // left blank. For example, width 21 gives 25 rows and 13 lines.
            const bool bottomLight = row + 1 < width + QuietZone && !code.dark(row + 1, column);
            // Both halves light give a full block (U+2588), only the top an upper half (U+2580),
            // and only the bottom a lower half (U+2584).
            drawn += topLight && bottomLight ? QChar(0x2588)
                     : topLight              ? QChar(0x2580)
                     : bottomLight           ? QChar(0x2584)
                                             : QLatin1Char(' ');
        }
        drawn += QLatin1Char('\n');
    }
    return drawn;
}

} // namespace tarnbeck::ctl
