#pragma once

#include <QString>
#include <QStringList>

namespace tarnbeck::OfficeSetup {

// Creates the four tables of a new office in `folder` with their index files, the nine event
// titles and the return times. Refuses, touching nothing, when any of the tables already exists.
void createOffice(const QString& folder);

// The return times of a new office: every half hour from 7:00 am to 6:30 pm, then a few words.
QStringList defaultReturnTimes();

} // namespace tarnbeck::OfficeSetup
