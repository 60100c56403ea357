#pragma once

#include <QIcon>
#include <QString>

namespace tarnbeck {

// The suite's one application icon, at every size it is drawn in.
QIcon applicationIcon();

// Shows the running program as a program of the suite on the desktop: the application icon on
// every window, and the desktop file name (the program's name, which is also the window class
// that the launchers' StartupWMClass names) so that a taskbar groups its windows with the
// launcher. Call once the application object exists.
void showAsSuiteProgram(const QString& program);

} // namespace tarnbeck
