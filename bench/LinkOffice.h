#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace tarnbeck::bench {

class DelayedLink;

// A server office made with `boardsetup --server` over a delayed link, as a second site makes
// one: the set-up person's role owns the database, and the receptionist's role, in which this
// program and the processes it starts act, is in the office's receptionists' group. Both sign in
// with a generated password from a password file of this office's own (PGPASSFILE); the
// superuser on the cluster's socket only makes the roles and the databases.
class LinkOffice
{
public:
    // The office in `folder`/office; throws an EngineError or std::runtime_error why not.
    LinkOffice(const DelayedLink& link, const QString& folder);

    // The office's folder, which holds its Office.server.
    const QString& folder() const { return m_folder; }
    // The set-up person's connection to a database of its own on the server, for a bare table.
    QString bareConninfo() const;
    // The environment of this office's programs: the receptionist's role and the password file.
    const QProcessEnvironment& environment() const { return m_environment; }

    static constexpr const char* Owner = "bench_owner";
    static constexpr const char* Receptionist = "bench_desk";

private:
    void makeRoles(const DelayedLink& link, const QString& passwordFile);
    void runBoardsetup();

    QString m_serverConninfo; // host and port, without a database
    QString m_folder;
    QProcessEnvironment m_environment;
};

} // namespace tarnbeck::bench
