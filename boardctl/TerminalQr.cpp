#include "boardctl/TerminalQr.h"

#include <memory>
#include <qrencode.h>

namespace tarnbeck::ctl {

namespace {

constexpr int QuietZone = 2;

struct QrCodeFree
{
    void operator()(QRcode* code) const { QRcode_free(code); }
};

} // namespace

QString terminalQrCode(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const std::unique_ptr<QRcode, QrCodeFree> code(
        QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
    if (!code) {
        return {};
    }
    const int width = code->width;
    const auto dark = [&code, width](int row, int column) {
        return row >= 0 && column >= 0 && row < width && column < width &&
               (code->data[std::size_t(row) * std::size_t(width) + std::size_t(column)] & 1) != 0;
    };
    QString drawn;
    for (int row = -QuietZone; row < width + QuietZone; row += 2) {
        for (int column = -QuietZone; column < width + QuietZone; ++column) {
            const bool topLight = !dark(row, column);
            const bool bottomLight = row + 1 < width + QuietZone && !dark(row + 1, column);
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
