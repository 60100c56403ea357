/*
 * Checks, reads and writes the address of the office's web board, kept as one line in a small file
 * of the office folder. mistakeIn is the single gate: read treats a file whose first line it
 * rejects as holding no address, and write refuses to store such an address. read takes at most
 * the first 4096 bytes, keeps the first line and trims it; write stores the trimmed address
 * followed by a newline, replacing the file as a whole through FolderFiles::replace.
 */
#include "shared/WebAddress.h"

#include "engine/EngineError.h"
#include "engine/FileNames.h"
#include "engine/FolderFiles.h"

#include <QFile>
#include <QUrl>

namespace tarnbeck::WebAddress {

QString mistakeIn(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    // An empty text is checked on its own, apart from the strict parse, so that blank input always
    // gets this message.
    if (text.trimmed().isEmpty() || !url.isValid()) {
        return QStringLiteral("\"%1\" is not a web address").arg(text);
    }
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        return QStringLiteral("\"%1\" is not an http:// or https:// address").arg(text);
    }
    if (url.host().isEmpty()) {
        return QStringLiteral("\"%1\" names no host").arg(text);
    }
    if (!url.userInfo().isEmpty()) {
        // Unlike the other messages, this one does not quote the text, so a password typed into
        // the address is never written back out.
        return QStringLiteral("the address holds a user name or password; the board's address must not");
    }
    if (url.hasQuery() || url.hasFragment()) {
        return QStringLiteral("\"%1\" holds a query or a fragment (\"?\" or \"#\"); give the board's address alone")
            .arg(text);
    }
    return {};
}

std::optional<QString> read(const QString& folder)
{
    QFile file(FileNames::resolve(folder, FileName));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // Only the first line counts, so any later lines in the file are ignored; an address longer
    // than 4096 bytes is cut off and then judged by mistakeIn like any other text.
    const QString address = QString::fromUtf8(file.read(4096)).section(QLatin1Char('\n'), 0, 0).trimmed();
    if (!mistakeIn(address).isEmpty()) {
        return std::nullopt;
    }
    return address;
}

void write(const QString& folder, const QString& address)
{
    if (const QString mistake = mistakeIn(address); !mistake.isEmpty()) {
        throw EngineError(mistake);
    }
    FolderFiles::replace(FileNames::resolve(folder, FileName), address.trimmed().toUtf8() + '\n');
}

} // namespace tarnbeck::WebAddress
