#pragma once

#include <QString>

namespace tarnbeck::board {

// The maker's repair / update web page, named in the repair advice and the upgrade's error texts.
inline const QString RepairPageAddress = QStringLiteral("https://tarnbeck.example.org/repair");

// The maker's support e-mail address, named where the network refuses the tables.
inline const QString SupportEmail = QStringLiteral("support@tarnbeck.example.org");

// The advice that follows many failure reports: where to get the repair / update file.
QString repairAdvice();

inline const QString GoneForTheDay = QStringLiteral("Gone For The Day");

} // namespace tarnbeck::board
