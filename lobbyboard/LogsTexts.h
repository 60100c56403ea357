/*
 * Holds the fixed texts of the history logs window as inline constants: its labels and prompts,
 * the date range steps, the empty and repair utilities, the spreadsheet export and the printed
 * report titles. Only the export message takes a value, and it is built in LogsTexts.cpp. Each \r
 * is a line break inside a message box.
 */
#pragma once

#include <QString>

// The texts of the history logs window, its export and the printed reports, each in one place.
namespace tarnbeck::lobby::logs {

inline const QString NamePrompt = QStringLiteral("To print an individual's report select a name >");
inline const QString SortList = QStringLiteral("     Sort List");
inline const QString FilterIsOn = QStringLiteral("Filter is on");
inline const QString ViewByDateRange = QStringLiteral("  View By Date Range");
inline const QString SelectStartingDate = QStringLiteral("1. Select STARTING Date:");
inline const QString SelectEndingDate = QStringLiteral("2. Select ENDING date:");

// The warning states an 8,000-entry limit and a 100-page report in its wording.
inline const QString TooManyEntries = QStringLiteral(
    "There are more than 8,000 entries in the log!  I  recommend emptying the table (click \"Empty Database\") every "
    "month!\r\r 1. This will help prevent program slow downs!\r 2. The report (if printed) would exceed 100 pages!");
inline const QString DateRangeSteps = QStringLiteral(
    "Please select the following:\r\r\r1. A  STARTING  date from the yellow date picker\r\r2. An  ENDING  date from "
    "the green date picker");
inline const QString StartAfterEnd =
    QStringLiteral("Your beginning date is later than your ending date ... operation cancelled!");
inline const QString NoReportData = QStringLiteral("There is no data for the report !");

// The first of two questions before emptying: EmptyConfirm follows, and then Emptied or
// EmptyFailed.
inline const QString EmptyQuestion = QStringLiteral(
    "Warning: this will erase ALL entries in the history log!  Are you sure you want to empty the database ?");
inline const QString EmptyConfirm = QStringLiteral("Click \"Yes\" to empty the database !");
inline const QString Emptied = QStringLiteral("The database was successfully emptied!");
inline const QString EmptyFailed = QStringLiteral(
    "An error occurred in the logs module while trying to empty the event logs !\r\rPlease try again later.  If error "
    "persists please make sure your computer person has given you full rights and permissions to ALL of the files in "
    "the in/out program folder !");

inline const QString RepairIntro =
    QStringLiteral("This utility will check for and remove records that have blank entries.");
inline const QString RepairDone = QStringLiteral("The utility completed successfully!");

// The save dialog's filter and the suffix it uses for an exported file.
inline const QString ExcelFilter = QStringLiteral("Excel files (*.xlsx)");
inline const QString ExcelSuffix = QStringLiteral("xlsx");
inline const QString UnableToCreate =
    QStringLiteral("Unable to create Excel file ...\r\rPlease make sure Excel file is not currently open or in use!");
QString exported(const QString& fileName);
// Shown when the database connection is lost in the logs window. The program then closes.
inline const QString MustReopen = QStringLiteral(
    "Your Tarnbeck program must be closed and reopened to re-establish connection.   Your program will now be "
    "closed!");

// The printed reports.
inline const QString QuickListTitle = QStringLiteral("Quick List Report");
// The titles of the two printed reports, the quick list coming from the board's own command.
inline const QString LogsReportTitle = QStringLiteral("Tarnbeck History Logs");
inline const QString ReportDate = QStringLiteral("Report Date:");

} // namespace tarnbeck::lobby::logs
