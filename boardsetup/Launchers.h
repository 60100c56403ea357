#pragma once

#include <QString>
#include <QStringList>

namespace tarnbeck::Launchers {

// The name of the suite's icon in the desktop's icon theme.
inline const QString IconName = QStringLiteral("tarnbeck");

// Desktop launchers for one office folder: the receptionist's board and the individual program,
// each started in that folder, in the user's applications folder ($XDG_DATA_HOME/applications,
// else ~/.local/share/applications). Returns the files written; throws on a failure.
QStringList writeDesktopLaunchers(const QString& officeFolder, const QString& programFolder);

// The entry that runs the reminder in that folder at log-on, in the user's autostart folder
// ($XDG_CONFIG_HOME/autostart, else ~/.config/autostart). Returns the file written.
QString writeAutostartEntry(const QString& officeFolder, const QString& programFolder);

// Removes the launchers and the log-on entry written for that office folder; returns the files removed.
QStringList removeLaunchers(const QString& officeFolder);

// The Exec line that starts the program at `program` without arguments.
QString execLine(const QString& program);

// A path as a desktop entry's Exec line takes it: between double quotes, with ", `, $ and \ escaped.
QString quotedForExec(const QString& path);

// Where a program of the suite lies: beside this one, in its own folder of a build tree, or on the PATH.
QString programPath(const QString& programFolder, const QString& program);

} // namespace tarnbeck::Launchers
