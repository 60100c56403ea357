#pragma once

#include <QString>

// The conditions of the board's views, the same in every program that shows the board.
namespace tarnbeck::BoardViewConditions {

// The people who are in: the literal statuses "In" and "IN" (not the first event title).
inline const QString InOnly = QStringLiteral("Situation = 'In' OR Situation = 'IN'");
// Everybody else, an empty status and "in" included.
inline const QString OutOnly = QStringLiteral("Situation <> 'In' AND Situation <> 'IN'");

// The people of one department: the department as stored, in capitals, in small letters and
// with a capital first letter, each value quoted by the condition builder.
QString department(const QString& department);

// Whether a status is one of the two literal "in" statuses of the views.
bool isInLiteral(const QString& situation);

} // namespace tarnbeck::BoardViewConditions
