/*
 * Begins a write when built and rolls it back when destroyed uncommitted; commit() marks it
 * finished first, so a throwing commitWrite is never rolled back here.
 */
#include "engine/WriteTransaction.h"

#include "engine/TableFile.h"

namespace tarnbeck {

WriteTransaction::WriteTransaction(TableFile& file) : m_file(file)
{
    m_file.beginWrite();
}

WriteTransaction::~WriteTransaction()
{
    if (!m_finished) {
        m_file.rollbackWrite();
    }
}

void WriteTransaction::commit()
{
    m_finished = true;
    m_file.commitWrite();
}

} // namespace tarnbeck
