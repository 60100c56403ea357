/*
 * Keeps, per table oid, a count of local holders and what the server last said about that table's
 * shared advisory lock, and turns the difference into one SELECT of lock and unlock calls.
 * pendingStatement records in m_asked which table each column stands for, and answered reads
 * column i back for m_asked[i], so the two go in pairs. Entries that nobody holds and the server
 * does not hold are dropped, so the map stays as small as the tables open.
 */
#include "engine/server/PgOpenMarks.h"

#include "engine/server/PgConnection.h"
#include "engine/server/PgResult.h"

#include <QByteArrayList>
#include <algorithm>

namespace tarnbeck {

void PgOpenMarks::mark(quint32 table)
{
    // operator[] makes the entry with zero holders and NotAsked the first time, so a new table is
    // asked for with the next statement.
    ++m_marks[table].holders;
}

void PgOpenMarks::unmark(quint32 table)
{
    const auto found = m_marks.find(table);
    // An unmark without a matching mark leaves the count at zero instead of going negative.
    if (found != m_marks.end() && found->second.holders > 0) {
        --found->second.holders;
    }
}

QByteArray PgOpenMarks::pendingStatement()
{
    forgetUnheld();
    // Only the calls of this statement will be answered, so earlier asks are forgotten.
    m_asked.clear();
    QByteArrayList calls;
    for (const auto& [table, mark] : m_marks) {
        const QByteArray key = QByteArray::number(PgKeys::openKey(table)) + "::bigint)";
        // Example: holders 1 and NotAsked gets a try-lock; holders 0 and still Held gets an
        // unlock; Refused with holders is not asked again until the connection is lost.
        if (mark.holders > 0 && mark.onServer == OnServer::NotAsked) {
            calls << "pg_try_advisory_lock_shared(" + key;
            m_asked.push_back({table, true});
        } else if (mark.holders == 0 && mark.onServer == OnServer::Held) {
            calls << "pg_advisory_unlock_shared(" + key;
            m_asked.push_back({table, false});
        }
    }
    // One column per call, in map order, which is m_asked's order.
    return calls.isEmpty() ? QByteArray() : "SELECT " + calls.join(", ");
}

void PgOpenMarks::answered(const PgResult& answer)
{
    for (std::size_t column = 0; column < m_asked.size(); ++column) {
        const Asked& asked = m_asked[column];
        Mark& mark = m_marks[asked.table];
        if (asked.take) {
            // A try-lock answers "t" when taken; anything else, or no row at all, counts as
            // Refused.
            mark.onServer =
                answer.rows() > 0 && answer.bytes(0, int(column)) == "t" ? OnServer::Held : OnServer::Refused;
        } else {
            // Unless it was marked again meanwhile, forgetUnheld below drops the entry; if it was,
            // the next statement asks again.
            mark.onServer = OnServer::NotAsked;
        }
    }
    m_asked.clear();
    forgetUnheld();
}

void PgOpenMarks::notAnswered()
{
    m_asked.clear(); // asked again with the next statement
}

void PgOpenMarks::connectionLost()
{
    for (auto& [table, mark] : m_marks) {
        // The locks went with the session, so every table still held is asked for again.
        mark.onServer = OnServer::NotAsked;
    }
    m_asked.clear();
    forgetUnheld();
}

bool PgOpenMarks::isHeld(quint32 table) const
{
    const auto found = m_marks.find(table);
    return found != m_marks.end() && found->second.onServer == OnServer::Held;
}

bool PgOpenMarks::anyOpen() const
{
    return std::any_of(m_marks.cbegin(), m_marks.cend(), [](const auto& entry) { return entry.second.holders > 0; });
}

void PgOpenMarks::forgetUnheld()
{
    std::erase_if(m_marks, [](const auto& entry) {
        // An entry stays while someone holds it, or while the server holds a lock that must still
        // be let go.
        return entry.second.holders == 0 && entry.second.onServer != OnServer::Held;
    });
}

} // namespace tarnbeck
