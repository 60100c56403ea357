/*
 * Builds the message shown after an export: the three fixed points, then the saved file's name and
 * place.
 */
#include "lobbyboard/LogsTexts.h"

namespace tarnbeck::lobby::logs {

QString exported(const QString& fileName)
{
    // fileName is appended as given, so the box shows the full path the user chose.
    return QStringLiteral("1. Your logs have been exported and saved as an Excel file!\r2. Please remember to "
                          "periodically click \"Empty Database\" on the menu bar.\r3. If you see any ### characters in "
                          "your Excel file simply widen the column!\r\rYour Excel file name and location is:  ") +
           fileName;
}

} // namespace tarnbeck::lobby::logs
