/*
 * Makes a server office over a DelayedLink. The superuser, on the cluster's socket, creates an
 * owner role and a receptionist role with random passwords and writes them to a pgpass file, then
 * creates the office and bare databases. boardsetup then runs as the owner, and the receptionist
 * is granted the office's receptionist group. PGPASSFILE and PGUSER are set in this process first,
 * so m_environment and every child inherit them.
 */
#include "LinkOffice.h"

#include "DelayedLink.h"
#include "engine/server/PgConnection.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <stdexcept>

namespace tarnbeck::bench {

namespace {

// This label names the work in the errors of every runScript call here.
const QString what = QStringLiteral("the delayed link's office");

QString generatedPassword()
{
    QString password;
    for (int i = 0; i < 4; ++i) {
        // Each of the four 32-bit random values becomes 8 zero-padded hex digits, giving a
        // 32-character password.
        password += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    }
    return password;
}

} // namespace

LinkOffice::LinkOffice(const DelayedLink& link, const QString& folder)
    : m_serverConninfo(QStringLiteral("host=%1 port=%2").arg(link.address(), link.port())),
      m_folder(folder + QStringLiteral("/office"))
{
    const QString passwordFile = folder + QStringLiteral("/pgpass");
    makeRoles(link, passwordFile);
    // From here on this program, and every process it starts, signs in as the receptionist.
    qputenv("PGPASSFILE", QFile::encodeName(passwordFile));
    qputenv("PGUSER", Receptionist);
    // The environment is captured after the qputenv calls, so it already holds PGPASSFILE and
    // PGUSER.
    m_environment = QProcessEnvironment::systemEnvironment();
    runBoardsetup();
    PgConnection(link.socketConninfo(QStringLiteral("office")))
        .runScript(QByteArray("GRANT tarnbeck_office_reception TO ") + Receptionist, what);
}

QString LinkOffice::bareConninfo() const
{
    return m_serverConninfo + QStringLiteral(" dbname=bare user=") + QLatin1String(Owner);
}

void LinkOffice::makeRoles(const DelayedLink& link, const QString& passwordFile)
{
    PgConnection superuser(link.socketConninfo(QStringLiteral("postgres")));
    QFile lines(passwordFile);
    // Permissions are limited to the owner, because libpq ignores a password file that group or
    // others can read.
    if (!lines.open(QIODevice::WriteOnly) || !lines.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        throw std::runtime_error("cannot write " + passwordFile.toStdString());
    }
    for (const char* role : {Owner, Receptionist}) {
        const QString password = generatedPassword();
        const QString rights = QLatin1String(role) == QLatin1String(Owner) ? QStringLiteral("CREATEROLE") : QString();
        superuser.runScript(
            QStringLiteral("CREATE ROLE %1 LOGIN %2 PASSWORD '%3'").arg(QLatin1String(role), rights, password).toUtf8(),
            what);
        // Each line is host:port:*:role:password, so the password matches any database on the
        // link's address.
        lines.write(
            QStringLiteral("%1:%2:*:%3:%4\n").arg(link.address(), link.port(), QLatin1String(role), password).toUtf8());
    }
    for (const char* database : {"office", "bare"}) {
        superuser.runScript(QByteArray("CREATE DATABASE ") + database + " OWNER " + Owner, what);
    }
}

void LinkOffice::runBoardsetup()
{
    QProcess boardsetup;
    QProcessEnvironment asOwner = m_environment;
    // Only boardsetup runs as the owner; m_environment keeps PGUSER as the receptionist.
    asOwner.insert(QStringLiteral("PGUSER"), QLatin1String(Owner));
    boardsetup.setProcessEnvironment(asOwner);
    // Merged channels put boardsetup's errors into the output that the exception carries.
    boardsetup.setProcessChannelMode(QProcess::MergedChannels);
    boardsetup.start(QStringLiteral(TARNBECK_BOARDSETUP),
                     {QStringLiteral("--server"), m_serverConninfo + QStringLiteral(" dbname=office"),
                      QStringLiteral("--sample"), m_folder});
    boardsetup.closeWriteChannel();
    if (!boardsetup.waitForFinished(120000) || boardsetup.exitStatus() != QProcess::NormalExit ||
        boardsetup.exitCode() != 0) {
        throw std::runtime_error("boardsetup --server failed:\n" + boardsetup.readAll().toStdString());
    }
}

} // namespace tarnbeck::bench
