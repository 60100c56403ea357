/*
 * Shows the person's phone link in a dialog, as a QR code above a read-only copy of the address,
 * with a button that closes it. The constructor builds the whole layout once, and the dialog
 * deletes itself when it closes. The picture comes from the static codeImage, which encodes the
 * text with QrCode and paints each dark module as a square of pixels on a white field that
 * includes the quiet zone.
 */
#include "myboard/PhoneLinkWindow.h"

#include "myboard/PhoneLinkTexts.h"
#include "shared/QrCode.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarnbeck::my {

namespace {

// The light margin around the symbol, counted in modules, on each of the four sides.
constexpr int QuietZone = 4;
// Each module becomes a 6 by 6 pixel square on screen.
constexpr int ModulePixels = 6;

} // namespace

PhoneLinkWindow::PhoneLinkWindow(const QString& link, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPhoneLink"));
    setWindowTitle(PhoneLinkCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* explanation = new QLabel(PhoneLinkExplanation, this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    auto* code = new QLabel(this);
    code->setObjectName(QStringLiteral("imgCode"));
    code->setPixmap(QPixmap::fromImage(codeImage(link, ModulePixels)));
    code->setAlignment(Qt::AlignCenter);
    layout->addWidget(code);
    m_link = new QLineEdit(link, this);
    m_link->setObjectName(QStringLiteral("edtLink"));
    m_link->setReadOnly(true);
    // Shows the address from its start when it is wider than the box.
    m_link->setCursorPosition(0);
    layout->addWidget(m_link);
    auto* close = new QPushButton(PhoneLinkClose, this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignHCenter);
    // Keeps the dialog 40 pixels wider than the code picture, so the picture fits beside the
    // layout's margins.
    setMinimumWidth(code->sizeHint().width() + 40);
}

QString PhoneLinkWindow::link() const
{
    return m_link->text();
}

QImage PhoneLinkWindow::codeImage(const QString& text, int moduleSize)
{
    const QrCode code = QrCode::encode(text);
    // The side in pixels: a 25-module code at 6 pixels a module gives (25 + 2 × 4) × 6 = 198.
    const int side = (code.width() + 2 * QuietZone) * moduleSize;
    QImage image(side, side, QImage::Format_Mono);
    // Index 0 is black and index 1 white, so fill(1) below makes everything light and
    // setPixel(..., 0) paints a dark module.
    image.setColorCount(2);
    image.setColor(0, qRgb(0, 0, 0));
    image.setColor(1, qRgb(255, 255, 255));
    image.fill(1); // light, the quiet zone included
    for (int row = 0; row < code.width(); ++row) {
        for (int column = 0; column < code.width(); ++column) {
            if (!code.dark(row, column)) {
                continue;
            }
            for (int y = 0; y < moduleSize; ++y) {
                for (int x = 0; x < moduleSize; ++x) {
                    // Shifted by the quiet zone: module (0, 0) at 6 pixels a module starts at
                    // pixel (24, 24).
                    image.setPixel((column + QuietZone) * moduleSize + x, (row + QuietZone) * moduleSize + y, 0);
                }
            }
        }
    }
    return image;
}

} // namespace tarnbeck::my
