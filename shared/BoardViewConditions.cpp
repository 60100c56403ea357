/*
 * Builds the board views' conditions: a department match that covers the usual letter cases, and
 * the test for the two literal In statuses.
 */
#include "shared/BoardViewConditions.h"

#include "engine/Condition.h"

namespace tarnbeck::BoardViewConditions {

QString department(const QString& department)
{
    // For "sales" the condition names "sales", then "SALES", "sales" and "Sales". Repeated values
    // are kept and only repeat an OR.
    const QString capitalised = department.left(1).toUpper() + department.mid(1).toLower();
    QString condition = QStringLiteral("AM_PM = ") + Condition::quoted(department);
    for (const QString& variant : {department.toUpper(), department.toLower(), capitalised}) {
        condition += QStringLiteral(" OR AM_PM = ") + Condition::quoted(variant);
    }
    return condition;
}

bool isInLiteral(const QString& situation)
{
    return situation == QLatin1String("In") || situation == QLatin1String("IN");
}

} // namespace tarnbeck::BoardViewConditions
