/*
 * Examines an office folder without changing it and prints one line per finding, each marked ok,
 * note, WARNING or PROBLEM, followed by a closing verdict. checkFolder runs the checks in a fixed
 * order and passes every finding to one Findings object; only PROBLEM lines make the verdict
 * unhealthy. A path that is not a folder, or a server office that cannot be reached, ends the
 * check early as not healthy. The history log's row count is kept from the first pass over the
 * tables and compared with the board's warning limit at the end. A plain folder gets the share and
 * file-rights checks, while a server office gets the server-file, rights and failover checks.
 */
#include "boardctl/FolderHealth.h"

#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/IndexFile.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "engine/folder/FolderShareCheck.h"
#include "engine/folder/OfficeFolder.h"
#include "engine/server/FailoverReadiness.h"
#include "engine/server/PgConnection.h"
#include "engine/server/ServerOffice.h"
#include "engine/server/ServerReplication.h"
#include "shared/BoardTables.h"
#include "shared/Clock.h"
#include "shared/StatusChangeProfile.h"
#include "shared/UnfinishedMove.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace tarnbeck::ctl {

using namespace board;

namespace {

// Holds the verdict and writes the lines. It starts healthy, and only problem() makes it
// unhealthy. The labels are padded to one width so the texts line up in a column.
class Findings
{
public:
    explicit Findings(QTextStream& out) : m_out(out) {}

    void ok(const QString& text) { m_out << "ok       " << text << Qt::endl; }
    void note(const QString& text) { m_out << "note     " << text << Qt::endl; }
    // A risk that leaves the office working: said, but the office is still healthy.
    void warning(const QString& text) { m_out << "WARNING  " << text << Qt::endl; }
    void problem(const QString& text)
    {
        m_healthy = false;
        m_out << "PROBLEM  " << text << Qt::endl;
    }
    // Share-check findings come in three kinds, Ok, Note and Problem, and each goes to the method
    // of the same severity.
    void report(const FolderShareCheck::Finding& finding)
    {
        switch (finding.kind) {
        case FolderShareCheck::Finding::Kind::Ok:
            ok(finding.text);
            break;
        case FolderShareCheck::Finding::Kind::Note:
            note(finding.text);
            break;
        case FolderShareCheck::Finding::Kind::Problem:
            problem(finding.text);
            break;
        }
    }
    bool healthy() const { return m_healthy; }

private:
    QTextStream& m_out;
    bool m_healthy = true;
};

// Whether the table opens and SQLite finds it whole; its row count when it does. A table made on
// first use may be missing.
std::optional<int> checkTable(Database& database, const OfficeTable& declared, Findings& findings)
{
    const QString& name = declared.fileName();
    // A missing table is a problem only when every office has it; a table that is made on first
    // use and is still absent is reported as ok.
    if (!database.fileExists(name)) {
        if (declared.inEveryOffice()) {
            findings.problem(name + QStringLiteral(": missing"));
        } else {
            findings.ok(name + QStringLiteral(": not made yet (made on first use)"));
        }
        return std::nullopt;
    }
    // Any exception from opening or reading becomes a problem line rather than ending the run, so
    // the remaining tables are still checked.
    try {
        Table table(database, name);
        table.open();
        const QString verdict = table.file().integrityCheck();
        // The integrity check must answer exactly "ok". Any other text is taken as its account of
        // the damage and is quoted in the problem.
        if (verdict != QLatin1String("ok")) {
            findings.problem(name + QStringLiteral(": damaged (") + verdict + QLatin1Char(')'));
            return std::nullopt;
        }
        const int rows = table.recordCount();
        // One row reads "1 row", and any other count "rows", for example "0 rows" or "12 rows".
        findings.ok(
            QStringLiteral("%1: readable and whole, %2 %3").arg(name).arg(rows).arg(rows == 1 ? "row" : "rows"));
        // A count is returned only for a table that opened and proved whole; checkFolder uses it
        // for the history log's size.
        return rows;
    } catch (const std::exception& error) {
        findings.problem(name + QStringLiteral(": cannot be opened: ") + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

// Whether the index file says which field of its table it keys, as a handle that opens the table
// in the index's order reads it.
void checkIndex(Database& database, const QString& tableName, const OfficeIndex& index, Findings& findings)
{
    if (!database.fileExists(index.fileName)) {
        findings.problem(index.fileName + QStringLiteral(": index file missing (the board rebuilds it)"));
        return;
    }
    try {
        // The descriptor names the field the index keys, and require checks that field against the
        // table's schema. An exception from reading the descriptor, opening the table or the
        // schema check is reported as the index being unusable.
        const IndexFile::Descriptor descriptor = IndexFile::read(database.folder(), index.fileName);
        Table table(database, tableName);
        table.open(); // in stored order: reading the index changes nothing
        table.file().schema()->require(descriptor.field);
        findings.ok(index.fileName + QStringLiteral(": present and readable"));
    } catch (const std::exception& error) {
        findings.problem(index.fileName + QStringLiteral(": cannot be used: ") + QString::fromUtf8(error.what()));
    }
}

void checkLocks(Database& database, const OfficeTable& declared, Findings& findings)
{
    const QString& name = declared.fileName();
    // Only tables that exist and are held open somewhere get a line.
    if (!database.fileExists(name) || !database.isTableOpenAnywhere(name)) {
        return;
    }
    const QFileInfo lock(database.pathOf(declared.lockFileName()));
    // When there is no lock file, the owner is empty and the line leaves out the lock-file part.
    const QString owner = lock.exists() ? lock.owner() : QString();
    findings.note(name + QStringLiteral(": open in a program") +
                  (owner.isEmpty() ? QString() : QStringLiteral(" (lock file of ") + owner + QLatin1Char(')')));
}

// Which host of the server file is the primary, its standbys, and what a failover could lose.
void checkFailover(const ServerOffice& office, Findings& findings)
{
    // The replication state is read over the office's server connection, and each readiness
    // finding keeps its own severity; warnings do not spoil the verdict.
    for (const FailoverReadiness::Finding& finding :
         FailoverReadiness::of(ServerReplication::read(office.connection()))) {
        switch (finding.kind) {
        case FailoverReadiness::Finding::Kind::Ok:
            findings.ok(finding.text);
            break;
        case FailoverReadiness::Finding::Kind::Note:
            findings.note(finding.text);
            break;
        case FailoverReadiness::Finding::Kind::Warning:
            findings.warning(finding.text);
            break;
        }
    }
}

// What a server office needs of its folder and of this user: the server file written by its
// owner alone (whoever may write it can point every program of the office at another server),
// and the right to read every table. Whether the folder's other files may be made matters not.
void checkServerOffice(const QString& folder, Findings& findings)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(ServerOffice::FileName));
    struct stat info
    {};
    // lstat looks at the server file itself, not at a file a link would point to. If the call
    // fails, no line is written about the file's mode.
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0) {
        // Only the group-write and other-write bits count. For example, mode 0644 passes, while
        // 0664 fails and is printed as the four octal digits "0664".
        if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
            findings.problem(QStringLiteral("%1: may be written by others than its owner (mode %2): whoever may write "
                                            "it can point the office at another server. Make it writable by its "
                                            "owner alone: chmod go-w %3")
                                 .arg(QString::fromLatin1(ServerOffice::FileName))
                                 .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'))
                                 .arg(path));
        } else {
            findings.ok(
                QStringLiteral("%1: written by its owner alone").arg(QString::fromLatin1(ServerOffice::FileName)));
        }
    }
    // In a folder that group or others may write, without the sticky bit, they can replace the
    // server file whatever its own mode is. This is only a note.
    if (::stat(QFile::encodeName(folder).constData(), &info) == 0 && (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 &&
        (info.st_mode & S_ISVTX) == 0) {
        findings.note(QStringLiteral("%1: others than its owner may replace files in it, %2 among them; the sticky "
                                     "bit (chmod +t) keeps each file to its owner")
                          .arg(folder, QString::fromLatin1(ServerOffice::FileName)));
    }
    try {
        // Any EngineError raised while asking the server becomes a single problem line, and the
        // failover check is skipped.
        const std::optional<ServerOffice> office = ServerOffice::of(folder);
        for (const QString& problem : office->problemsForCurrentUser()) {
            findings.problem(problem);
        }
        const QStringList changeable = office->changeableTables();
        // The rights line lists the changeable tables comma-separated, or "none".
        findings.ok(QStringLiteral("you (database user \"%1\") may read every table and change rows of: %2")
                        .arg(office->connection().user(),
                             changeable.isEmpty() ? QStringLiteral("none") : changeable.join(QStringLiteral(", "))));
        checkFailover(*office, findings);
    } catch (const EngineError& error) {
        findings.problem(error.message());
    }
}

// A move into a database server that was cut short: where the office is, and the command that
// finishes the move.
void checkUnfinishedMove(const QString& folder, Findings& findings)
{
    try {
        // An empty optional means no unfinished move is recorded in the folder. An EngineError
        // while reading the record is reported as a problem.
        if (const std::optional<UnfinishedMove> move = UnfinishedMove::in(folder)) {
            findings.problem(QStringLiteral("%1: the office's move into the database \"%2\" has not finished (its "
                                            "tables may lie in the folder, in %3 and in the database); finish it "
                                            "with: %4")
                                 .arg(QString::fromLatin1(UnfinishedMove::FileName), move->conninfo, move->aside,
                                      move->finishingCommand(folder)));
        }
    } catch (const EngineError& error) {
        findings.problem(error.message());
    }
}

} // namespace

bool checkFolder(const QString& folder, QTextStream& out, const Clock& clock)
{
    Findings findings(out);
    // Nothing else can be checked without a folder, so the verdict is returned at once without the
    // closing line.
    if (!QFileInfo(folder).isDir()) {
        findings.problem(folder + QStringLiteral(": not a folder"));
        return false;
    }
    checkUnfinishedMove(folder, findings); // first: a move cut short explains what follows
    if (ServerOffice::isNamedIn(folder)) {
        // A server that cannot be reached, or does not let this person in, is the one finding.
        try {
            ServerOffice::of(folder)->checkReachable();
        } catch (const EngineError& error) {
            findings.problem(error.message());
            return false;
        }
    }
    Database database(folder);
    // Kept from the table pass, so the history log is not opened a second time for its size.
    std::optional<int> logRows;
    for (const OfficeTable& table : officeTables()) {
        const std::optional<int> rows = checkTable(database, table, findings);
        if (table.fileName() == EventLogTable) {
            logRows = rows;
        }
    }
    for (const OfficeTable& table : officeTables()) {
        // Indexes of a table made on first use are skipped while it is absent, so they are not
        // reported as missing index files.
        if (table.inEveryOffice() || database.fileExists(table.fileName())) {
            for (const OfficeIndex& index : table.indexes()) {
                checkIndex(database, table.fileName(), index, findings);
            }
        }
    }
    // A marker left behind means a repair or upgrade stopped before it finished.
    for (const QString& marker : repairMarkers()) {
        if (database.fileExists(marker)) {
            findings.problem(marker + QStringLiteral(": a repair or upgrade has not finished"));
        }
    }
    for (const OfficeTable& table : officeTables()) {
        checkLocks(database, table, findings);
    }
    if (ServerOffice::isNamedIn(folder)) {
        checkServerOffice(folder, findings);
    } else {
        for (const FolderShareCheck::Finding& finding : FolderShareCheck::findings(folder, clock.now())) {
            findings.report(finding);
        }
        for (const QString& problem : OfficeFolder::problemsForCurrentUser(folder)) {
            findings.problem(problem);
        }
    }
    // No count (the log missing, damaged or unopenable) skips this check. Exactly the limit
    // passes, and one row more is a problem.
    if (logRows && *logRows > LogRowWarningLimit) {
        findings.problem(QStringLiteral("%1: %2 rows, more than the %3 at which the board warns")
                             .arg(EventLogTable)
                             .arg(*logRows)
                             .arg(LogRowWarningLimit));
    }
    // The verdict line comes last, after every finding, and matches the value returned.
    out << (findings.healthy() ? "healthy" : "not healthy") << Qt::endl;
    return findings.healthy();
}

} // namespace tarnbeck::ctl
