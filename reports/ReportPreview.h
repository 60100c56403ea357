#pragma once

class QWidget;

namespace tarnbeck {

class BandedReport;

// Qt's print preview window on a report: the user looks at its pages, prints them or saves them
// as PDF. Returns when the window is closed.
void previewReport(const BandedReport& report, QWidget* parent);

} // namespace tarnbeck
