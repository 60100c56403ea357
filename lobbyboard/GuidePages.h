#pragma once

#include "reports/BandedReport.h"

#include <QDateTime>

// The two printable guide pages of the receptionist's board, as descriptions for the banded
// report layer: previewed, printed or saved as PDF like the reports.
namespace tarnbeck::GuidePages {

// "How To": moving the office folder or the programs to another place or server.
BandedReport howTo(const QDateTime& printed);
// "Fix My Program": what causes trouble, and where the repair and update page is.
BandedReport fixMyProgram();

} // namespace tarnbeck::GuidePages
