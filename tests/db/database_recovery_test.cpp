// The recovery window's service: "Try again" and "Start fresh", with fake
// steps and with the real pre-flight on real files.
#include "app/db/database_recovery.h"
#include "tests/db/db_test_support.h"
#include "tests/support/fixtures.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace vlx;

DatabaseStartupFailure keyMissing() {
    return DbKeyUnavailable{QStringLiteral("no key")};
}
DatabaseStartupFailure openFailed() {
    return DbPreflightFailure{DbPreflightFailure::kOpenFailed, QStringLiteral("locked"),
                              QStringLiteral("not a database")};
}

class RecoveryService : public ::testing::Test {
protected:
    DatabaseRecoveryService::Actions actions() {
        DatabaseRecoveryService::Actions actions;
        actions.preflight = [this]() -> tl::expected<void, DatabaseStartupFailure> {
            ++preflights;
            if (preflightFails) return tl::make_unexpected(*preflightFails);
            return {};
        };
        actions.sideline = [this]() -> tl::expected<std::optional<QString>, QString> {
            ++sidelines;
            return std::optional<QString>(QStringLiteral("/data/velmora.sqlite.bak"));
        };
        actions.keyStoreReadable = [this] { return keyReadable.load(); };
        actions.continueStartup = [this]() -> tl::expected<void, QString> {
            ++continued;
            return {};
        };
        return actions;
    }

    // Runs one action and waits until the service is no longer busy. An
    // attempt that ends before its continuation is attached finishes at once,
    // so the busy state may already be over when the action returns; the
    // service still announced it.
    static void settle(DatabaseRecoveryService& service, const std::function<void()>& action) {
        QSignalSpy changed(&service, &DatabaseRecoveryService::changed);
        action();
        EXPECT_GE(changed.count(), 1);
        while (service.busy()) ASSERT_TRUE(changed.wait(10000));
    }

    std::atomic<int> preflights{0};
    std::atomic<int> sidelines{0};
    int continued = 0;
    std::optional<DatabaseStartupFailure> preflightFails;
    std::atomic<bool> keyReadable{true};
};

TEST_F(RecoveryService, TryAgainContinuesStartUpWhenThePreflightPasses) {
    DatabaseRecoveryService service(keyMissing(), actions());
    EXPECT_EQ(service.wording().title, QStringLiteral("Your database couldn't be unlocked"));
    EXPECT_EQ(service.details(), QStringLiteral("Details: DbKeyUnavailableException: no key"));
    QSignalSpy succeeded(&service, &DatabaseRecoveryService::succeeded);
    settle(service, [&] { service.tryAgain(); });
    EXPECT_EQ(succeeded.count(), 1);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(sidelines, 0);
}

struct RetryCase {
    const char* name;
    DatabaseStartupFailure next;
    const char* message;
};

class RetryFailures : public RecoveryService, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(RetryFailures, TellWhetherTheKeyOrTheFileStillStandsInTheWay) {
    DatabaseRecoveryService service(keyMissing(), actions());
    preflightFails = GetParam().next;
    settle(service, [&] { service.tryAgain(); });
    EXPECT_EQ(service.message(), QString::fromUtf8(GetParam().message));
    EXPECT_EQ(service.details(), QStringLiteral("Details: ") + failureText(GetParam().next));
    // The title keeps describing the failure the window opened with.
    EXPECT_EQ(service.wording().title, QStringLiteral("Your database couldn't be unlocked"));
    EXPECT_EQ(continued, 0);
}

INSTANTIATE_TEST_SUITE_P(Failures, RetryFailures,
                         ::testing::Values(RetryCase{"key", keyMissing(), "Still couldn't unlock the database."},
                                           RetryCase{"open", openFailed(), "Still couldn't unlock the database."},
                                           RetryCase{"other", DatabaseStartupFailure(QStringLiteral("disk full")),
                                                     "Still couldn't open the database."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecoveryService, StartFreshNeverRunsWhileTheKeyCannotBeRead) {
    keyReadable = false;
    DatabaseRecoveryService service(keyMissing(), actions());
    settle(service, [&] { service.startFresh(); });
    EXPECT_EQ(service.message(), QStringLiteral("Starting fresh failed — nothing was changed."));
    EXPECT_EQ(sidelines, 0);
    EXPECT_EQ(preflights, 0);
    EXPECT_EQ(continued, 0);
}

TEST_F(RecoveryService, StartFreshSetsTheFileAsideAndContinues) {
    DatabaseRecoveryService service(openFailed(), actions());
    test::LogCapture log;
    settle(service, [&] { service.startFresh(); });
    EXPECT_EQ(sidelines, 1);
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("[db-recovery] fresh start; old DB kept at /data/velmora.sqlite.bak")));
}

TEST_F(RecoveryService, AFailingContinuationLeavesTheWindowUsable) {
    auto steps = actions();
    steps.continueStartup = []() -> tl::expected<void, QString> {
        return tl::make_unexpected(QStringLiteral("window could not be prepared"));
    };
    DatabaseRecoveryService service(openFailed(), steps);
    settle(service, [&] { service.tryAgain(); });
    EXPECT_FALSE(service.busy());
    EXPECT_EQ(service.message(), QStringLiteral("Still couldn't open the database."));
    EXPECT_EQ(service.details(), QStringLiteral("Details: window could not be prepared"));
}

// With real files: the key is missing while the file exists; a fresh start
// keeps the file as ".bak", makes a key and passes the pre-flight.
TEST_F(RecoveryService, AFreshStartOnRealFilesKeepsTheOldFile) {
    QTemporaryDir dir;
    test::FakeKeyStore store;
    test::ManualClock clock;
    const QString database = dir.filePath(QStringLiteral("velmora.sqlite"));
    test::createLibraryFile(database, test::testKeyHex());
    const PreflightContext context{{dir.path()}, &store, &clock, test::instantKeyReading()};
    auto first = preflightDatabase(context);
    ASSERT_FALSE(first.has_value());

    DatabaseRecoveryService service(first.error(), DatabaseRecoveryService::actionsFor(context, [this] {
                                        ++continued;
                                        return tl::expected<void, QString>();
                                    }));
    settle(service, [&] { service.startFresh(); });
    EXPECT_EQ(continued, 1) << service.details().toStdString();
    EXPECT_FALSE(QFileInfo::exists(database));
    auto kept = test::openKeyed(database + QStringLiteral(".bak"), test::testKeyHex());
    EXPECT_EQ(test::queryInt(*kept, "PRAGMA user_version"), 54);
    EXPECT_TRUE(store.entry(QString::fromLatin1(kDatabaseKeyEntry)).has_value());
}

}  // namespace
