// The main of the tests without windows: GoogleTest with the user's folders made afresh.

#include "support/ScratchUserFolders.h"

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    const tarnbeck::test::ScratchUserFolders userFolders;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
