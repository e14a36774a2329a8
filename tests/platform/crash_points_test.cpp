#include "app/platform/crash_points.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace vlx {
namespace {

// Each case runs in a child process of its own, where the setting is read for
// the first time.
void reachTwice(const char* setting, std::string_view name) {
    qputenv("VLX_TEST_CRASHPOINT", setting);
    crashPoint("another-point");
    crashPoint(name);
    crashPoint(name);
    std::_Exit(0);
}

TEST(CrashPointsDeathTest, KillTheProcessOnlyAtTheNamedCallOfTheNamedPoint) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(reachTwice("run-after-rename:2", "run-after-rename"), testing::KilledBySignal(SIGKILL), "");
    EXPECT_EXIT(reachTwice("run-after-rename:3", "run-after-rename"), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(reachTwice("run-after-rename:1", "run-after-intent"), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(reachTwice("run-after-rename", "run-after-rename"), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vlx
