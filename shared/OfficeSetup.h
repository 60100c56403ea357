#pragma once

#include <QString>
#include <QStringList>

namespace tarnbeck::OfficeSetup {

// Creates the four tables of a new office in `folder` with their index files, the nine event
// titles and the return times, after making the folder an office folder of `group` (empty: of
// the group it has), so that every member can use all of it. Refuses, touching nothing, when any
// of the tables already exists, when a file it would make is a symbolic link, or when the group
// cannot be given.
void createOffice(const QString& folder, const QString& group = QString());

// The return times of a new office: every half hour from 7:00 am to 6:30 pm, then a few words.
QStringList defaultReturnTimes();

} // namespace tarnbeck::OfficeSetup
