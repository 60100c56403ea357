#include "lobbyboard/LobbyTexts.h"
#include "support/TempOffice.h"
#include "widgets/WindowFinder.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace tarnbeck;
using tarnbeck::test::TempOffice;

namespace {

QProcess* startBoard(const QString& folder, QObject* parent)
{
    auto* process = new QProcess(parent);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TARNBECK_UNATTENDED"), QStringLiteral("1"));
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(folder);
    process->start(QStringLiteral(TARNBECK_LOBBYBOARD), {});
    return process;
}

TEST(RunningCopy, ASecondBoardShowsItsBoxesAndEndsWithoutTouchingATable)
{
    TempOffice office;
    office.addPerson(QStringLiteral("Anna"));
    office.addPerson(QStringLiteral("Ben"));
    QObject owner;
    LocalWindowFinder finder;
    ASSERT_FALSE(finder.isShown(lobby::MainWindowClass, lobby::MainWindowCaption)) << "another board is running";

    QProcess* first = startBoard(office.folder(), &owner);
    QElapsedTimer waited;
    waited.start();
    while (!finder.isShown(lobby::MainWindowClass, lobby::MainWindowCaption) && waited.elapsed() < 20000) {
        QThread::msleep(50);
    }
    ASSERT_TRUE(finder.isShown(lobby::MainWindowClass, lobby::MainWindowCaption))
        << first->readAllStandardError().toStdString();

    QProcess* second = startBoard(office.folder(), &owner);
    ASSERT_TRUE(second->waitForFinished(20000));
    const QString shown = QString::fromUtf8(second->readAllStandardOutput());
    QString expected = QStringLiteral("information: ") + lobby::AlreadyRunning + QStringLiteral("\ninformation: ") +
                       lobby::AlreadyRunningHelp + QStringLiteral("\n");
    expected.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    EXPECT_EQ(shown.toStdString(), expected.toStdString());
    EXPECT_EQ(second->exitCode(), 0);

    first->terminate(); // the session ends: the board closes its tables and ends
    ASSERT_TRUE(first->waitForFinished(20000));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(finder.isShown(lobby::MainWindowClass, lobby::MainWindowCaption));
}

} // namespace
