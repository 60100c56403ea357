/*
 * Holds the fixed texts of the phone-link feature: the button that asks for a link, the dialog's
 * caption, explanation and close button, and the boxes shown when no web address is set or a link
 * cannot be made.
 */
#pragma once

#include <QString>

// The texts of the person's own phone link, each in one place.
namespace tarnbeck::my {

inline const QString UsePhoneButton = QStringLiteral("Use on my phone\u2026");
inline const QString PhoneLinkCaption = QStringLiteral("  Use on my phone");
inline const QString PhoneLinkExplanation =
    QStringLiteral("Scan this code with your phone's camera, or open the address below on your phone: it signs your "
                   "phone in to the office's web board as you, to see and change your own status.\n\n"
                   "This link is yours alone; keep it to yourself. The link you had before no longer works.");
inline const QString PhoneLinkClose = QStringLiteral("  Close");
// Breaks its lines with \r where the explanation above uses \n, and names the boardsetup command
// that sets the address once for the office folder.
inline const QString NoWebAddress =
    QStringLiteral("The administrator has not set the board's web address yet, so no phone link can be made.\r\r"
                   "Please ask your administrator to set it once with:\r"
                   "boardsetup --web-address URL FOLDER\r"
                   "(URL is the http:// or https:// address of the office's web board, FOLDER the office folder).");
// Ends in a colon and a space, ready to have the reason put after it.
inline const QString PhoneLinkFailed = QStringLiteral("Your phone link could not be made: ");

} // namespace tarnbeck::my
