#pragma once

#include "engine/Record.h"
#include "engine/TableRows.h"
#include "engine/TableSchema.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

namespace tarnbeck {

struct FieldDef;

// One table opened for shared use: the program's single connection to it, its schema and the
// mark that tells other programs it is open. Every handle and query of this process on the same
// table shares one TableFile, so one transaction covers all of them. A table lives either as a
// file in an office folder or in the database server that the folder names (ServerOffice).
class TableFile
{
public:
    // Opens (or returns the already open) table `fileName` of the office in `folder`, matched
    // without regard to case. Throws when it is missing, is not a table, or cannot be prepared.
    static std::shared_ptr<TableFile> open(const QString& folder, const QString& fileName);

    virtual ~TableFile();
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    const std::shared_ptr<const TableSchema>& schema() const { return m_schema; }
    // Where the table lives: its file, or the server office's table under the folder's name.
    const QString& path() const { return m_path; }
    // The table's name as the programs know it ("InOut.dat"), known before its layout is read.
    const QString& fileName() const { return m_fileName; }
    bool isReadOnly() const { return m_readOnly; }
    // Why this program may read the table but not change it, as a sentence; empty when it may.
    const QString& readOnlyReason() const { return m_readOnlyReason; }
    enum class ReadOnlyCause
    {
        None,
        MarkedReadOnly,     // the file itself: its owner may not write it
        ClosedToThisPerson, // this person may not write the table or its folder, or lock it there
        LocksStayHere,      // this computer's locks do not reach the other computers using the folder
        OnlyReads,          // this program only reads the folder's tables (ReadingOnly)
    };
    ReadOnlyCause readOnlyCause() const { return m_readOnlyCause; }
    bool isMarkedReadOnly() const { return m_readOnlyCause == ReadOnlyCause::MarkedReadOnly; }

    // Stops every change from this program to the tables in `folder`, those open now and those
    // opened later: its locks were found not to reach another computer that uses the folder.
    // Tables kept by a database server are not held by the folder's locks and go on as before.
    static void stopChangesIn(const QString& folder, const QString& reason);

    // While one lives, every table that this program opens in `folder` opens for reading only,
    // through a read-only connection: for a program that only reads, so that none of its reads can
    // ever undo (roll back) a change of another program that seems to it unfinished.
    class ReadingOnly
    {
    public:
        explicit ReadingOnly(const QString& folder);
        ~ReadingOnly();
        ReadingOnly(const ReadingOnly&) = delete;
        ReadingOnly& operator=(const ReadingOnly&) = delete;

    private:
        QString m_folder;
    };

    // A number that changes whenever this or any other program commits a change to the table.
    virtual quint64 changeStamp() = 0;

    // Runs `work` on the rows of `sql` with `params` bound to its "?" marks, translating every
    // failure into an EngineError. The rows hold no lock on the table once the work ends.
    virtual void withRows(const QString& sql, const QVariantList& params,
                          const std::function<void(TableRows&)>& work) = 0;
    // Runs a statement that returns no rows; returns the number of rows it changed.
    virtual int execute(const QString& sql, const QVariantList& params = {}) = 0;
    // Runs `work` on the rows of `sql` as withRows does, and answers the change stamp as it was
    // just before they were read (in the same exchange where the storage can).
    virtual quint64 withRowsAfterStamp(const QString& sql, const QVariantList& params,
                                       const std::function<void(TableRows&)>& work);
    // How many rows a cursor reads at once, to move through the rest in memory until its next read.
    virtual int rowsPerRead() const { return 1; }
    // Runs one statement that changes rows as a change of its own, kept whole or not at all (or as
    // part of the write transaction under way), after requireWritable(). The rows it returns (a
    // RETURNING clause) go to `work`, when given; answers the rows it changed when none is given.
    int change(const QString& sql, const QVariantList& params, const std::function<void(TableRows&)>& work = {});
    // "ok", or what a check of the table's storage found wrong.
    virtual QString integrityCheck() = 0;

    // The table's own indexes, by the name they have inside it.
    virtual bool hasIndex(const QString& name) = 0;
    virtual void createIndex(const QString& name, const FieldDef& field) = 0;
    virtual void dropIndex(const QString& name) = 0;

    // Throws the read-only error when the table may not be written.
    void requireWritable() const;

    // Write transactions nest: only the outermost begins (taking the table for this program
    // alone until it ends) and commits. On a read-only table a transaction holds nothing, so
    // reads inside it work and writes fail.
    void beginWrite();
    void commitWrite();
    void rollbackWrite();
    bool inWrite() const { return m_writeDepth > 0; }
    // How many changes this program has committed to the table (each handle's and query's).
    quint64 commitsHere() const { return m_commitsHere; }
    // Whether a write transaction on this table takes in the writes to `other` as well, so that a
    // change to both is kept whole or not at all (two tables of one server office); false for the
    // tables of a folder, each a file with its own transaction.
    virtual bool writesTogetherWith(const TableFile& /*other*/) const { return false; }

protected:
    TableFile(QString path, QString fileName);

    void becomeReadOnly(ReadOnlyCause cause, const QString& reason);
    void setSchema(std::shared_ptr<const TableSchema> schema) { m_schema = std::move(schema); }
    // Whether the changes of this table stop with its folder's (stopChangesIn).
    virtual bool keptByFolderLocks() const = 0;
    // Called when changes stop for the folder's locks (stopChangesIn).
    virtual void onChangesStopped() {}
    // The folder's changes already stopped: the reason, or empty.
    static QString changesStoppedReason(const QString& folder);
    // Whether this program only reads the tables of `folder` now (ReadingOnly).
    static bool onlyReadsIn(const QString& folder);
    // Registers a newly opened table so that later opens of the same `key` share it.
    static void remember(const QString& key, const std::shared_ptr<TableFile>& file);
    static std::shared_ptr<TableFile> openAlready(const QString& key);

    // change() outside a write transaction of this table: in one of its own.
    virtual int changeAlone(const QString& sql, const QVariantList& params,
                            const std::function<void(TableRows&)>& work);

    // The storage's own transaction: begun by the outermost beginWrite, ended by its commit or
    // rollback. A commit that fails leaves the transaction ended and throws.
    virtual void beginStored() = 0;
    virtual void commitStored() = 0;
    virtual void rollbackStored() noexcept = 0;
    bool storedBegun() const { return m_storedBegun; }
    // A change committed outside commitWrite().
    void committedHere() { ++m_commitsHere; }

private:
    QString m_path;
    QString m_fileName;
    bool m_readOnly = false;
    ReadOnlyCause m_readOnlyCause = ReadOnlyCause::None;
    QString m_readOnlyReason;
    std::shared_ptr<const TableSchema> m_schema;
    int m_writeDepth = 0;
    bool m_writeFailed = false;
    bool m_storedBegun = false;
    quint64 m_commitsHere = 0;
};

// The row on which a statement made from SqlText::selectAll stands; with an order field, that
// field's value as stored comes with it.
Record readRecord(TableRows& rows, const std::shared_ptr<const TableSchema>& schema, int orderField = -1);

} // namespace tarnbeck
