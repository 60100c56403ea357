#pragma once

#include "reports/BandedReport.h"

#include <QDate>

namespace tarnbeck {

class Table;

// The two printed reports of the board, as descriptions for the banded report layer. Each reads
// its rows from the handle while it is printed, so the handle must stay open until the preview
// closes.
namespace BoardReports {

// TfrmQuickList: one line per person of the roster handle, in its order, landscape.
BandedReport quickList(Table& roster, const QDate& today);
// The small picture beside the titles of the board's printed pages: a board of names, some in and
// some out.
QImage boardPicture();
// TfrmLogsReport: the history rows that the log handle lets through, in its order, portrait.
BandedReport historyLogs(Table& log, const QDate& today);

} // namespace BoardReports

} // namespace tarnbeck
