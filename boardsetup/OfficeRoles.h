#pragma once

#include <QString>
#include <QStringList>

namespace tarnbeck {
class ServerOffice;
}

namespace tarnbeck::setup {

// A name as a statement names it: as it is when plain (lower-case letters, digits and "_"),
// quoted otherwise; so the statements printed for an administrator read as they would type them.
QString sqlName(const QString& name);

// The two database roles of a server office: staff (the office's group; its members read the
// board and change their own row, history and phone link) and the receptionists (members of the
// group whose members may change everything; the web server's role is one of them). Neither can
// log on: people's own log-on roles are granted one of them.
struct OfficeRoles
{
    QString staff;
    QString receptionists;
    bool staffNamed = false;         // given with --group: taken as it is even when it has rights elsewhere
    bool receptionistsNamed = false; // given with --receptionists

    // The roles for an office in `database`, in `schema` ("public": the database is the office's
    // own): those named, else "tarnbeck_DATABASE" (with "_SCHEMA" for an office in a schema of its
    // own) and "GROUP_reception".
    static OfficeRoles forOffice(const QString& database, const QString& schema, const QString& group,
                                 const QString& receptionists);
};

// What boardsetup checks and makes in the database of a new server office, through the office's
// connection (whose user becomes the office's owner).
class OfficeServerSetUp
{
public:
    OfficeServerSetUp(const ServerOffice& office, OfficeRoles roles);

    // Why the database cannot take the office, with what to do; empty when it can. Changes nothing:
    // the schema must be missing or the user's own and hold no table, the roles missing or named
    // on purpose or without rights anywhere else, and the user able to make what is missing.
    QString refusal() const;
    // Inside the office's transaction, before its tables: the schema when missing and the roles.
    void prepare() const;
    // Inside the office's transaction, once the tables of every office are made: the tables made on
    // first use in a folder (members cannot make tables on a server), the rights of both roles on
    // the office's own tables, sequences and schema, their row rules, and connecting to the database
    // (given to the office's roles only, where the database is the office's own). Returns, for the
    // person who set the office up, what the database's owner must still run (empty when nothing).
    QStringList finish() const;

    const OfficeRoles& roles() const { return m_roles; }
    // Whether the database is the office's alone (no other schema holds tables), so that PUBLIC's
    // right to connect is taken away.
    bool databaseIsTheOffices() const;

private:
    QString roleRefusal(const QString& role, bool named, const QString& option) const;
    bool roleExists(const QString& role) const;
    QString database() const;
    bool ownsDatabase() const;

    const ServerOffice& m_office;
    OfficeRoles m_roles;
};

} // namespace tarnbeck::setup
