#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace tarnbeck {

class Prompter;
class WindowFinder;

// A window that another running copy of a program shows, and what its presence means here.
struct RunningCopyWindow
{
    QString windowClass;
    QString caption;
    QStringList boxes;         // information boxes with OK, in this order
    bool bringToFront = false; // whether that copy is asked to bring this window to the front
};

// Looks for the windows in the order given. At the first one shown, its boxes are shown, its
// window is brought to the front when it says so, and the answer is true: the program must end.
bool anotherCopyRuns(Prompter& prompter, WindowFinder& finder, const QList<RunningCopyWindow>& windows);

// The texts of the folder tests, which name the program that makes them.
struct FolderCheckTexts
{
    QString repairRunning;
    QString namesIndexMissing;
    std::function<QString(const QString& fileName)> tableMissing;
    std::function<QString(const QString& folder)> notAnOfficeFolder;
};

// The tests of the office folder made before any table is opened, in this order: a repair under
// way (either set-aside table present; one box), a folder that holds none of an office's tables
// and its name index (not an office folder at all), the name index, the history log, the roster.
// Shows the hourglass first. A failed test shows its boxes, restores the normal cursor and answers
// false; no later test is made. Leaves the hourglass on when all pass. On a server office, a server
// that cannot be reached or does not let this person in is one error box with its reason.
bool passesFolderChecks(Prompter& prompter, const QString& folder, const FolderCheckTexts& texts);

} // namespace tarnbeck
