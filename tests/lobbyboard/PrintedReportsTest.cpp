// The two printed reports, saved as PDF from their preview and read back with pdftotext.

#include "LogsFixture.h"
#include "lobbyboard/BoardReports.h"
#include "reports/ReportPreview.h"
#include "support/DocumentReaders.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>

namespace tarnbeck::test {
namespace {

using namespace board;

// Shares the logs fixture and writes each previewed report to one PDF in a temporary folder.
class PrintedReportsTest : public LogsFixture
{
protected:
    // The text lines of a PDF that mention `word`, blanks squeezed.
    static QStringList linesWith(const QString& text, const QString& word)
    {
        QStringList found;
        for (QString line : text.split(QLatin1Char('\n'))) {
            if (line.contains(word)) {
                // simplified() turns the column gaps of pdftotext's output into single spaces, so
                // a whole row compares as one string.
                found << line.simplified();
            }
        }
        return found;
    }

    QTemporaryDir out;
    // This member uses out, which is declared above it, so the folder already exists when the path
    // is built.
    QString pdf = out.filePath(QStringLiteral("report.pdf"));
};

// The board is filtered to one department before printing. The Quick List must still list all
// three people, sorted by name, on one landscape page, and the board must show everyone again
// afterwards.
TEST_F(PrintedReportsTest, QuickListListsEveryoneOnALandscapePage)
{
    addPerson(QStringLiteral("Cy Young"), QStringLiteral("Lunch"), QStringLiteral("Sales"));
    addPerson(QStringLiteral("Al Brook"), QStringLiteral("In"), QStringLiteral("Shop"));
    addPerson(QStringLiteral("Bea Long-Name-Indeed"), QStringLiteral("Vacation"), QStringLiteral("Sales"));
    TfrmSummary& window = openBoard();
    window.theGrid()->setCurrentCell(rowOf(QStringLiteral("Al Brook")), BoardColumn::Dept);
    window.views().theGridDblClick(); // the board shows one department
    ASSERT_EQ(shownNames(), QStringList{QStringLiteral("Al Brook")});

    prompter.expectPreview(lobby::logs::QuickListTitle, pdf);
    // The check runs while the preview box is up, so the refresh must not be paused during it.
    prompter.onShow = [&](const ScriptedPrompter::Box& box) {
        if (box.kind == Kind::Preview) {
            EXPECT_TRUE(window.parts().timers.Timer1.isActive()) << "the board refreshes under the preview";
        }
    };
    toolsItem(QStringLiteral("Quick List Report"))->trigger();

    const QString text = pdfText(pdf);
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Page size")), QStringLiteral("792 x 612 pts (letter)"));
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_EQ(linesWith(text, QStringLiteral("Quick List Report")).size(), 1);
    EXPECT_EQ(linesWith(text, QStringLiteral("Employee")),
              QStringList{QStringLiteral("Employee Status Back At Return Date Department Contact Comments")});
    const int al = text.indexOf(QStringLiteral("Al Brook"));
    const int bea = text.indexOf(QStringLiteral("Bea Long"));
    const int cy = text.indexOf(QStringLiteral("Cy Young"));
    EXPECT_TRUE(al >= 0 && al < bea && bea < cy) << text.toStdString();
    // Empty columns leave no text, so this person's line holds only the name, status and
    // department.
    EXPECT_EQ(linesWith(text, QStringLiteral("Cy Young")).value(0), QStringLiteral("Cy Young Lunch Sales"));
    EXPECT_EQ(shownNames().size(), 3) << "the board shows everyone afterwards";
    EXPECT_TRUE(window.parts().timers.Timer1.isActive());
}

TEST_F(PrintedReportsTest, ThePreviewOpensFittingThePageWidthInAWindowThatFitsTheScreen)
{
    addPerson(QStringLiteral("Al Brook"));
    addPerson(QStringLiteral("Cy Young"), QStringLiteral("Lunch"));
    TfrmSummary& window = openBoard();
    bool shown = false;
    // The zero-length timer fires inside the preview dialog's own event loop. Closing the preview
    // ends that loop so previewReport can return.
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr) << "no preview window";
        shown = true;
        QApplication::processEvents();
        auto* pages = preview->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->zoomMode(), QPrintPreviewWidget::FitToWidth);
        const QRect screen = preview->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(preview->frameGeometry()))
            << "window " << preview->frameGeometry().height() << " on a screen of " << screen.height();
        // At least three quarters of the available screen height, for example 810 on a screen 1080
        // high.
        EXPECT_GE(preview->height(), screen.height() * 3 / 4) << "a window to read the page in";
        preview->close();
    });
    // The preview is opened directly with the Quick List report rather than from the menu.
    previewReport(BoardReports::quickList(board.dm->mainTblInOut1, clock.today()), &window);
    EXPECT_TRUE(shown);
}

TEST_F(PrintedReportsTest, AnEmptyRosterStillPrintsOnePageOfHeaders)
{
    // With no people, the board first shows a hint to add names. The report still prints one page
    // carrying the column titles.
    prompter.expect(Kind::Information); // add names hint
    openBoard();
    prompter.expectPreview(lobby::logs::QuickListTitle, pdf);
    toolsItem(QStringLiteral("Quick List Report"))->trigger();
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Return Date")));
}

// The 40 absences alternate between two people, one hour apart and each one minute long, so each
// person has 20 rows. That is more than one portrait page holds.
TEST_F(PrintedReportsTest, HistoryReportPrintsTheRowsShownOneLineEach)
{
    addPerson(QStringLiteral("Ann Lee"));
    addPerson(QStringLiteral("Zed Ray"));
    const QDateTime out(QDate(2026, 12, 1), QTime(8, 0));
    for (int i = 0; i < 40; ++i) {
        office.addAbsence(i % 2 == 0 ? QStringLiteral("Zed Ray") : QStringLiteral("Ann Lee"), QStringLiteral("Lunch"),
                          out.addSecs(3600LL * i), out.addSecs(3600LL * i + 60));
    }
    {
        // Gives the last absence a comment too long for its column. The scope closes the database
        // before the board opens.
        Database database(office.folder());
        Table log(database, EventLogTable);
        log.open();
        log.last();
        log.edit();
        log.setValue(field::Job_Site, QStringLiteral("Visiting the northern warehouse site"));
        log.post();
    }
    openBoard();
    withLogsWindow([&](TfrmLogForm& logs) {
        prompter.expectPreview(lobby::logs::LogsReportTitle, pdf);
        logs.menuCommand(QStringLiteral("   Print Report"))->trigger();
    });
    QString text = pdfText(pdf);
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Page size")), QStringLiteral("612 x 792 pts (letter)"));
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("2")) << "40 rows overflow one page";
    // pdftotext separates pages with a form feed, so pages.value(1) is the second page.
    const QStringList pages = text.split(QLatin1Char('\f'));
    EXPECT_EQ(linesWith(pages.value(1), QStringLiteral("Tarnbeck History Logs")).size(), 1) << "headers on each page";
    EXPECT_EQ(linesWith(text, QStringLiteral("Report Date:")).value(0),
              QStringLiteral("Report Date: %1").arg(DateTexts::shortDate(clock.today())));
    EXPECT_EQ(linesWith(pages.value(0), QStringLiteral("Employee")).value(0),
              QStringLiteral("Employee Status Time Out Time In Comments"));
    EXPECT_EQ(linesWith(text, QStringLiteral("Ann Lee")).size(), 20);
    EXPECT_EQ(linesWith(text, QStringLiteral("Zed Ray")).size(), 20);
    // Every row of the first person comes before any row of the second, even though the second
    // person's absences start earlier. This shows the report is sorted by person, not by time.
    EXPECT_LT(text.lastIndexOf(QStringLiteral("Ann Lee")), text.indexOf(QStringLiteral("Zed Ray"))) << "by person";
    // Each row on one line, its time out in the regional formats (however much of it fits).
    EXPECT_TRUE(linesWith(text, QStringLiteral("Ann Lee"))
                    .value(0)
                    .startsWith(QStringLiteral("Ann Lee Lunch ") + DateTexts::shortDate(out.date())));
    const QString cut = linesWith(text, QStringLiteral("Visiting")).value(0);
    EXPECT_FALSE(cut.contains(QStringLiteral("warehouse site")))
        << "a long comment is cut to one line: " << cut.toStdString();
    EXPECT_TRUE(cut.startsWith(QStringLiteral("Ann Lee Lunch")));
}

// After the chosen person's report, typing an unknown name brings the NoReportData box and no
// preview. The PDF therefore still holds only the first report.
TEST_F(PrintedReportsTest, HistoryReportOfOnePersonOrOfNothing)
{
    addPerson(QStringLiteral("Ann Lee"));
    addPerson(QStringLiteral("Zed Ray"));
    office.addAbsence(QStringLiteral("Zed Ray"), QStringLiteral("Lunch"), QDateTime(QDate(2026, 12, 8), QTime(12, 0)));
    office.addAbsence(QStringLiteral("Ann Lee"), QStringLiteral("Other"), QDateTime(QDate(2026, 12, 8), QTime(13, 0)));
    openBoard();
    withLogsWindow([&](TfrmLogForm& logs) {
        choosePerson(logs, QStringLiteral("Zed Ray"));
        prompter.expectPreview(lobby::logs::LogsReportTitle, pdf);
        logs.menuCommand(QStringLiteral("   Print Report"))->trigger();
        EXPECT_EQ(logs.cbxEmp()->currentText(), QStringLiteral("Zed Ray")) << "the list is not filled again";
        choosePerson(logs, QStringLiteral("Zed Ray"));
        logs.cbxEmp()->lineEdit()->selectAll();
        QTest::keyClicks(logs.cbxEmp()->lineEdit(), QStringLiteral("Nobody"));
        prompter.expect(Kind::Information, lobby::logs::NoReportData);
        logs.menuCommand(QStringLiteral("   Print Report"))->trigger();
    });
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Zed Ray")));
    EXPECT_FALSE(text.contains(QStringLiteral("Ann Lee")));
}

} // namespace
} // namespace tarnbeck::test
