// Test entry for service tests: a QCoreApplication, so event loops, timers and
// queued signals work, and the real log sink, so tests can read log lines.
#include "app/core/log.h"
#include "tests/support/test_main_held_logs.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    vlx::log::installSink();
    vlx::test::holdLogsOfPassingCases();
    return RUN_ALL_TESTS();
}
