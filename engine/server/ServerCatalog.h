#pragma once

#include "engine/server/ServerOffice.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <map>
#include <optional>

namespace tarnbeck {

class PgResult;

// The office's catalog as one connection read it: its tables (with their oids, their declared
// fields and whether this connection's user may change their rows), its named indexes and the
// indexes inside its schema. Read once per connection, with the connection's own set-up, and kept
// until the connection is made again or this program changes the catalog; a table that another
// program adds meanwhile is found by reading it again (ServerOffice::table).
class ServerCatalog
{
public:
    // The statements that read it, in the order that the constructor takes their answers.
    static QByteArray tablesStatement();
    static QByteArray indexesStatement();
    static QByteArray insideIndexesStatement();

    ServerCatalog(const PgResult& tables, const PgResult& indexes, const PgResult& insideIndexes);

    // Matched without regard to case.
    std::optional<ServerOffice::CatalogTable> table(const QString& fileName) const;
    std::optional<ServerOffice::CatalogIndex> index(const QString& fileName) const;
    bool holds(const QString& name) const;
    // Whether the schema held an index of that name inside a table when it was read.
    bool hasInsideIndex(const QString& name) const { return m_insideIndexes.contains(name); }
    void forgetInsideIndex(const QString& name) { m_insideIndexes.remove(name); }

private:
    std::map<QString, ServerOffice::CatalogTable> m_tables; // by the lower-case file name
    std::map<QString, ServerOffice::CatalogIndex> m_indexes;
    QSet<QString> m_insideIndexes;
};

} // namespace tarnbeck
