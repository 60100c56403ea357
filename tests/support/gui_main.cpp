// The main of window tests: an offscreen program application around GoogleTest.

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
    // An error that escapes an event handler fails the test that caused it, unless the test shows
    // it as the program does.
    app.unexpectedError = [](const std::exception& error) {
        ADD_FAILURE() << "an error escaped an event handler: " << error.what();
    };
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
