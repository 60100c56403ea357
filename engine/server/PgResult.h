#pragma once

#include <QByteArray>
#include <QVariant>
#include <memory>

struct pg_result;

namespace tarnbeck {

// One result of a statement sent to the server, freed when it goes.
class PgResult
{
public:
    explicit PgResult(pg_result* result = nullptr) : m_result(result) {}
    pg_result* get() const { return m_result.get(); }
    int rows() const;
    bool isNull(int row, int column) const;
    QByteArray bytes(int row, int column) const;
    // null, a whole number (qlonglong), a real (double) or text, after the column's type.
    QVariant value(int row, int column) const;
    bool isWholeNumber(int column) const;
    int changed() const; // rows an INSERT, UPDATE or DELETE changed
    // Whether the statement was done (with or without rows).
    bool succeeded() const;

private:
    struct Free
    {
        void operator()(pg_result* result) const;
    };
    std::unique_ptr<pg_result, Free> m_result;
};

} // namespace tarnbeck
