/*
 * show sets the wait cursor only when no override cursor exists; restoreNormal pops every override
 * on the stack.
 */
#include "widgets/BusyCursor.h"

#include <QApplication>
#include <QCursor>

namespace tarnbeck::BusyCursor {

void show()
{
    if (QApplication::overrideCursor() == nullptr) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
}

void restoreNormal()
{
    while (QApplication::overrideCursor() != nullptr) {
        QApplication::restoreOverrideCursor();
    }
}

} // namespace tarnbeck::BusyCursor
