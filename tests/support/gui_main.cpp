// The main of window tests: an offscreen program application around GoogleTest.

#include "widgets/ProgramApplication.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Windows announce themselves in the runtime folder: each test program gets its own (and so do
    // the programs it starts), so that tests running side by side never find each other's windows.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    tarnbeck::ProgramApplication app(argc, argv);
    // An error that escapes an event handler fails the test that caused it, unless the test shows
    // it as the program does.
    app.unexpectedError = [](const std::exception& error) {
        ADD_FAILURE() << "an error escaped an event handler: " << error.what();
    };
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
