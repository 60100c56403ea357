// The file "Office.server" that names an office's database server is read only when it is a plain,
// small text file without a secret in it: anything else is refused before its text is used, and
// the refusal never shows what a link points at.

#include "engine/EngineError.h"
#include "engine/FileNames.h"
#include "engine/server/ServerOffice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace tarnbeck;

namespace {

// Any ASSERT failure returns only from this helper. The calling test goes on to its own checks.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Returns the message of the EngineError that ServerOffice::of threw, or an empty string when it
// threw nothing.
QString refusal(const QString& folder)
{
    try {
        ServerOffice::of(folder);
    } catch (const EngineError& error) {
        return error.message();
    }
    return {};
}

TEST(ServerFile, IsRefusedUnlessAPlainSmallTextWithoutASecret)
{
    const QTemporaryDir outside;
    const QString secretFile = QDir(outside.path()).filePath(QStringLiteral("private.txt"));
    // Text outside the office that may be reached only through a link. No part of it may ever show
    // in a message.
    write(secretFile, "host=db.example.invalid root:x:0:0:private line\n");
    const QByteArray plain = "host=/nonexistent dbname=office";
    struct Case
    {
        const char* what;
        std::function<void(const QString& serverFile)> make;
        QString expected;
    };
    // Each case puts one kind of unacceptable file where the server file goes, and gives a word
    // the refusal must contain.
    const QList<Case> cases = {
        {"a symbolic link", [&](const QString& file) { QFile::link(secretFile, file); }, "symbolic link"},
        {"a link to nowhere", [&](const QString& file) { QFile::link(file + QStringLiteral(".gone"), file); },
         "symbolic link"},
        {"a folder", [&](const QString& file) { QDir().mkdir(file); }, "not a plain file"},
        {"a file past the limit", [&](const QString& file) { write(file, plain + QByteArray(5000, ' ')); },
         "larger than a connection string"},
        {"text after a NUL", [&](const QString& file) { write(file, plain + QByteArray(1, '\0') + " host=evil"); },
         "NUL"},
        {"a password", [&](const QString& file) { write(file, plain + " password=hunter2"); }, "password"},
        {"a client key's password", [&](const QString& file) { write(file, plain + " sslpassword=hunter2"); },
         "password"},
        {"a password in a URI", [&](const QString& file) { write(file, "postgresql://bob:hunter2@db/office"); },
         "password"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const QTemporaryDir folder;
        const QString serverFile = QDir(folder.path()).filePath(QString::fromLatin1(ServerOffice::FileName));
        each.make(serverFile);
        // The name alone makes the folder a server office's, even when its file is refused.
        EXPECT_TRUE(ServerOffice::isNamedIn(folder.path())) << "the folder is a server office's all the same";
        const QString message = refusal(folder.path());
        EXPECT_TRUE(message.contains(each.expected)) << message.toStdString();
        // Neither the link's target nor the refused file's secret or trailing text may leak into
        // the message.
        for (const char* never : {"root:x", "private", "hunter2", "evil"}) {
            EXPECT_FALSE(message.contains(QLatin1String(never))) << message.toStdString();
        }
        // Looking up a table throws instead of answering, so the folder is never taken for an
        // office with files.
        EXPECT_THROW(FileNames::exists(folder.path(), QStringLiteral("InOut.dat")), EngineError)
            << "no program takes the office for one without tables";
    }

    const QTemporaryDir fine;
    // The length is plain (n bytes) plus "\nschema=office_one\n" (19) plus MaxFileBytes - n - 20
    // newlines, which comes to MaxFileBytes - 1, just under the limit.
    write(QDir(fine.path()).filePath(QString::fromLatin1(ServerOffice::FileName)),
          plain + "\nschema=office_one\n" + QByteArray(ServerOffice::MaxFileBytes - plain.size() - 20, '\n'));
    const std::optional<ServerOffice> office = ServerOffice::of(fine.path());
    ASSERT_TRUE(office);
    // The connection string is the first line alone. The schema line and the blank lines are not
    // part of it.
    EXPECT_EQ(office->conninfo(), QString::fromLatin1(plain));
    EXPECT_EQ(office->schema(), QStringLiteral("office_one"));
}

} // namespace
