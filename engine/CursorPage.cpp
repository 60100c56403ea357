/*
 * Holds one batch of rows a cursor read and steps through it by index. Each read first checks that
 * the page was filled and that the commit count passed in still equals the one stored at fill.
 */
#include "engine/CursorPage.h"

#include <utility>

namespace tarnbeck {

void CursorPage::clear()
{
    m_rows.clear();
    m_at = 0;
    m_filled = false;
}

void CursorPage::fill(std::vector<Record> rows, int asked, bool fromStart, quint64 commits)
{
    // Fewer rows than asked, for example 3 of 10, means no row followed the page.
    m_endsRows = int(rows.size()) < asked;
    m_rows = std::move(rows);
    m_at = 0;
    m_filled = true;
    m_fromStart = fromStart;
    m_manyAtOnce = asked > 1;
    m_commits = commits;
}

const Record* CursorPage::next(quint64 commits)
{
    if (!stands(commits) || m_at + 1 >= m_rows.size()) {
        return nullptr;
    }
    return &m_rows[++m_at];
}

bool CursorPage::endsRows(quint64 commits) const
{
    return stands(commits) && m_endsRows && m_at + 1 >= m_rows.size();
}

const Record* CursorPage::rewind(quint64 commits)
{
    if (!stands(commits) || !m_fromStart || !m_manyAtOnce || m_rows.empty()) {
        return nullptr;
    }
    m_at = 0;
    return &m_rows.front();
}

} // namespace tarnbeck
