// The board's guides and about box, reached from its menus.

#include "lobbyboard/LobbyTexts.h"
#include "lobbyboard/TfrmAboutBox.h"
#include "lobbyboard/WelcomePanel.h"
#include "shared/BoardTexts.h"
#include "shared/Version.h"
#include "support/DocumentReaders.h"
#include "support/LobbyFixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

using namespace tarnbeck;
using namespace tarnbeck::test;
using Kind = ScriptedPrompter::Kind;

namespace {

// A figure of /proc/meminfo, in kilobytes.
qint64 meminfo(const QString& key)
{
    QFile file(QStringLiteral("/proc/meminfo"));
    file.open(QIODevice::ReadOnly);
    // Multiline mode lets ^ and $ match each line of the file; a key not found leaves an empty
    // capture, which toLongLong turns into 0.
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB$").arg(key), QRegularExpression::MultilineOption);
    return line.match(QString::fromLatin1(file.readAll())).captured(1).toLongLong();
}

// Whether dark lines close round a box (in points) of a page drawn at `dotsPerInch`: a frame.
bool framed(const QImage& page, const QRectF& box, int dotsPerInch)
{
    // PDF boxes are in points, 72 to the inch, so at 150 dots per inch each point spans about 2.08
    // pixels.
    const double perPoint = dotsPerInch / 72.0;
    const QRect text(QPoint(int(box.left() * perPoint), int(box.top() * perPoint)),
                     QPoint(int(box.right() * perPoint), int(box.bottom() * perPoint)));
    // Pixels outside the image count as light, and a grey value under 128 counts as dark.
    const auto dark = [&](int x, int y) { return page.valid(x, y) && qGray(page.pixel(x, y)) < 128; };
    const auto darkRow = [&](int y) {
        int count = 0;
        for (int x = text.left(); x <= text.right(); ++x) {
            count += dark(x, y) ? 1 : 0;
        }
        // A row counts as a line when at least nine tenths of the box's width is dark; a column
        // likewise with its height.
        return count >= 0.9 * text.width();
    };
    const auto darkColumn = [&](int x) {
        int count = 0;
        for (int y = text.top(); y <= text.bottom(); ++y) {
            count += dark(x, y) ? 1 : 0;
        }
        return count >= 0.9 * text.height();
    };
    // Top and bottom lines are sought from a quarter of the box height inside each edge out to 8
    // points beyond it; side lines only outward, up to twice that reach.
    const int inside = text.height() / 4;
    const int reach = int(8 * perPoint);
    bool above = false, below = false, left = false, right = false;
    for (int step = -inside; step <= reach; ++step) {
        above = above || darkRow(text.top() - step);
        below = below || darkRow(text.bottom() + step);
    }
    for (int step = 0; step <= 2 * reach; ++step) {
        left = left || darkColumn(text.left() - step);
        right = right || darkColumn(text.right() + step);
    }
    // A frame needs all four sides; a single underline or rule is not enough.
    return above && below && left && right;
}

// Anna in and Bea out, so the board has rows of both kinds.
class GuidesTest : public LobbyFixture
{
protected:
    void SetUp() override
    {
        addPerson("Anna");
        addPerson("Bea", "Lunch");
    }
};

TEST_F(GuidesTest, TheAboutBoxShowsTheVersionAndTheComputersMemory)
{
    TfrmSummary& window = start();
    window.show();
    bool shown = false;
    // The about box runs modally, so the checks are queued with singleShot(0) to run inside its
    // event loop once it is up; a null activeModalWidget leaves shown false and fails the test.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<TfrmAboutBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        shown = true;
        EXPECT_EQ(box->windowTitle(), "About 'Tarnbeck'");
        EXPECT_FALSE(window.parts().timers.Timer1.isActive()) << "the refresh waits while the box is open";
        EXPECT_EQ(box->version().text(), QString::fromLatin1(TarnbeckVersion));
        QString total = box->availableMemory().text();
        EXPECT_TRUE(total.endsWith(" KB")) << total.toStdString();
        EXPECT_TRUE(total.contains(',')) << "thousands are separated: " << total.toStdString();
        // Drops the " KB" ending before the separators are removed and the number compared.
        total.chop(3);
        EXPECT_EQ(total.remove(',').toLongLong(), meminfo("MemTotal"));
        const QRegularExpressionMatch free =
            QRegularExpression(QStringLiteral("^(\\d+) % Free$")).match(box->resources().text());
        ASSERT_TRUE(free.hasMatch()) << box->resources().text().toStdString();
        // Free is what programs can still have: the kernel's estimate of available memory, page cache included.
        const int expected = int(100 - (meminfo("MemTotal") - meminfo("MemAvailable")) * 100 / meminfo("MemTotal"));
        // A margin of one point, since memory use moves between the box's reading and the test's.
        EXPECT_NEAR(free.captured(1).toInt(), expected, 1);
        QTest::mouseClick(&box->okButton(), Qt::LeftButton);
    });
    menuEntry("About ...")->trigger();
    EXPECT_TRUE(shown);
    // Closing the box starts the refresh timer again.
    EXPECT_TRUE(window.parts().timers.Timer1.isActive());
}

TEST_F(GuidesTest, MovingToANewServerOfTheToolsMenuPointsToTheGuide)
{
    TfrmSummary& window = start();
    window.show();
    // The entry only brings up the ReadMovingToANewServer box; scriptDone confirms that box was
    // asked for.
    prompter.expect(Kind::Information, lobby::ReadMovingToANewServer);
    menuEntry("Moving To A New Server ?")->trigger();
    EXPECT_TRUE(prompter.scriptDone());
}

TEST_F(GuidesTest, TheHowToPageIsPreviewedWithItsHeaderAndSteps)
{
    TfrmSummary& window = start();
    window.show();
    QTemporaryDir out;
    const QString pdf = out.filePath("how-to.pdf");
    // The previewed page is written to this PDF, which the checks below read back as text.
    prompter.expectPreview("Tarnbeck \"How To\" Page", pdf);
    // onShow runs while the preview is up: the refresh must be paused and no busy cursor left on.
    prompter.onShow = [&](const ScriptedPrompter::Box&) {
        EXPECT_FALSE(window.parts().timers.Timer1.isActive()) << "the refresh waits while the page is shown";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    };
    menuEntry("- Need to move to a new server ?")->trigger();
    EXPECT_TRUE(window.parts().timers.Timer1.isActive());

    const QString text = pdfText(pdf);
    // The page is laid out on US letter paper.
    EXPECT_EQ(pdfInfo(pdf, "Page size"), "612 x 792 pts (letter)");
    EXPECT_TRUE(text.contains("Tarnbeck \"How To\" Page !")) << text.toStdString();
    EXPECT_TRUE(text.contains("Page 1")) << text.toStdString();
    EXPECT_TRUE(text.contains("Change Program Location or Move In/Out Program To New Server"));
    for (const char* step : {"1. Copy the office folder", "6. Remove the old program folder"}) {
        EXPECT_TRUE(text.simplified().contains(step)) << step;
    }
    EXPECT_TRUE(text.contains(".net")) << "the lock files that must not be copied";
}

TEST_F(GuidesTest, FixMyProgramAsksToPrintThenPreviewsItsPage)
{
    TfrmSummary& window = start();
    window.show();
    QTemporaryDir out;
    const QString pdf = out.filePath("fix.pdf");
    // The information box is scripted before the preview, the order in which the entry shows them.
    prompter.expect(Kind::Information, lobby::PleasePrintAndSave);
    prompter.expectPreview("Fix My Program Information", pdf);
    menuEntry("Fix My Program")->trigger(); // the Tools menu's
    const QString text = pdfText(pdf).simplified();
    // Without the maker's site the page sends the reader to the repair steps of the manual page.
    const char* const whereToGo = board::hasMakerAddress() ? "To Quickly Fix Your Program Please Visit :"
                                                           : "To Quickly Fix Your Program Please Read :";
    for (const char* line : {"Fix My Program Information !", "Please Print & Save", "Problems Can Be Caused By",
                             whereToGo, "exclusion list"}) {
        EXPECT_TRUE(text.contains(line)) << line << " in " << text.toStdString();
    }
    EXPECT_TRUE(text.contains(board::repairPage())) << text.toStdString();
    EXPECT_TRUE(window.parts().timers.Timer1.isActive()) << "the timers are not touched";

    // The same resolution is used to render the page and to convert the text boxes to pixels in
    // framed.
    const int dotsPerInch = 150;
    const QImage page = pdfPageImage(pdf, dotsPerInch);
    ASSERT_FALSE(page.isNull());
    for (const char* heading : {"Problems Can Be Caused By", whereToGo}) {
        const QRectF box = pdfLineBox(pdf, heading);
        ASSERT_FALSE(box.isEmpty()) << heading;
        EXPECT_TRUE(framed(page, box, dotsPerInch)) << "a frame round " << heading;
    }
    // A line among the causes is checked as unframed, so framed is shown not to pass every line.
    const QRectF plain = pdfLineBox(pdf, "People leaving their program running");
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_FALSE(framed(page, plain, dotsPerInch)) << "the causes stand unframed";
}

// A build that names no site of the maker sends people to the manual page instead.
TEST_F(GuidesTest, WithoutTheMakersSiteTheWelcomeAndTheAboutBoxPointAtTheManualPage)
{
    if (board::hasMakerAddress()) {
        GTEST_SKIP() << "this build names the maker's site";
    }
    TfrmSummary& window = start();
    window.show();
    // Usingtheprogram1Click shows the welcome panel, whose labels are then read.
    window.Usingtheprogram1Click();
    QStringList welcome;
    for (const QLabel* label : window.welcomePanel()->findChildren<QLabel*>()) {
        welcome << label->text();
    }
    EXPECT_TRUE(welcome.join('\n').contains("man lobbyboard")) << welcome.join('\n').toStdString();
    EXPECT_FALSE(welcome.join('\n').contains("online demo"));

    QStringList about;
    // The about box is modal, so its labels are read from a queued call inside its loop, which
    // then closes it with OK.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<TfrmAboutBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            about << label->text();
        }
        QTest::mouseClick(&box->okButton(), Qt::LeftButton);
    });
    menuEntry("About ...")->trigger();
    EXPECT_TRUE(about.contains("man lobbyboard")) << about.join('|').toStdString();
}

} // namespace
