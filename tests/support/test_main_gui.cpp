// Test entry for widget tests (run with QT_QPA_PLATFORM=offscreen).
#include "app/core/log.h"
#include "tests/support/test_main_held_logs.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Qt picks its platform plugin while QApplication is constructed, so the default must be set
    // before that; a value from the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vlx::log::installSink();
    vlx::test::holdLogsOfPassingCases();
    return RUN_ALL_TESTS();
}
