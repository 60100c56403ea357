#pragma once

#include <QDialog>
#include <QImage>

class QLineEdit;

namespace tarnbeck::my {

// Shows a person their own phone link, as a QR code to scan and as an address to type: in their
// own window, never anywhere else. Closing the window forgets it.
class PhoneLinkWindow final : public QDialog
{
    Q_OBJECT
public:
    PhoneLinkWindow(const QString& link, QWidget* parent);

    QString link() const;
    // The QR code as drawn: dark modules black on white, with a quiet zone of four modules.
    static QImage codeImage(const QString& text, int moduleSize);

private:
    QLineEdit* m_link = nullptr;
};

} // namespace tarnbeck::my
