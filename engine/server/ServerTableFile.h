#pragma once

#include "engine/TableFile.h"
#include "engine/server/ServerOffice.h"

#include <memory>

namespace tarnbeck {

class PgConnection;
class PgResult;

// A table of a server office (ServerOffice), opened from the catalog as the connection read it.
// Being open is a shared session lock on the table's key (its oid), taken without waiting with the
// connection's next statement, let go with the statement after the table closes, and let go by the
// server with the connection, so neither a program that ended nor a session from outside blocks
// anyone; a change takes the table's own lock first (SHARE ROW EXCLUSIVE, which only a role that
// may change the table can take), so changes to one table follow each other as on a table file,
// and nothing of a change that fails or loses its connection is kept. A change of one statement
// goes to the server whole, with its BEGIN, lock and COMMIT, in one round trip.
class ServerTableFile final : public TableFile
{
public:
    static std::shared_ptr<TableFile> open(const ServerOffice& office, const QString& fileName);
    // Whether any program, this one included, has the table open now.
    static bool isOpenAnywhere(const ServerOffice& office, const QString& fileName);
    ~ServerTableFile() override;

    quint64 changeStamp() override;
    void withRows(const QString& sql, const QVariantList& params, const std::function<void(TableRows&)>& work) override;
    // The stamp and the rows in one round trip.
    quint64 withRowsAfterStamp(const QString& sql, const QVariantList& params,
                               const std::function<void(TableRows&)>& work) override;
    // Many rows a read: each read is a round trip.
    int rowsPerRead() const override { return RowsPerRead; }
    int execute(const QString& sql, const QVariantList& params = {}) override;
    QString integrityCheck() override;
    bool hasIndex(const QString& name) override;
    void createIndex(const QString& name, const FieldDef& field) override;
    void dropIndex(const QString& name) override;
    bool writesTogetherWith(const TableFile& other) const override;

    static constexpr int RowsPerRead = 64;

protected:
    // Outside any transaction of the connection: BEGIN, the table's lock, the statement and COMMIT
    // in one round trip.
    int changeAlone(const QString& sql, const QVariantList& params,
                    const std::function<void(TableRows&)>& work) override;

private:
    ServerTableFile(const ServerOffice& office, const ServerOffice::CatalogTable& table);
    QByteArray translated(const QString& sql) const;
    QByteArray lockStatement() const;
    quint64 stampOf(const PgResult& stamp) const;
    // Runs `read`, telling a refused read of the table by the right that is missing.
    template <typename Read> auto reading(const QString& sql, const Read& read) -> decltype(read());

    bool keptByFolderLocks() const override { return false; }
    void beginStored() override;
    void commitStored() override;
    void rollbackStored() noexcept override;

    std::shared_ptr<PgConnection> m_connection;
    int m_id = 0;
    quint32 m_oid = 0;
};

} // namespace tarnbeck
