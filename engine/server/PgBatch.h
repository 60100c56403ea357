#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <vector>

struct pg_conn;

namespace tarnbeck {

// Statements sent to the server together, in one message of libpq's pipeline mode, and answered
// together: one round trip for all of them. The statements between two syncs are one transaction
// of their own (unless an explicit one is under way): a failure there skips the rest of them, and
// the statements after the next sync go on.
class PgBatch
{
public:
    // Adds a statement (its marks numbered $1, $2, ...), sent unnamed or, with `prepared`, as the
    // statement the server keeps under that name; answers its place among the batch's answers.
    int add(const QByteArray& sql, const QVariantList& params, const QString& what, const QByteArray& prepared = {});
    // Adds the preparation of `sql` under the name `name`, for a statement added after it.
    int prepare(const QByteArray& name, const QByteArray& sql, const QString& what);
    struct Preparation
    {
        int answer = 0;
        QByteArray sql;
        QByteArray name;
    };
    const std::vector<Preparation>& preparations() const { return m_preparations; }
    // Ends the statements added since the last sync as one transaction.
    void sync();

    // How many answers the batch brings (one for each statement and each preparation).
    int answers() const { return m_answers; }
    // What the answer at `index` is about, for the reasons of its failure.
    const QString& what(int index) const;
    // Queues the whole batch on `conn`, which is then in pipeline mode; false when libpq refused.
    bool send(pg_conn* conn) const;
    // Whether the item at `index` among the items read in order is a sync (else an answer).
    bool isSync(std::size_t item) const { return m_items.at(item).kind == Kind::Sync; }
    std::size_t items() const { return m_items.size(); }

private:
    enum class Kind
    {
        Statement,
        Prepare,
        Sync,
    };
    struct Item
    {
        Kind kind = Kind::Statement;
        QByteArray sql;  // or the prepared statement's name
        QByteArray name; // prepared under / sent as, or empty
        std::vector<QByteArray> params;
        std::vector<bool> nulls;
        QString what;
    };
    bool sendItem(pg_conn* conn, const Item& item) const;

    std::vector<Item> m_items;
    std::vector<QString> m_whats;
    std::vector<Preparation> m_preparations;
    int m_answers = 0;
};

// The text that the server takes for a value bound to a statement (an empty array for null).
QByteArray pgParameterText(const QVariant& param);

} // namespace tarnbeck
