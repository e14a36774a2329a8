/*
 * Checks how uncaught errors, toolkit errors and critical Qt log messages reach the log and the
 * error journal. Each test gets a shared settings store in a fresh folder, reports errors, and
 * reads them back with readErrorJournal.
 */
#include "app/core/error_handlers.h"
#include "app/core/error_journal.h"
#include "app/core/log.h"
#include "app/core/settings_store.h"
#include "tests/support/fixtures.h"

#include <QLoggingCategory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

Q_LOGGING_CATEGORY(toolkitCategory, "qt.widgets.test")
Q_LOGGING_CATEGORY(ownCategory, "velmora.test")

class ErrorHandlersTest : public ::testing::Test {
protected:
    // The journal lives in the shared store, so one must be installed before a test reports
    // anything. A new file for each test keeps the entry counts exact.
    void SetUp() override {
        vlx::SettingsStore::installShared(
            std::make_unique<vlx::SettingsStore>(dir.filePath(QStringLiteral("settings.json"))));
        vlx::installErrorHandlers();
    }
    // Both settings are process-wide: a filter left behind would swallow errors in later tests,
    // and the store must go before its temporary folder does.
    void TearDown() override {
        vlx::setDroppedErrorTest({});
        vlx::SettingsStore::installShared(nullptr);
    }
    QTemporaryDir dir;
};

TEST_F(ErrorHandlersTest, UncaughtErrorsAreLoggedAndJournaled) {
    vlx::test::LogCapture log;
    vlx::reportUncaughtError(QStringLiteral("bad state in /home/me/Videos/x.mkv"));
    EXPECT_TRUE(log.contains(QStringLiteral("=== Uncaught async error ===")));
    const auto entries = vlx::readErrorJournal();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].source, QStringLiteral("async"));
    EXPECT_EQ(entries[0].message, QStringLiteral("bad state in <path>"));
}

TEST_F(ErrorHandlersTest, AnErrorKnownToBeHarmlessLeavesNoTrace) {
    // Returning true drops the error from both the log and the journal.
    vlx::setDroppedErrorTest([](const QString& text) { return text.contains(QStringLiteral("store.dat")); });
    vlx::test::LogCapture log;
    vlx::reportUncaughtError(QStringLiteral("errno = 32 on store.dat"));
    vlx::reportToolkitError(QStringLiteral("Failed to decrypt data of store.dat"));
    EXPECT_FALSE(log.contains(QStringLiteral("===")));
    EXPECT_TRUE(vlx::readErrorJournal().empty());
    // Another file name gets through, so the filter judges each text by itself.
    vlx::reportUncaughtError(QStringLiteral("errno = 32 on other.dat"));
    EXPECT_EQ(vlx::readErrorJournal().size(), 1u);
}

TEST_F(ErrorHandlersTest, OnlyTheToolkitsCriticalMessagesCountAsToolkitErrors) {
    qCCritical(toolkitCategory) << "QPainter::begin: Paint device returned engine == 0";
    qCWarning(toolkitCategory) << "a warning is not an error";
    qCCritical(ownCategory) << "our own critical line";
    const auto entries = vlx::readErrorJournal();
    // Only the first message is both critical and from a "qt." category; each of the others fails
    // one of these conditions.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].source, QStringLiteral("qt"));
    EXPECT_TRUE(entries[0].message.contains(QStringLiteral("Paint device")));
}

}  // namespace
