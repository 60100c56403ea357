#pragma once

#include <QRadioButton>

namespace tarnbeck::my {

// A radio button that reports the release of any mouse button pressed on it; a selection made with
// the keyboard reports nothing.
class MouseUpRadioButton final : public QRadioButton
{
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;

signals:
    void mouseUp();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

} // namespace tarnbeck::my
