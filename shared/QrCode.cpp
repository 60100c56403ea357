/*
 * Encodes text into a QR code module grid with libqrencode and answers whether a given module is
 * dark, treating everything outside the grid as light.
 */
#include "shared/QrCode.h"

#include <memory>
#include <qrencode.h>

namespace tarnbeck {

namespace {

struct QrCodeFree
{
    void operator()(QRcode* code) const { QRcode_free(code); }
};

} // namespace

QrCode QrCode::encode(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const std::unique_ptr<QRcode, QrCodeFree> code(
        QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
    QrCode encoded;
    if (!code) {
        return encoded;
    }
    encoded.m_width = code->width;
    const std::size_t count = std::size_t(code->width) * std::size_t(code->width);
    encoded.m_modules.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Bit 0 of each byte the library returns marks a dark module; the other bits are dropped.
        // Modules are stored row by row.
        encoded.m_modules.push_back((code->data[i] & 1) != 0);
    }
    return encoded;
}

bool QrCode::dark(int row, int column) const
{
    return row >= 0 && column >= 0 && row < m_width && column < m_width &&
           m_modules[std::size_t(row) * std::size_t(m_width) + std::size_t(column)];
}

} // namespace tarnbeck
