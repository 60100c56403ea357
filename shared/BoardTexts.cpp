#include "shared/BoardTexts.h"

namespace tarnbeck::board {

QString repairAdvice()
{
    return QStringLiteral("If error persists please have your computer person download our unique repair / update file "
                          "\rby visiting:\r\r") +
           QString(26, QLatin1Char(' ')) + RepairPageAddress + QStringLiteral(" \r ");
}

} // namespace tarnbeck::board
