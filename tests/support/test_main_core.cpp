// Test entry for service tests: a QCoreApplication, so event loops, timers and
// queued signals work, and the real log sink, so tests can read log lines.
#include "app/core/log.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    vlx::log::installSink();
    return RUN_ALL_TESTS();
}
