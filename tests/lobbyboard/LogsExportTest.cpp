// The workbook export of the history logs, read back by an independent spreadsheet reader.

#include "LogsFixture.h"
#include "engine/Database.h"
#include "reports/ExportTarget.h"
#include "shared/WebLinks.h"
#include "support/DocumentReaders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

namespace tarnbeck::test {
namespace {

using namespace board;

// SetUp makes one absence that is still open (no return time) and one closed absence. With the
// title row and an empty row 2, a full export spans A1:G4.
class LogsExportTest : public LogsFixture
{
protected:
    void SetUp() override
    {
        addPerson(QStringLiteral("Ann Lee"));
        addPerson(QStringLiteral("Pat O'Brien"), QStringLiteral("Lunch"));
        office.addAbsence(QStringLiteral("Pat O'Brien"), QStringLiteral("Lunch"),
                          QDateTime(QDate(2026, 12, 9), QTime(12, 5, 7))); // still out
        office.addAbsence(QStringLiteral("Ann Lee"), QStringLiteral("In Meeting"),
                          QDateTime(QDate(2026, 12, 8), QTime(9, 0)), QDateTime(QDate(2026, 12, 8), QTime(15, 30, 2)));
    }

    // "  Export To Excel" saving under `fileName`, with the messages of a successful export.
    void exportAs(TfrmLogForm& logs, const QString& fileName)
    {
        // The expected saved path adds ".xlsx" unless the name already ends with it, matched
        // case-sensitively. For example, "history" becomes "history.xlsx" and "history.xls"
        // becomes "history.xls.xlsx".
        const QString saved =
            fileName.endsWith(QStringLiteral(".xlsx")) ? fileName : fileName + QStringLiteral(".xlsx");
        // Scripts the save dialog to return fileName unchanged, then the two information boxes of
        // a successful export, the first naming the absolute path that was actually written.
        prompter.expectSaveFile(lobby::logs::ExcelFilter, fileName)
            .expect(Kind::Information, lobby::logs::exported(QFileInfo(saved).absoluteFilePath()))
            .expect(Kind::Information, lobby::logs::MustReopen);
        // The menu caption is matched with its leading blanks, so the text must be exact.
        logs.menuCommand(QStringLiteral("  Export To Excel"))->trigger();
    }

    // QTemporaryDir removes the folder and everything in it when the fixture is destroyed.
    QTemporaryDir out;
};

// Row numbers are 1-based, as in the sheet. A number past the end gives an undefined value, whose
// toArray() is empty.
QJsonArray row(const QJsonObject& book, int number)
{
    return book.value(QStringLiteral("rows")).toArray().at(number - 1).toArray();
}

// With no suffix typed, the file on disk gets ".xlsx". The logs window must close before the board
// does, and closing the board ends the program.
TEST_F(LogsExportTest, WritesTheRowsShownAndEndsTheProgram)
{
    TfrmSummary& window = openBoard();
    const QString file = out.filePath(QStringLiteral("history")); // no suffix typed
    withLogsWindow([&](TfrmLogForm& logs) {
        exportAs(logs, file);
        EXPECT_FALSE(logs.isVisible()) << "the logs window closes";
        EXPECT_TRUE(window.isVisible()) << "the board closes only after the logs window";
    });
    EXPECT_FALSE(window.isVisible()) << "then the board closes, which ends the program";

    const QJsonObject book = readWorkbook(file + QStringLiteral(".xlsx"));
    ASSERT_FALSE(book.isEmpty()) << "no workbook to read";
    EXPECT_EQ(book.value(QStringLiteral("sheets")).toArray(), QJsonArray{QStringLiteral("Event Logs")});
    // Seven columns, A to G, across a title row, the empty row 2 and the two absences.
    EXPECT_EQ(book.value(QStringLiteral("dimensions")).toString(), QStringLiteral("A1:G4"));
    EXPECT_EQ(row(book, 1),
              (QJsonArray{"Logon", "Date Out", "Time Out", "Date Returned", "Time Returned", "Reason", "Comments"}));
    for (const QJsonValue& cell : row(book, 2)) {
        EXPECT_TRUE(cell.isNull()) << "row 2 stays empty";
    }
    // The date columns hold the date at midnight, and the time of day goes into the column beside
    // each one.
    EXPECT_EQ(row(book, 3), (QJsonArray{"Ann Lee", "2026-12-08T00:00:00", "09:00:00", "2026-12-08T00:00:00", "15:30:02",
                                        "In Meeting", QJsonValue()}));
    EXPECT_EQ(row(book, 4), (QJsonArray{"Pat O'Brien", "2026-12-09T00:00:00", "12:05:07", QJsonValue(), QJsonValue(),
                                        "Lunch", QJsonValue()}))
        << "an absence not ended leaves D and E empty";
    // Real date and time cells, shown in the regional short date and long time formats.
    const QJsonArray formats = book.value(QStringLiteral("formats")).toArray().at(2).toArray();
    EXPECT_EQ(formats.at(1).toString(), QStringLiteral("mm-dd-yy"));
    EXPECT_TRUE(formats.at(2).toString().startsWith(QStringLiteral("[$-F400]")));
}

// With one person chosen, only that person's single absence follows the two top rows, giving
// A1:G3.
TEST_F(LogsExportTest, ExportsOnlyTheChosenPerson)
{
    openBoard();
    const QString file = out.filePath(QStringLiteral("pat.xlsx"));
    withLogsWindow([&](TfrmLogForm& logs) {
        choosePerson(logs, QStringLiteral("Pat O'Brien"));
        exportAs(logs, file);
    });
    const QJsonObject book = readWorkbook(file);
    EXPECT_EQ(book.value(QStringLiteral("dimensions")).toString(), QStringLiteral("A1:G3"));
    EXPECT_EQ(row(book, 3).at(0).toString(), QStringLiteral("Pat O'Brien"));
}

TEST_F(LogsExportTest, AnEmptyLogGivesTheTitlesOnly)
{
    openBoard();
    const QString file = out.filePath(QStringLiteral("empty.xlsx"));
    withLogsWindow([&](TfrmLogForm& logs) {
        // Emptying the logs asks two yes/no questions before confirming. The export then writes
        // only the titles, and the reader reports just one row.
        prompter.expect(Kind::YesNo).expect(Kind::YesNo).expect(Kind::Information, lobby::logs::Emptied);
        logs.menuCommand(QStringLiteral("   Empty Logs"))->trigger();
        exportAs(logs, file);
    });
    const QJsonObject book = readWorkbook(file);
    EXPECT_EQ(book.value(QStringLiteral("rows")).toArray().size(), 1) << "row 2 holds nothing";
    EXPECT_EQ(row(book, 1).at(6).toString(), QStringLiteral("Comments"));
}

// Four failures are tried in turn: a cancelled dialog, a name taken by a folder, a missing parent
// folder and a folder without write permission. None may end the program or leave a file behind.
TEST_F(LogsExportTest, CancellingOrAFileThatCannotBeWrittenKeepsTheProgramRunning)
{
    TfrmSummary& window = openBoard();
    QDir(out.path()).mkdir(QStringLiteral("taken.xlsx"));
    QDir(out.path()).mkdir(QStringLiteral("locked"));
    QFile::setPermissions(out.filePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // A process that can still write to the read-only folder, as root can, skips the locked case.
    const bool asRoot = QFileInfo(out.filePath(QStringLiteral("locked"))).isWritable();
    withLogsWindow([&](TfrmLogForm& logs) {
        prompter.expectSaveFile(lobby::logs::ExcelFilter, std::nullopt);
        logs.menuCommand(QStringLiteral("  Export To Excel"))->trigger();
        prompter.expectSaveFile(lobby::logs::ExcelFilter, out.filePath(QStringLiteral("taken.xlsx")))
            .expect(Kind::Information, lobby::logs::UnableToCreate);
        logs.menuCommand(QStringLiteral("  Export To Excel"))->trigger();
        prompter.expectSaveFile(lobby::logs::ExcelFilter, out.filePath(QStringLiteral("gone/logs.xlsx")))
            .expect(Kind::Information, lobby::logs::UnableToCreate);
        logs.menuCommand(QStringLiteral("  Export To Excel"))->trigger();
        if (!asRoot) {
            prompter.expectSaveFile(lobby::logs::ExcelFilter, out.filePath(QStringLiteral("locked/logs.xlsx")))
                .expect(Kind::Information, lobby::logs::UnableToCreate);
            logs.menuCommand(QStringLiteral("  Export To Excel"))->trigger();
        }
        EXPECT_TRUE(logs.isVisible()) << "the logs window stays open";
    });
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.parts().timers.Timer1.isActive());
    EXPECT_TRUE(QFileInfo(out.filePath(QStringLiteral("taken.xlsx"))).isDir()) << "the directory is left alone";
    // Only files count here, so the two folders made above do not, but any export file or partly
    // written file in the folder would.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 0) << "no file, no half-written file";
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("locked/logs.xlsx"))));
}

// The office's files, read whole: whether an export changed any of them.
QByteArray folderDigest(const QString& folder)
{
    // The SHA-256 covers each file's name and contents in name order, so any new, removed, renamed
    // or changed file changes the digest. Files that cannot be opened and subfolders are left out.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            hash.addData(name.toUtf8());
            hash.addData(file.readAll());
        }
    }
    return hash.result();
}

// The targets include the office's files spelt in other letter cases and the files of a second
// office folder. One of those, Choices.dat, does not exist there, so refusal cannot depend on the
// file being present.
TEST_F(LogsExportTest, NeverReplacesOneOfTheOfficesOwnFiles)
{
    TfrmSummary& window = openBoard();
    QDir(out.path()).mkdir(QStringLiteral("other office"));
    const QString otherOffice = out.filePath(QStringLiteral("other office"));
    QFile::copy(office.path(InOutTable), otherOffice + QStringLiteral("/InOut.dat"));
    {
        // The scope closes the database before the digests are taken. Issuing a link makes
        // WebLinks.dat exist, so it is among the files checked.
        Database database(office.folder());
        WebLinks::issue(database, WebLinks::Kind::Person, QStringLiteral("ANNA"), clock.now()); // WebLinks.dat
    }
    QStringList targets{office.folder() + QStringLiteral("/eventlog.DAT"),
                        office.folder() + QStringLiteral("/weblinks.DAT"), otherOffice + QStringLiteral("/Choices.dat"),
                        otherOffice + QStringLiteral("/InOut.dat"), otherOffice + QStringLiteral("/WebLinks.dat")};
    // Every file of every declared table, its side files and the repair markers.
    for (const QString& name : officeFileNames()) {
        targets << office.path(name);
    }
    const QByteArray before = folderDigest(office.folder());
    const QByteArray otherBefore = folderDigest(otherOffice);
    withLogsWindow([&](TfrmLogForm& logs) {
        for (const QString& target : targets) {
            prompter.expectSaveFile(lobby::logs::ExcelFilter, target)
                .expect(Kind::Error, ExportTarget::refusal(target, office.folder()));
            logs.menuCommand(QStringLiteral("  Export To Excel"))->trigger();
            EXPECT_TRUE(logs.isVisible()) << target.toStdString();
        }
    });
    EXPECT_TRUE(window.isVisible()) << "nothing was exported: the program goes on";
    EXPECT_EQ(folderDigest(office.folder()), before) << "no file of the office was made or changed";
    EXPECT_EQ(folderDigest(otherOffice), otherBefore);
    // The refusal is checked again outside the window, so that the rule holds for every target on
    // its own.
    for (const QString& target : targets) {
        EXPECT_FALSE(ExportTarget::refusal(target, office.folder()).isEmpty()) << target.toStdString();
    }
    // The message names the table's file as the office spells it.
    EXPECT_TRUE(ExportTarget::refusal(office.path(EventLogTable), office.folder())
                    .contains(QStringLiteral("\"EventLog.dat\" is one of the office's own files")));
}

// An ".xls" name gets ".xlsx" appended rather than replacing its suffix, and the ".xls" file
// itself is never written.
TEST_F(LogsExportTest, AnXlsNameGetsTheXlsxSuffix)
{
    openBoard();
    const QString chosen = out.filePath(QStringLiteral("history.xls"));
    withLogsWindow([&](TfrmLogForm& logs) {
        prompter.expectSaveFile(lobby::logs::ExcelFilter, chosen)
            .expect(Kind::Information, lobby::logs::exported(chosen + QStringLiteral(".xlsx")))
            .expect(Kind::Information, lobby::logs::MustReopen);
        logs.menuCommand(QStringLiteral("  Export To Excel"))->trigger();
    });
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_EQ(readWorkbook(chosen + QStringLiteral(".xlsx")).value(QStringLiteral("dimensions")).toString(),
              QStringLiteral("A1:G4"));
}

} // namespace
} // namespace tarnbeck::test
