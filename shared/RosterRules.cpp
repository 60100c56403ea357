/*
 * Turns a person's typed fields into their stored form and reports the first problem with each.
 * Every check runs on the stored value, so trimming and upper-casing happen before the empty,
 * width and control-character tests. Widths come either from the roster's field definitions or
 * from the fixed box lengths.
 */
#include "shared/RosterRules.h"

#include "shared/BoardTables.h"
#include "shared/LoginNames.h"

#include <algorithm>

namespace tarnbeck::RosterRules {

namespace {

bool holdsControlCharacter(const QString& text)
{
    // Only the Other_Control category counts.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// The problem of a stored value: empty where it must not be, too wide, or holding a control character.
QString problemOf(const QString& what, const QString& stored, int width, bool required)
{
    // Checks stop at the first problem, in this order. size() counts UTF-16 units, so the width is
    // measured in those.
    if (required && stored.isEmpty()) {
        return QStringLiteral("the %1 is empty").arg(what);
    }
    if (stored.size() > width) {
        return QStringLiteral("the %1 \"%2\" is longer than %3 characters").arg(what, stored).arg(width);
    }
    if (holdsControlCharacter(stored)) {
        return QStringLiteral("the %1 holds a control character").arg(what);
    }
    return {};
}

} // namespace

int widthOf(const QString& name)
{
    // The definition is built on the first call and kept for every later one.
    static const TableDefinition roster = board::inOutDefinition();
    for (const FieldDef& field : roster.fields) {
        if (field.name == name) {
            return field.width;
        }
    }
    // An unknown field name gives a width of 0, against which any non-empty value is reported as
    // too long.
    return 0;
}

int phoneLength()
{
    return widthOf(board::field::Cell_Phone);
}

QString storedName(const QString& typed)
{
    return LoginNames::trimmed(typed);
}

QString storedLogin(const QString& typed)
{
    return LoginNames::trimmed(LoginNames::upperCased(typed));
}

QString storedDepartment(const QString& typed)
{
    return LoginNames::trimmed(typed);
}

QString storedPhone(const QString& typed)
{
    return LoginNames::trimmed(typed);
}

QString nameProblem(const QString& typed, int width)
{
    return problemOf(QStringLiteral("name"), storedName(typed), width, true);
}

QString loginProblem(const QString& typed, int width)
{
    return problemOf(QStringLiteral("log-on name"), storedLogin(typed), width, true);
}

QString departmentProblem(const QString& typed)
{
    return problemOf(QStringLiteral("department"), storedDepartment(typed), DepartmentLength, false);
}

QString phoneProblem(const QString& typed)
{
    return problemOf(QStringLiteral("phone"), storedPhone(typed), phoneLength(), false);
}

} // namespace tarnbeck::RosterRules
