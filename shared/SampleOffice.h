#pragma once

#include <QDateTime>
#include <QString>

namespace tarnbeck::SampleOffice {

// Fills a new office (made by OfficeSetup::createOffice) with about ten people in several
// departments, some in and some out, and a few weeks of history ending at `now`.
void addSamplePeople(const QString& folder, const QDateTime& now);

// A few lines that say who is in the office folder and how long its history is.
QString describe(const QString& folder);

} // namespace tarnbeck::SampleOffice
