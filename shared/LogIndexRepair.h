#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace tarnbeck {

class Table;

// The history log's three index files (by person, by time out, by time in): checked before the log
// is read and, when any of them is missing, all three made anew. The repair reports nothing. One
// that fails stops where it failed and leaves the log's rows as they were; the next check repairs
// whatever is still missing.
class LogIndexRepair
{
public:
    // What the program shows while the repair works; every step may be left empty.
    struct Looks
    {
        std::function<void()> started;   // before anything is touched
        std::function<void()> nextIndex; // before each of the three indexes is made
        std::function<void()> finished;  // at the end, whether the repair succeeded or not
    };

    // `log` is a handle on the history log in the order of its person index, on the office's
    // database; it is left open after a rebuild. `madeWritable`: the files whose read-only mark
    // is cleared, in this order, before anything else is touched.
    LogIndexRepair(Table& log, QString folder, QStringList madeWritable, Looks looks);

    // Whether the three index files all lie in the folder.
    static bool allPresent(const QString& folder);

    // Repairs when any of the three index files is missing; touches nothing otherwise.
    void CheckIndexes();
    // Deletes the three index files and makes each anew; true when all three were made.
    bool Fix3Indexes();

    // The files whose read-only mark the receptionist's repair clears.
    static QStringList receptionistFiles();

private:
    void clearReadOnlyMarks() const;
    void rebuild();

    Table& m_log;
    QString m_folder;
    QStringList m_madeWritable;
    Looks m_looks;
};

} // namespace tarnbeck
