/*
 * Keeps a small mark file in the office folder for a move to a server that has not finished. The
 * file holds the connection text on a line of its own, the aside name after "aside=", and an
 * optional schema after "schema=". in() reads and checks the file, writeIn() writes it through
 * FolderFiles::replace, and removeFrom() deletes it. finishingCommand() builds a shell command
 * line from the same values, each of them single-quoted.
 */
#include "shared/UnfinishedMove.h"

#include "engine/EngineError.h"
#include "engine/FolderFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarnbeck::board {

namespace {

const QString asideKey = QStringLiteral("aside=");
const QString schemaKey = QStringLiteral("schema=");

QString markPath(const QString& folder)
{
    return QDir(folder).filePath(QString::fromLatin1(UnfinishedMove::FileName));
}

// The text as a shell reads it back: in single quotes, each quote of its own written '\''.
QString shellWord(const QString& text)
{
    // Example: it's becomes it'\''s here and 'it'\''s' once wrapped.
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

std::optional<UnfinishedMove> UnfinishedMove::in(const QString& folder)
{
    const QString path = markPath(folder);
    // A missing mark means no move is unfinished; only a mark that exists but cannot be read
    // throws.
    if (!QFileInfo::exists(path)) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EngineError(QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, file.errorString()));
    }
    UnfinishedMove move;
    // At most 64 KiB is read; empty lines are skipped, so trailing newlines do no harm.
    const QStringList lines = QString::fromUtf8(file.read(64 * 1024)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (line.startsWith(asideKey)) {
            move.aside = line.mid(asideKey.size());
        } else if (line.startsWith(schemaKey)) {
            move.schema = line.mid(schemaKey.size());
        } else if (move.conninfo.isEmpty()) {
            move.conninfo = line;
        }
    }
    // The aside name must be a plain name inside the folder: no slash and no leading dot, which
    // also rules out "." and "..".
    if (move.conninfo.isEmpty() || move.aside.isEmpty() || move.aside.contains(QLatin1Char('/')) ||
        move.aside.startsWith(QLatin1Char('.'))) {
        throw EngineError(QStringLiteral("The file \"%1\" does not say where the office is moving.").arg(path));
    }
    return move;
}

void UnfinishedMove::writeIn(const QString& folder) const
{
    // The connection text goes first, without a key, matching how in() takes the first unkeyed
    // line.
    QByteArray text = conninfo.toUtf8() + '\n' + (asideKey + aside).toUtf8() + '\n';
    if (!schema.isEmpty()) {
        text += (schemaKey + schema).toUtf8() + '\n';
    }
    FolderFiles::replace(markPath(folder), text);
}

void UnfinishedMove::removeFrom(const QString& folder)
{
    const QString path = markPath(folder);
    // A missing file is not an error, so removing twice does no harm.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        throw EngineError(QStringLiteral("The file \"%1\" cannot be removed.").arg(path));
    }
}

QString UnfinishedMove::finishingCommand(const QString& folder) const
{
    // The option, with its trailing space, appears only when a schema is set; for example, the
    // schema s gives --schema 's' before the quoted folder.
    const QString inSchema = schema.isEmpty() ? QString() : QStringLiteral("--schema %1 ").arg(shellWord(schema));
    return QStringLiteral("boardsetup --move-to-server %1 %2%3").arg(shellWord(conninfo), inSchema, shellWord(folder));
}

} // namespace tarnbeck::board
