#include "myboard/MyTexts.h"
#include "support/ProgramOutcome.h"
#include "support/TempOffice.h"
#include "widgets/WindowFinder.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace tarnbeck;
using tarnbeck::test::TempOffice;

namespace {

QProcess* startMyBoard(const QString& folder, const QString& login, QObject* parent)
{
    auto* process = new QProcess(parent);
    test::startUnattended(*process, QStringLiteral(TARNBECK_MYBOARD), folder, {login});
    return process;
}

TEST(MyBoardProcess, ASecondCopyShowsItsBoxesAndTheFirstEndsWithTheSession)
{
    TempOffice office;
    office.addPerson(QStringLiteral("Bob Smith"), QStringLiteral("BOB"));
    QObject owner;
    LocalWindowFinder finder;
    ASSERT_FALSE(finder.isShown(my::StatusWindowClass, my::StatusWindowCaption)) << "another copy is running";

    QProcess* first = startMyBoard(office.folder(), QStringLiteral("bob"), &owner);
    QElapsedTimer waited;
    waited.start();
    while (!finder.isShown(my::StatusWindowClass, my::StatusWindowCaption) && waited.elapsed() < 20000) {
        QThread::msleep(50);
    }
    ASSERT_TRUE(finder.isShown(my::StatusWindowClass, my::StatusWindowCaption))
        << first->readAllStandardOutput().toStdString() << first->readAllStandardError().toStdString();

    QProcess* second = startMyBoard(office.folder(), QStringLiteral("bob"), &owner);
    ASSERT_TRUE(second->waitForFinished(20000));
    QString expected = QStringLiteral("information: ") + my::AlreadyRunning + QStringLiteral("\ninformation: ") +
                       my::alreadyRunningHelp(my::StatusWindowKeys) + QStringLiteral("\n");
    expected.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    EXPECT_EQ(QString::fromUtf8(second->readAllStandardOutput()).toStdString(), expected.toStdString());
    EXPECT_EQ(second->exitCode(), 0);
    ASSERT_TRUE(first->waitForStarted(1000));
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_TRUE(finder.isShown(my::StatusWindowClass, my::StatusWindowCaption)) << "the first copy stays";

    first->terminate(); // the session ends: the tables are closed and the program ends
    ASSERT_TRUE(first->waitForFinished(20000));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_FALSE(finder.isShown(my::StatusWindowClass, my::StatusWindowCaption));
}

} // namespace
