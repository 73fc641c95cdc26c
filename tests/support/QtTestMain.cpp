// main() of the tests that build real widgets.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Test discovery runs this binary without the test's environment, so the
    // headless platform is the default here too.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    // The windows keep their undo history under the user's state folder:
    // each test program gets one of its own, gone when it ends.
    const plix::testing::TempDir state;
    setenv("XDG_STATE_HOME", state.Path().c_str(), 1);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
