/*
 * Builds the keyword and value arrays for PQconnectStartParams. This program's defaults come first
 * and the connection string comes last as dbname, so its expansion overrides them. The constructor
 * null-terminates both pointer lists after its final add.
 */
#include "engine/server/PgConnectParams.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <pwd.h>
#include <unistd.h>

namespace tarnbeck {

namespace {

QString programName()
{
    const QString named = QCoreApplication::applicationName();
    if (!named.isEmpty()) {
        return named;
    }
    // Without an application name, the kernel's name for this process is used, or nothing if it
    // cannot be read.
    QFile comm(QStringLiteral("/proc/self/comm"));
    return comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
}

QString logonName()
{
    // This is the account of the effective user; USER is read only when the lookup fails.
    if (const passwd* account = ::getpwuid(::geteuid()); account != nullptr && account->pw_name != nullptr) {
        return QString::fromLocal8Bit(account->pw_name);
    }
    return qEnvironmentVariable("USER");
}

} // namespace

QString PgConnectParams::applicationName()
{
    return QStringLiteral("%1 (%2)").arg(programName(), logonName());
}

PgConnectParams::PgConnectParams(const QString& conninfo)
{
    // When the variable is set, libpq reads it itself, so no default is added to compete with it.
    if (!qEnvironmentVariableIsSet("PGCONNECT_TIMEOUT")) {
        add("connect_timeout", QByteArray::number(DefaultConnectSeconds));
    }
    add("keepalives", "1");
    add("keepalives_idle", "30");
    add("keepalives_interval", "10");
    add("keepalives_count", "3");
    if (!qEnvironmentVariableIsSet("PGAPPNAME")) {
        add("application_name", applicationName().toUtf8());
    }
    add("dbname", conninfo.toUtf8()); // expanded: what the string sets overrides the defaults above
    m_keywordPointers.push_back(nullptr);
    m_valuePointers.push_back(nullptr);
}

void PgConnectParams::add(const char* keyword, const QByteArray& value)
{
    m_keywords.emplace_back(keyword);
    m_values.push_back(value);
    // The pointer lists are rebuilt whole on each add, from the byte arrays that own the text.
    m_keywordPointers.clear();
    m_valuePointers.clear();
    for (std::size_t i = 0; i < m_keywords.size(); ++i) {
        m_keywordPointers.push_back(m_keywords[i].constData());
        m_valuePointers.push_back(m_values[i].constData());
    }
}

} // namespace tarnbeck
