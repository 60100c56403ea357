/*
 * Keeps the index files of a table, each naming the table and field of an index that also lives
 * inside the table; a server office keeps the same facts in its catalog. read parses a file and
 * remembers it by path while stat shows it unchanged. add and rebuild change the inside index in a
 * write transaction and write the file only after the commit; ensureInside makes a missing inside
 * index without touching the file.
 */
#include "engine/IndexFile.h"

#include "engine/EngineError.h"
#include "engine/FileNames.h"
#include "engine/FolderFiles.h"
#include "engine/SqlText.h"
#include "engine/TableFile.h"
#include "engine/WriteTransaction.h"
#include "engine/server/ServerOffice.h"

#include <QFile>
#include <QFileInfo>
#include <ctime>
#include <map>
#include <sys/stat.h>

namespace tarnbeck::IndexFile {

namespace {

// The first line of every index file; parse rejects a file whose trimmed first line differs.
const QByteArray header = QByteArrayLiteral("Tarnbeck index 1");

QString folderOf(const TableFile& table)
{
    return QFileInfo(table.path()).path();
}

// An index file as this program last read it, with what a look at the file said then.
struct ReadFile
{
    struct stat seen;
    Descriptor descriptor;

    // The same file, unchanged since: its size and both its times as they were.
    bool stillAs(const struct stat& now) const
    {
        // Device and inode catch a file replaced under the same name, as FolderFiles::replace
        // does; size and times catch one rewritten in place.
        return now.st_dev == seen.st_dev && now.st_ino == seen.st_ino && now.st_size == seen.st_size &&
               now.st_mtim.tv_sec == seen.st_mtim.tv_sec && now.st_mtim.tv_nsec == seen.st_mtim.tv_nsec &&
               now.st_ctim.tv_sec == seen.st_ctim.tv_sec && now.st_ctim.tv_nsec == seen.st_ctim.tv_nsec;
    }
};

// A file changed a moment ago could change again within the same tick of its times, unseen by them:
// it is remembered only once its last change is this long past.
constexpr time_t SettledAfterSeconds = 2;

// The index files read so far, by path: a table handle opens often, its index file seldom changes.
std::map<QString, ReadFile>& readFiles()
{
    static std::map<QString, ReadFile> files;
    return files;
}

Descriptor parse(const QString& indexFileName, const QByteArray& text)
{
    const QList<QByteArray> lines = text.split('\n');
    Descriptor descriptor;
    for (const QByteArray& line : lines) {
        // A later table= or field= line overrides an earlier one, and other lines are ignored. The
        // table may be left empty, but a file with no field makes the file count as damaged.
        if (line.startsWith("table=")) {
            descriptor.table = QString::fromUtf8(line.mid(6)).trimmed();
        } else if (line.startsWith("field=")) {
            descriptor.field = QString::fromUtf8(line.mid(6)).trimmed();
        }
    }
    if (lines.value(0).trimmed() != header || descriptor.field.isEmpty()) {
        throw EngineError(QStringLiteral("The file \"%1\" is not an index file, or it is damaged.").arg(indexFileName),
                          EngineError::Kind::NotATable);
    }
    return descriptor;
}

void writeFile(const TableFile& table, const QString& indexFileName, const FieldDef& field)
{
    if (const std::optional<ServerOffice> server = ServerOffice::of(folderOf(table))) {
        server->recordIndex({indexFileName, table.fileName(), field.name});
        return;
    }
    // E.g. for table InOut.dat and field Name: "Tarnbeck index 1\ntable=InOut.dat\nfield=Name\n".
    // resolve reuses a file whose name differs only in case.
    const QByteArray text = header + "\ntable=" + table.fileName().toUtf8() + "\nfield=" + field.name.toUtf8() + "\n";
    FolderFiles::replace(FileNames::resolve(folderOf(table), indexFileName), text);
}

} // namespace

QString insideName(const QString& indexFileName)
{
    // "InOut.net" gives "ix_inout_net".
    QString name = QStringLiteral("ix_") + indexFileName.toLower();
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    return name;
}

Descriptor read(const QString& folder, const QString& indexFileName)
{
    if (const std::optional<ServerOffice> server = ServerOffice::of(folder)) {
        const std::optional<ServerOffice::CatalogIndex> index = server->index(indexFileName);
        if (!index) {
            throw EngineError(QStringLiteral("The index \"%1\" does not exist in the database of the office \"%2\".")
                                  .arg(indexFileName, folder),
                              EngineError::Kind::MissingFile);
        }
        return {index->table, index->field};
    }
    const QString path = FileNames::resolve(folder, indexFileName);
    struct stat seen
    {};
    // A file that cannot be stat'ed is neither taken from the cache nor put in it.
    const bool looked = ::stat(QFile::encodeName(path).constData(), &seen) == 0;
    if (const auto known = readFiles().find(path);
        looked && known != readFiles().end() && known->second.stillAs(seen)) {
        return known->second.descriptor;
    }
    QFile file(path);
    if (!file.exists()) {
        throw EngineError(
            QStringLiteral("The index file \"%1\" does not exist in the folder \"%2\".").arg(indexFileName, folder),
            EngineError::Kind::MissingFile);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw EngineError(
            QStringLiteral("The index file \"%1\" cannot be read: %2").arg(indexFileName, file.errorString()));
    }
    const Descriptor descriptor = parse(indexFileName, file.readAll());
    // A file whose ctime is t, read at t+1, is read again next time; read at t+2 or later, it is
    // remembered.
    if (looked && ::time(nullptr) - seen.st_ctim.tv_sec >= SettledAfterSeconds) {
        readFiles()[path] = ReadFile{seen, descriptor};
    }
    return descriptor;
}

void ensureInside(TableFile& table, const QString& indexFileName, const FieldDef& field)
{
    // A read-only table is left as it is, and an index already there is kept.
    if (table.isReadOnly() || table.hasIndex(insideName(indexFileName))) {
        return;
    }
    WriteTransaction transaction(table);
    table.createIndex(insideName(indexFileName), field);
    transaction.commit();
}

void add(TableFile& table, const QString& indexFileName, const FieldDef& field)
{
    table.requireWritable();
    WriteTransaction transaction(table);
    table.createIndex(insideName(indexFileName), field);
    // The commit comes first, so a file is written only for an index the table holds.
    transaction.commit();
    writeFile(table, indexFileName, field);
}

void rebuild(TableFile& table, const QString& indexFileName, const FieldDef& field)
{
    table.requireWritable();
    WriteTransaction transaction(table);
    // Dropped and made again within one transaction, then the file is rewritten with the field
    // given.
    table.dropIndex(insideName(indexFileName));
    table.createIndex(insideName(indexFileName), field);
    transaction.commit();
    writeFile(table, indexFileName, field);
}

} // namespace tarnbeck::IndexFile
