/*
 * Holds the fixed texts of the read-only board of everyone: its window class name and caption, the
 * menu labels, the hint boxes of the department views, the box for a broken names index and the
 * caption of the notes memo window.
 */
#pragma once

#include <QString>

// The texts of the individual user's read-only board of everybody, each in one place.
namespace tarnbeck::my::summary {

// Passed to WindowAnnouncer together with the caption when the board is first shown.
inline const QString WindowClass = QStringLiteral("TfrmSummary");
inline const QString Caption = QStringLiteral("  Summary");

// Menus.
inline const QString Exit1 = QStringLiteral("R&eturn");
// An ampersand marks the next letter as the menu's keyboard mnemonic, so T&op is reached with
// Alt+O.
inline const QString Top1 = QStringLiteral("  T&op");
inline const QString Bottom1 = QStringLiteral("   Bo&ttom");
inline const QString Views1 = QStringLiteral("   Views");
inline const QString WhosINonly1 = QStringLiteral("Show  IN only");
inline const QString WhosOUT1 = QStringLiteral("Show  OUT  only");
inline const QString ShowEveryone1 = QStringLiteral("Show  Everyone");
inline const QString ShowSelectedDeptOnly1 = QStringLiteral("Show A Selected Dept Only");
inline const QString ShowAllDepartments1 = QStringLiteral("Show All Departments !");
inline const QString GoToFirstName1 = QStringLiteral("Go To First Name");
inline const QString GoToLastName1 = QStringLiteral("Go To Last Name");

// Boxes.
inline const QString SelectedDeptHint = QStringLiteral(
    "To see everyone in a particular department:\r\r1. Simply double click on any department in the \"DEPT\" column "
    "!\r2. Double click in the \"DEPT\" column again to see everyone !\r\r(hint: make sure everyone has been assigned "
    "to a department)");
// Shown by the Show All Departments item, which itself changes no view; the double click in the
// DEPT column does that.
inline const QString AllDepartmentsHint =
    QStringLiteral("Double click again in the \"Department\" column to show everyone !");
// Shown when the index file exists but the view cannot be opened on it; the board then opens in
// stored order.
inline const QString NamesIndexBroken =
    QStringLiteral("The index file  \"Namesidx.ind\"  is missing or has become corrupt!");

// The memo window of the notes column, captioned with the field's label.
inline const QString NotesCaption = QStringLiteral("Comments");

} // namespace tarnbeck::my::summary
