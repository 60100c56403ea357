/*
 * Maps a fixed set of request paths to files built into the program under ":/web/" and answers
 * with their bytes and content type. serve looks the path up in that table, while page answers
 * with any named resource under a status the caller picks. Both read the file again at every
 * request.
 */
#include "boardweb/StaticFiles.h"

#include "boardweb/Reply.h"

#include <QFile>
#include <map>

namespace tarnbeck::web::StaticFiles {

namespace {

struct Served
{
    QString file;
    QByteArray type;
};

// The table is built once, on the first call, and never changes. Paths must match exactly, so
// "/signin/" or "/Signin" find nothing and serve returns false.
const std::map<QString, Served>& served()
{
    static const QByteArray html = QByteArrayLiteral("text/html; charset=utf-8");
    static const QByteArray script = QByteArrayLiteral("text/javascript; charset=utf-8");
    static const QByteArray style = QByteArrayLiteral("text/css; charset=utf-8");
    static const std::map<QString, Served> files{
        {QStringLiteral("/signin"), {QStringLiteral("signin.html"), html}},
        {QStringLiteral("/me"), {QStringLiteral("me.html"), html}},
        {QStringLiteral("/dates.js"), {QStringLiteral("dates.js"), script}},
        {QStringLiteral("/lobby.js"), {QStringLiteral("lobby.js"), script}},
        {QStringLiteral("/me.js"), {QStringLiteral("me.js"), script}},
        {QStringLiteral("/signin.js"), {QStringLiteral("signin.js"), script}},
        {QStringLiteral("/board.css"), {QStringLiteral("board.css"), style}},
        {QStringLiteral("/me.css"), {QStringLiteral("me.css"), style}},
    };
    return files;
}

QByteArray contents(const QString& name)
{
    QFile file(QStringLiteral(":/web/") + name);
    // A resource that cannot be opened gives an empty body rather than an error, so the reply
    // still goes out with its status and type.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

bool serve(const QString& path, QHttpServerResponder& responder)
{
    const auto found = served().find(path);
    if (found == served().end()) {
        return false;
    }
    // The status is Ok even when the file read back empty.
    Reply::send(responder, Status::Ok, found->second.type, contents(found->second.file));
    return true;
}

void page(const QString& name, QHttpServerResponder& responder, QHttpServerResponder::StatusCode status)
{
    Reply::send(responder, status, QByteArrayLiteral("text/html; charset=utf-8"), contents(name));
}

} // namespace tarnbeck::web::StaticFiles
