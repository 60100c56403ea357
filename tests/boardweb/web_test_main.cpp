// The main of the web tests: a core application (for the sockets and processes) around GoogleTest.

#include "support/ScratchUserFolders.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    const tarnbeck::test::ScratchUserFolders userFolders;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
