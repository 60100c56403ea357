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

namespace tarnbeck::IndexFile {

namespace {

const QByteArray header = QByteArrayLiteral("Tarnbeck index 1");

QString folderOf(const TableFile& table)
{
    return QFileInfo(table.path()).path();
}

void writeFile(const TableFile& table, const QString& indexFileName, const FieldDef& field)
{
    if (const std::optional<ServerOffice> server = ServerOffice::of(folderOf(table))) {
        server->recordIndex({indexFileName, table.fileName(), field.name});
        return;
    }
    const QByteArray text = header + "\ntable=" + table.fileName().toUtf8() + "\nfield=" + field.name.toUtf8() + "\n";
    FolderFiles::replace(FileNames::resolve(folderOf(table), indexFileName), text);
}

} // namespace

QString insideName(const QString& indexFileName)
{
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
    QFile file(FileNames::resolve(folder, indexFileName));
    if (!file.exists()) {
        throw EngineError(
            QStringLiteral("The index file \"%1\" does not exist in the folder \"%2\".").arg(indexFileName, folder),
            EngineError::Kind::MissingFile);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw EngineError(
            QStringLiteral("The index file \"%1\" cannot be read: %2").arg(indexFileName, file.errorString()));
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    Descriptor descriptor;
    for (const QByteArray& line : lines) {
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

void ensureInside(TableFile& table, const QString& indexFileName, const FieldDef& field)
{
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
    transaction.commit();
    writeFile(table, indexFileName, field);
}

void rebuild(TableFile& table, const QString& indexFileName, const FieldDef& field)
{
    table.requireWritable();
    WriteTransaction transaction(table);
    table.dropIndex(insideName(indexFileName));
    table.createIndex(insideName(indexFileName), field);
    transaction.commit();
    writeFile(table, indexFileName, field);
}

} // namespace tarnbeck::IndexFile
