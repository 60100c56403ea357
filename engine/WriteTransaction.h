#pragma once

namespace tarnbeck {

class TableFile;

// A short write transaction on one table file (BEGIN IMMEDIATE): committed by commit(), rolled
// back when it goes out of scope without one. Transactions on the same file nest.
class WriteTransaction
{
public:
    explicit WriteTransaction(TableFile& file);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    void commit();

private:
    TableFile& m_file;
    bool m_finished = false;
};

} // namespace tarnbeck
