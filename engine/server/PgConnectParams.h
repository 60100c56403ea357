#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace tarnbeck {

// The parameters a program connects with: this program's defaults first, then the office's
// connection string, which overrides any of them it sets (as do the PGCONNECT_TIMEOUT and PGAPPNAME
// variables). The defaults: give up connecting after 10 seconds, TCP keepalives that notice a
// vanished server within about a minute, and the application name "PROGRAM (LOGON)" that the
// server's activity views show.
class PgConnectParams
{
public:
    static constexpr int DefaultConnectSeconds = 10;

    explicit PgConnectParams(const QString& conninfo);
    PgConnectParams(const PgConnectParams&) = delete;
    PgConnectParams& operator=(const PgConnectParams&) = delete;

    // For PQconnectStartParams, with expand_dbname set.
    const char* const* keywords() const { return m_keywordPointers.data(); }
    const char* const* values() const { return m_valuePointers.data(); }

    // "boardctl (alice)": this program's name and the name its user logged on with.
    static QString applicationName();

private:
    void add(const char* keyword, const QByteArray& value);

    std::vector<QByteArray> m_keywords;
    std::vector<QByteArray> m_values;
    std::vector<const char*> m_keywordPointers;
    std::vector<const char*> m_valuePointers;
};

} // namespace tarnbeck
