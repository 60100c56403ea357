/*
 * Shows that the read-only board writes nothing. Editing keys, double clicks in every column and a
 * memo answered with new text must leave every file in the office folder byte for byte the same.
 * It also checks that a Notes double click shows the whole note, and that a read-only memo dialog
 * ignores typing.
 */
#include "myboard/ReadOnlyBoardFixture.h"
#include "myboard/SummaryTexts.h"
#include "widgets/BoardGrid.h"
#include "widgets/MemoDialog.h"

#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;
using Kind = ScriptedPrompter::Kind;

namespace {

// Every file of the office folder with a digest of its bytes.
QMap<QString, QByteArray> folderBytes(const QString& folder)
{
    // Holds a SHA-256 digest per file, leaving out files that cannot be opened. Comparing the maps
    // catches any readable file that was changed, added or removed.
    QMap<QString, QByteArray> digests;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            digests.insert(name, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
        }
    }
    return digests;
}

class ReadOnlyBoardReadOnlyTest : public ReadOnlyBoardFixture
{
protected:
    void SetUp() override
    {
        addPerson("Anna", "In", "Sales", "Back after the long meeting with the auditors");
        addPerson("Ben", "Lunch", "Service");
    }
};

TEST_F(ReadOnlyBoardReadOnlyTest, NoKeyOrMouseChangesAValue)
{
    const QMap<QString, QByteArray> before = folderBytes(office.folder());
    my::TfrmSummary& window = start();
    window.show();
    DataGrid& grid = *window.theGrid();
    struct Keys
    {
        const char* what;
        std::function<void()> press;
    };
    // Each entry is a key sequence that would type, delete, insert or start an edit in an editable
    // grid.
    const QList<Keys> keys{
        {"typing", [&] { QTest::keyClicks(&grid, "Changed 42"); }},
        {"Delete", [&] { QTest::keyClick(&grid, Qt::Key_Delete); }},
        {"Backspace", [&] { QTest::keyClick(&grid, Qt::Key_Backspace); }},
        {"Ctrl+Delete", [&] { QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier); }},
        {"Insert", [&] { QTest::keyClick(&grid, Qt::Key_Insert); }},
        {"F2 and Enter",
         [&] {
             QTest::keyClick(&grid, Qt::Key_F2);
             QTest::keyClicks(&grid, "x");
             QTest::keyClick(&grid, Qt::Key_Return);
         }},
    };
    for (int column = 0; column < model().columnCount(); ++column) {
        for (const QString& person : {QStringLiteral("Anna"), QStringLiteral("Ben")}) {
            SCOPED_TRACE(person.toStdString() + " column " + std::to_string(column));
            grid.setCurrentCell(rowOf(person), column);
            for (const Keys& k : keys) {
                SCOPED_TRACE(k.what);
                k.press();
                // A cell editor would appear as a direct child of the viewport, so an empty list
                // means none opened.
                EXPECT_TRUE(grid.viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty())
                    << "a cell editor opened";
                EXPECT_EQ(model().rowCount(), 2) << "a row was added or removed";
            }
            // Only the Notes column opens a memo, so a reply is queued just for it. scriptDone
            // later proves each queued reply was used.
            if (column == BoardColumn::Notes) {
                // The memo window answers with a changed text: the board takes none of it.
                prompter.expectMemo(QStringLiteral("Changed in the memo"));
            }
            doubleClick(person, column);
            if (column == BoardColumn::Dept) {
                // The first double click in DEPT filters the board to that department, and the
                // second shows everyone again, so rowOf still finds both people.
                doubleClick(person, column); // everyone again
            }
            // Down on the last row must not append a row, unlike the usual grid behaviour.
            QTest::keyClick(&grid, Qt::Key_Down); // on the last row: no new row
        }
    }
    EXPECT_TRUE(prompter.scriptDone());
    // A refresh and Exit run before the board is destroyed, so any write they made would show in
    // the second digest.
    window.Timer1Timer();
    window.Exit1Click();
    board.reset();
    EXPECT_EQ(folderBytes(office.folder()), before);
    EXPECT_EQ(office.person("Anna").text(field::Job_Site), "Back after the long meeting with the auditors");
}

TEST_F(ReadOnlyBoardReadOnlyTest, DoubleClickInNotesShowsTheWholeMessage)
{
    start().show();
    // The check is on what was shown: the notes caption, a newline, then the whole note.
    prompter.expectMemo(QString());
    doubleClick("Anna", BoardColumn::Notes);
    ASSERT_FALSE(prompter.shown().isEmpty());
    EXPECT_EQ(prompter.shown().last().kind, Kind::Memo);
    EXPECT_EQ(prompter.shown().last().text,
              my::summary::NotesCaption + "\nBack after the long meeting with the auditors");
}

} // namespace

namespace {

TEST(ReadOnlyMemoTest, TheMemoWindowShowsTheWholeTextAndTakesNoTyping)
{
    const QString text = QStringLiteral("Back after the long meeting with the auditors,\nthen at the bank until four");
    // In ReadOnly mode, typing, Delete and Backspace must leave text() exactly as given.
    MemoDialog dialog(QStringLiteral("Comments"), text, nullptr, MemoDialog::Mode::ReadOnly);
    auto* editor = dialog.findChild<QPlainTextEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "more");
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(dialog.text(), text);
    EXPECT_EQ(dialog.findChild<QDialogButtonBox*>()->buttons().size(), 1) << "only OK closes it";
}

} // namespace
