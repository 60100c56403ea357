// The individual user's program on a real X display with a window manager, worked from outside
// with real keys and clicks as its user works it.

#include "support/TempOffice.h"
#include "support/XDisplay.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace tarnbeck;
using namespace tarnbeck::test;

namespace {

class OnTheDesktopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!display.started()) {
            GTEST_SKIP() << "no X display for this test: " << display.whyNot().toStdString();
        }
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.terminate(); // the session ends: the program closes its tables and ends
            if (!program.waitForFinished(20000)) {
                program.kill();
                program.waitForFinished();
            }
        }
    }

    // The program, started on the display for a person, with its real boxes.
    void start(const QString& login)
    {
        program.setProcessEnvironment(display.environment());
        program.setWorkingDirectory(office.folder());
        program.start(QStringLiteral(TARNBECK_MYBOARD), {login});
    }

    QString output() { return QString::fromLocal8Bit(program.readAllStandardError()); }

    // Keys typed into a window, made active first as a click on it would.
    void type(qulonglong window, const QString& keys)
    {
        display.run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                                QString::number(window), QStringLiteral("key"), keys});
    }

    XDisplay display;
    TempOffice office;
    QProcess program;
};

TEST_F(OnTheDesktopTest, AMessageOpenedFromTheBoardComesUpOverTheBoard)
{
    office.addPerson(QStringLiteral("Anna Abbott"), QStringLiteral("ANNA"), QStringLiteral("Lunch"),
                     QStringLiteral("Back at three from the depot"));
    office.addPerson(QStringLiteral("Bob Smith"), QStringLiteral("BOB"));
    start(QStringLiteral("bob"));
    const qulonglong status = display.waitForWindow(QStringLiteral("^  Tarnbeck"));
    ASSERT_NE(status, 0u) << output().toStdString();

    type(status, QStringLiteral("alt+v")); // "Everyone"
    const qulonglong board = display.waitForWindow(QStringLiteral("^  Summary"));
    ASSERT_NE(board, 0u) << output().toStdString();

    // A double click on Anna's NOTES cell: the first row, in the fifth of seven columns.
    display.run(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
                 QString::number(board), QStringLiteral("540"), QStringLiteral("62"), QStringLiteral("click"),
                 QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"),
                 QStringLiteral("1")});
    const qulonglong memo = display.waitForWindow(QStringLiteral("^Comments"));
    ASSERT_NE(memo, 0u) << "no message window came up";
    EXPECT_EQ(display.transientFor(memo), board) << "the message window belongs to the board";
    const QList<qulonglong> stacking = display.stackingOrder();
    ASSERT_TRUE(stacking.contains(memo) && stacking.contains(board));
    EXPECT_GT(stacking.indexOf(memo), stacking.indexOf(board)) << "the message window is above the board";

    type(memo, QStringLiteral("Escape"));
    EXPECT_TRUE(display.waitUntilGone(QStringLiteral("^Comments"))) << "Escape closes the message window";
    type(board, QStringLiteral("alt+e")); // "Return"
    EXPECT_TRUE(display.waitUntilGone(QStringLiteral("^  Summary"))) << "the board takes keys again";
}

} // namespace
