#pragma once

#include <QString>

// The rules of a person's fields on the roster, the same wherever people are added or changed: the
// widths the roster editor's boxes allow, and each field as the roster stores it.
namespace tarnbeck::RosterRules {

// The widths of the boxes a person is added with.
inline constexpr int NameLength = 22;
inline constexpr int LoginLength = 22;
inline constexpr int DepartmentLength = 10;
// The width of a field of the roster: what a name may be renamed to (the Edit Names grid types up
// to it), and the phone.
int widthOf(const QString& field);
int phoneLength();

// The display name as stored: leading and trailing blanks and control characters removed.
QString storedName(const QString& typed);
// The log-on name as stored: upper-cased (a to z only), then trimmed the same way.
QString storedLogin(const QString& typed);
// The department and the phone as stored: trimmed the same way.
QString storedDepartment(const QString& typed);
QString storedPhone(const QString& typed);

// What is wrong with a field as typed on a command line or in a file, as a phrase ("the name is
// empty"); empty when nothing is. Names and log-on names must not be empty; no field may be wider
// than its box or hold a control character once stored.
QString nameProblem(const QString& typed, int width = NameLength);
QString loginProblem(const QString& typed, int width = LoginLength);
QString departmentProblem(const QString& typed);
QString phoneProblem(const QString& typed);

} // namespace tarnbeck::RosterRules
