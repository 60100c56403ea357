#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tarnbeck {

class Database;
class Table;

// The changes to who is on the roster, with their side effects, the same from every program. A
// person's history follows their display name: it stays in the log under the old name when they are
// renamed and stays whole when they are removed. Their web link belongs to their log-on name: it
// ends when they are removed or their log-on name changes.
namespace RosterEdits {

// The web links that a change of several people ends, ended only once the whole change is stored:
// a change that fails then ends no link. (A link left behind by a change whose endings failed
// signs nobody in while its log-on name is not on the roster; the failure is reported.)
class LinksToEnd
{
public:
    void add(const QString& login);
    // Ends each link; throws the engine's error when one cannot be ended.
    void endAll(Database& database) const;

private:
    QStringList m_logins;
};

// A person's fields as typed; each is stored by the roster's rules (RosterRules).
struct NewPerson
{
    QString name;
    QString login;
    QString department;
    QString phone;
};

// Appends a person as the receptionist's Add Names does: in, with no return time or date. When the
// roster refuses the row (a log-on name it holds already) the engine's error is thrown and nothing
// of the row stays behind.
void add(Table& roster, const NewPerson& person);

// The person on the roster's current row gets another display name; only the name is written.
void rename(Table& roster, const QString& typedName);

// The department and phone of the person on the current row; a field not given stays as it is.
void change(Table& roster, const std::optional<QString>& typedDepartment, const std::optional<QString>& typedPhone);

// The person on the current row gets another log-on name, and the web link of the old one ends
// (with `later`, once the caller's change is stored). Nothing is changed when either fails.
void changeLogin(Table& roster, const QString& typedLogin, LinksToEnd* later = nullptr);

// Removes the person on the current row and ends their web link (with `later`, once the caller's
// change is stored), whichever program does it. Nothing is changed when either fails.
void remove(Table& roster, LinksToEnd* later = nullptr);

} // namespace RosterEdits
} // namespace tarnbeck
