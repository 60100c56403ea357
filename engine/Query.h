#pragma once

#include "engine/Database.h"
#include "engine/Record.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace tarnbeck {

class TableFile;

// The statements that the programs send to one table, each with its values bound, never spliced
// into the statement's text. The table stays open from the first statement until close().
class Query final : public DatabaseHandle
{
public:
    Query(Database& database, QString tableFileName);
    ~Query() override;
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void setTableName(const QString& tableFileName);
    void close() override;

    // The highest `resultField` among the rows whose `whereField` equals `value` exactly, as the
    // single result column "Column1"; empty when no row matches.
    std::optional<qint64> maxWhereEquals(const QString& resultField, const QString& whereField, const QVariant& value);

    // The first row, in stored order, whose `field` equals `value` exactly.
    std::optional<Record> rowWhereEquals(const QString& field, const QVariant& value);

    // Deletes the rows whose `field` is empty; returns how many.
    int deleteWhereEmpty(const QString& field);
    // Deletes every row; returns how many.
    int deleteAll();

    TableFile& file();

private:
    Database& m_database;
    QString m_tableName;
    std::shared_ptr<TableFile> m_file;
};

} // namespace tarnbeck
