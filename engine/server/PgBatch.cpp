/*
 * Builds one pipelined batch of statements for libpq. add and prepare append items in order and
 * number the answers they will bring, and sync closes off the items since the last sync. send then
 * enters pipeline mode and queues every item in that same order. pgParameterText turns each bound
 * value into the text libpq sends, with a null array standing for SQL null.
 */
#include "engine/server/PgBatch.h"

#include "engine/StoredValue.h"

#include <libpq-fe.h>

namespace tarnbeck {

QByteArray pgParameterText(const QVariant& param)
{
    // A QVariant that already holds a StoredValue is used as it is; anything else goes through
    // StoredValue::fromVariant.
    const StoredValue value = param.metaType() == QMetaType::fromType<StoredValue>() ? param.value<StoredValue>()
                                                                                     : StoredValue::fromVariant(param);
    switch (value.kind) {
    case StoredValue::Kind::Null:
        return {};
    case StoredValue::Kind::Integer:
        return QByteArray::number(value.integer);
    case StoredValue::Kind::Real:
        // Seventeen significant digits are enough for the server to read back the same double.
        return QByteArray::number(value.real, 'g', 17);
    case StoredValue::Kind::Text:
    case StoredValue::Kind::Blob: {
        // The server's text cannot hold the NUL character: it alone is left out, never what follows it.
        QByteArray text = value.bytes;
        text.replace('\0', QByteArray());
        // Empty text may be a null QByteArray, which add would bind as SQL null, so it is returned
        // as a non-null "" to stay empty text.
        return text.isNull() ? QByteArray("") : text;
    }
    }
    return {};
}

int PgBatch::add(const QByteArray& sql, const QVariantList& params, const QString& what, const QByteArray& prepared)
{
    Item item{Kind::Statement, sql, prepared, {}, {}, what};
    item.params.reserve(std::size_t(params.size()));
    for (const QVariant& param : params) {
        item.params.push_back(pgParameterText(param));
        // The null flags run parallel to params, one for each mark.
        item.nulls.push_back(item.params.back().isNull());
    }
    m_items.push_back(std::move(item));
    m_whats.push_back(what);
    // Returns the count before it is raised, so the first statement or preparation is answer 0,
    // the next 1, and so on.
    return m_answers++;
}

int PgBatch::prepare(const QByteArray& name, const QByteArray& sql, const QString& what)
{
    m_items.push_back({Kind::Prepare, sql, name, {}, {}, what});
    m_whats.push_back(what);
    // The preparation's own answer index is kept with its sql and name.
    m_preparations.push_back({m_answers, sql, name});
    return m_answers++;
}

void PgBatch::sync()
{
    // An empty batch gets no sync, and two syncs never follow each other.
    if (!m_items.empty() && m_items.back().kind != Kind::Sync) {
        m_items.push_back({Kind::Sync, {}, {}, {}, {}, {}});
    }
}

const QString& PgBatch::what(int index) const
{
    return m_whats.at(std::size_t(index));
}

bool PgBatch::sendItem(pg_conn* conn, const Item& item) const
{
    switch (item.kind) {
    case Kind::Sync:
        return PQpipelineSync(conn) == 1;
    case Kind::Prepare:
        return PQsendPrepare(conn, item.name.constData(), item.sql.constData(), 0, nullptr) == 1;
    case Kind::Statement:
        break;
    }
    std::vector<const char*> values;
    values.reserve(item.params.size());
    for (std::size_t i = 0; i < item.params.size(); ++i) {
        // A null pointer is how libpq binds SQL null.
        values.push_back(item.nulls[i] ? nullptr : item.params[i].constData());
    }
    // A named item runs the statement prepared under that name; otherwise the sql goes unnamed
    // with its parameters.
    if (!item.name.isEmpty()) {
        return PQsendQueryPrepared(conn, item.name.constData(), int(values.size()), values.data(), nullptr, nullptr,
                                   0) == 1;
    }
    return PQsendQueryParams(conn, item.sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr,
                             0) == 1;
}

bool PgBatch::send(pg_conn* conn) const
{
    // A connection already in pipeline mode is used as it stands; one that is off must enter it or
    // nothing is sent.
    if (PQpipelineStatus(conn) == PQ_PIPELINE_OFF && PQenterPipelineMode(conn) != 1) {
        return false;
    }
    for (const Item& item : m_items) {
        if (!sendItem(conn, item)) {
            return false;
        }
    }
    return true;
}

} // namespace tarnbeck
