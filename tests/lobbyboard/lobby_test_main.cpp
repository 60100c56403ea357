// The main of the board's tests: the board's own application object, offscreen, around GoogleTest.

#include "support/ScratchUserFolders.h"
#include "widgets/ProgramApplication.h"

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const tarnbeck::test::ScratchUserFolders userFolders;
    tarnbeck::ProgramApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
