/*
 * Emits mouseUp when a press made on the button is released inside its rectangle, only after the
 * base class has handled that release as usual.
 */
#include "myboard/MouseUpRadioButton.h"

#include <QMouseEvent>

namespace tarnbeck::my {

void MouseUpRadioButton::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    QRadioButton::mousePressEvent(event);
    event->accept(); // the release of any button comes back here
}

void MouseUpRadioButton::mouseReleaseEvent(QMouseEvent* event)
{
    QRadioButton::mouseReleaseEvent(event);
    if (m_pressed && rect().contains(event->position().toPoint())) {
        m_pressed = false;
        emit mouseUp();
    }
    m_pressed = false;
}

} // namespace tarnbeck::my
