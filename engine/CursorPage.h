#pragma once

#include "engine/Record.h"

#include <QtGlobal>
#include <vector>

namespace tarnbeck {

// The rows a cursor read in one go, onward from where it stood or from the first row of its order,
// walked in memory until the cursor moves otherwise, its order or filter changes, or this program
// changes the table (another program's changes show at the cursor's refresh, as always).
class CursorPage
{
public:
    void clear();
    // The rows read, asking for `asked` of them, from the first row of the order (`fromStart`) or
    // not; `commits`, this program's commits to the table then (TableFile::commitsHere).
    void fill(std::vector<Record> rows, int asked, bool fromStart, quint64 commits);

    // The row after the one the cursor stands on, when the page holds it; null otherwise.
    const Record* next(quint64 commits);
    // Whether no row of the table followed the page when it was read, and the cursor stands on its last.
    bool endsRows(quint64 commits) const;
    // The order's first row, when the page begins with it and was read many rows at a time; the
    // cursor stands on it again.
    const Record* rewind(quint64 commits);

private:
    bool stands(quint64 commits) const { return m_filled && m_commits == commits; }

    std::vector<Record> m_rows;
    std::size_t m_at = 0; // the row the cursor stands on
    bool m_filled = false;
    bool m_fromStart = false;
    bool m_endsRows = false;
    bool m_manyAtOnce = false;
    quint64 m_commits = 0;
};

} // namespace tarnbeck
