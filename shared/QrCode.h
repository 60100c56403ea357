#pragma once

#include <QString>
#include <vector>

namespace tarnbeck {

// A text encoded as a QR code (8-bit mode, error correction level M): a square of modules, each
// dark or light, for any program to draw in its own way (blocks on a terminal, pixels in a window).
class QrCode
{
public:
    // An empty code (width 0) when the text does not fit a QR code.
    static QrCode encode(const QString& text);

    int width() const { return m_width; }
    bool isEmpty() const { return m_width == 0; }
    // Whether the module is dark; every module outside the square (the quiet zone) is light.
    bool dark(int row, int column) const;

private:
    int m_width = 0;
    std::vector<bool> m_modules;
};

} // namespace tarnbeck
