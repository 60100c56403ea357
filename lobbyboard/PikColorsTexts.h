/*
 * Holds the fixed texts of the screen colour chooser and of the command that opens it: its
 * warnings before opening, its save question and failure, and its row and button labels. Leading
 * spaces in the labels are part of the text.
 */
#pragma once

#include <QString>

// The texts of the screen colour chooser and of the command that opens it.
namespace tarnbeck::screencolors {

inline const QString WindowCaption = QStringLiteral(" Screen Color Selector");
// Highlight colour only shows on rows whose status is not "In", so the hint asks for some people
// to be out.
inline const QString CheckSomeoneOutFirst = QStringLiteral(
    "Before trying different screen colors please make sure several of the employees in the list are checked out of "
    "the office so that all of the colors (including the highlight color) will be viewable!");
inline const QString AddNamesFirst =
    QStringLiteral("Please add more employee names to the program before adjusting \rscreen colors!");
inline const QString SaveQuestion = QStringLiteral("Save your new program colors?");
inline const QString SaveFailed = QStringLiteral(
    "An error occurred .. possibly the user profile setting on this computer does not allow creating or saving files "
    "to your local hard drive!\r\rPlease try again later!");

inline const QString HighlightRow = QStringLiteral("HIGHLIGHT  when not \"In\" :");
inline const QString BackgroundRow = QStringLiteral("BACKGROUND  Color :");
inline const QString FontRow = QStringLiteral("FONT  Color :");
// Mark and Suggested together label the suggested colour choice.
inline const QString Mark = QStringLiteral(" * ");
inline const QString Suggested = QStringLiteral("suggested");
inline const QString ResetDefault = QStringLiteral(" Reset Default");
inline const QString AcceptChanges = QStringLiteral(" Accept These Changes");
inline const QString Close = QStringLiteral("  Close");

} // namespace tarnbeck::screencolors
