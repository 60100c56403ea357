/*
 * Wraps one libpq result, freed by PQclear through the unique_ptr deleter, and reads its cells,
 * which arrive as text; value() turns a cell into a qlonglong, double or QString according to the
 * column's type oid.
 */
#include "engine/server/PgResult.h"

#include <libpq-fe.h>

namespace tarnbeck {

namespace {

// PostgreSQL's built-in oids of the whole-number and real types, compared with what PQftype
// answers.
constexpr Oid int2Oid = 21;
constexpr Oid int4Oid = 23;
constexpr Oid int8Oid = 20;
constexpr Oid oidOid = 26;
constexpr Oid float4Oid = 700;
constexpr Oid float8Oid = 701;
constexpr Oid numericOid = 1700;

} // namespace

void PgResult::Free::operator()(pg_result* result) const
{
    PQclear(result);
}

int PgResult::rows() const
{
    return PQntuples(get());
}

bool PgResult::isNull(int row, int column) const
{
    return PQgetisnull(get(), row, column) == 1;
}

QByteArray PgResult::bytes(int row, int column) const
{
    return QByteArray(PQgetvalue(get(), row, column), PQgetlength(get(), row, column));
}

bool PgResult::isWholeNumber(int column) const
{
    const Oid type = PQftype(get(), column);
    return type == int2Oid || type == int4Oid || type == int8Oid || type == oidOid;
}

QVariant PgResult::value(int row, int column) const
{
    // Checked first because libpq answers an empty string for a null cell, which would otherwise
    // become 0 or "".
    if (isNull(row, column)) {
        return {};
    }
    const char* text = PQgetvalue(get(), row, column);
    if (isWholeNumber(column)) {
        // Parsed from text: "42" becomes qlonglong 42.
        return QVariant(qlonglong(QByteArray(text).toLongLong()));
    }
    const Oid type = PQftype(get(), column);
    if (type == float4Oid || type == float8Oid || type == numericOid) {
        // numeric goes to double too, so a value with more digits than a double holds loses them.
        return QByteArray(text).toDouble();
    }
    // Every other type, booleans and dates among them, comes back as its UTF-8 text.
    return QString::fromUtf8(text, PQgetlength(get(), row, column));
}

int PgResult::changed() const
{
    // PQcmdTuples answers an empty string for commands without a row count, which toInt makes 0.
    return QByteArray(PQcmdTuples(get())).toInt();
}

bool PgResult::succeeded() const
{
    const ExecStatusType status = PQresultStatus(get());
    return get() != nullptr && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK);
}

} // namespace tarnbeck
