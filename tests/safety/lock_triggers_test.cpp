#include "app/safety/lock/lock_triggers.h"

#include "app/core/settings_store.h"
#include "tests/support/fixtures.h"

#include <QFutureInterface>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace std::chrono_literals;
using vlx::ReturnLockPreferences;
using vlx::TimeAway;

struct ReturnCase {
    const char* name;
    ReturnLockPreferences preferences;
    TimeAway away;
    bool locks;
};

TEST(LockTriggers, AReturnLocksAgainOnlyAsThePreferencesSay) {
    const ReturnCase cases[] = {
        {"switched off", {false, 0}, {1h, false}, false},
        {"delay 0, back at once", {true, 0}, {0ms, false}, true},
        {"delay 0, focus lost for an hour", {true, 0}, {1h, true}, false},
        {"delay 300, 299.9 s away", {true, 300}, {299900ms, false}, false},
        {"delay 300, 300 s away", {true, 300}, {300s, false}, true},
        {"delay 300, focus lost 299 s", {true, 300}, {299s, true}, false},
        {"delay 300, focus lost 300 s", {true, 300}, {300s, true}, true},
        {"negative delay as 0", {true, -5}, {0ms, false}, true},
    };
    for (const ReturnCase& c : cases) {
        EXPECT_EQ(vlx::locksAgainAfter(c.away, c.preferences), c.locks) << c.name;
    }
}

QFuture<bool> answered(bool enabled) {
    QFutureInterface<bool> promise;
    promise.reportStarted();
    promise.reportResult(enabled);
    promise.reportFinished();
    return promise.future();
}

class AppLockStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<vlx::SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
    }

    std::unique_ptr<vlx::AppLockState> makeLock() {
        vlx::LockChecks checks;
        checks.isLockEnabled = [this] {
            ++checksRun;
            return answered(lockSet);
        };
        checks.endUnlockSession = [this] { ++sessionsEnded; };
        return std::make_unique<vlx::AppLockState>(*settings, clock, std::move(checks));
    }

    // Launches with a lock set and unlocks, as the lock screen would.
    std::unique_ptr<vlx::AppLockState> unlockedAfterLaunch() {
        auto lock = makeLock();
        lock->checkPin();
        EXPECT_TRUE(QTest::qWaitFor([&] { return lock->lockChecked(); }, 5000));
        EXPECT_TRUE(lock->locked());
        lock->unlock();
        return lock;
    }

    QTemporaryDir dir;
    std::unique_ptr<vlx::SettingsStore> settings;
    vlx::test::ManualClock clock;
    bool lockSet = true;
    int checksRun = 0;
    int sessionsEnded = 0;
};

TEST_F(AppLockStateTest, ALaunchWithALockSetIsLockedAfterTheCheckAndUnlocksWithoutEngaging) {
    auto lock = makeLock();
    QSignalSpy engaged(lock.get(), &vlx::AppLockState::engaged);
    lock->checkPin();
    EXPECT_FALSE(lock->lockChecked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return lock->lockChecked(); }, 5000));
    EXPECT_TRUE(lock->locked());
    EXPECT_EQ(engaged.count(), 0);
    lock->unlock();
    EXPECT_FALSE(lock->locked());
}

TEST_F(AppLockStateTest, WithoutALockNothingLocksEvenAfterAReturn) {
    lockSet = false;
    auto lock = makeLock();
    lock->checkPin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lock->lockChecked(); }, 5000));
    EXPECT_FALSE(lock->locked());
    lock->windowMinimized();
    clock.advance(1h);
    lock->windowRestored();
    ASSERT_TRUE(QTest::qWaitFor([&] { return checksRun == 2; }, 5000));
    EXPECT_FALSE(lock->locked());
}

TEST_F(AppLockStateTest, ACheckThatFailsLocks) {
    vlx::LockChecks checks;
    checks.isLockEnabled = [] {
        QFutureInterface<bool> promise;
        promise.reportStarted();
        promise.reportException(QUnhandledException(std::make_exception_ptr(std::runtime_error("keyring locked"))));
        promise.reportFinished();
        return promise.future();
    };
    vlx::AppLockState lock(*settings, clock, std::move(checks));
    vlx::test::LogCapture log;
    lock.checkPin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lock.lockChecked(); }, 5000));
    EXPECT_TRUE(lock.locked());
    EXPECT_TRUE(log.contains(QStringLiteral("AppLock: whether a lock is set could not be read; locking:")));
}

TEST_F(AppLockStateTest, TheDelayCountsWholeSecondsAndARealReturnEndsTheSession) {
    ASSERT_TRUE(settings->setInt(QStringLiteral("lock_on_minimize_delay_seconds"), 300));
    auto lock = unlockedAfterLaunch();
    QSignalSpy engaged(lock.get(), &vlx::AppLockState::engaged);

    lock->windowMinimized();
    clock.advance(299s);
    lock->windowRestored();
    EXPECT_EQ(sessionsEnded, 0);
    EXPECT_FALSE(lock->locked());

    lock->windowMinimized();
    clock.advance(300s);
    lock->windowRestored();
    EXPECT_EQ(sessionsEnded, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lock->locked(); }, 5000));
    EXPECT_EQ(engaged.count(), 1);

    // Coming back again while the lock screen shows changes nothing.
    lock->lifecycleChanged(Qt::ApplicationHidden);
    clock.advance(1h);
    lock->lifecycleChanged(Qt::ApplicationActive);
    EXPECT_EQ(sessionsEnded, 1);
    EXPECT_EQ(checksRun, 2);
}

TEST_F(AppLockStateTest, EightHoursOfSuspendLockWithADelayOfFiveMinutes) {
    ASSERT_TRUE(settings->setInt(QStringLiteral("lock_on_minimize_delay_seconds"), 300));
    auto lock = unlockedAfterLaunch();
    lock->lifecycleChanged(Qt::ApplicationHidden);
    clock.advance(2s);
    clock.suspend(8h);
    clock.advance(2s);
    lock->lifecycleChanged(Qt::ApplicationActive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lock->locked(); }, 5000));
}

TEST_F(AppLockStateTest, AWindowLeftInFrontOverANightsSleepLocksOnWaking) {
    ASSERT_TRUE(settings->setInt(QStringLiteral("lock_on_minimize_delay_seconds"), 300));
    auto lock = unlockedAfterLaunch();
    lock->systemSleepChanged(true);
    clock.suspend(8h);
    lock->systemSleepChanged(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lock->locked(); }, 5000));
    EXPECT_EQ(sessionsEnded, 1);
}

TEST_F(AppLockStateTest, NeitherFocusNorMinimisingLocksWhenSwitchedOff) {
    ASSERT_TRUE(settings->setBool(QStringLiteral("lock_on_minimize"), false));
    auto lock = unlockedAfterLaunch();
    lock->windowMinimized();
    clock.advance(1h);
    lock->windowRestored();
    lock->lifecycleChanged(Qt::ApplicationInactive);
    lock->lifecycleChanged(Qt::ApplicationActive);
    // No check ran again, so nothing can lock.
    EXPECT_EQ(checksRun, 1);
    EXPECT_FALSE(lock->locked());
    EXPECT_EQ(sessionsEnded, 0);
}

TEST_F(AppLockStateTest, WithTheDefaultDelayHidingLocksButALossOfFocusDoesNot) {
    auto lock = unlockedAfterLaunch();
    lock->lifecycleChanged(Qt::ApplicationInactive);
    clock.advance(10min);
    lock->lifecycleChanged(Qt::ApplicationActive);
    EXPECT_EQ(checksRun, 1);
    EXPECT_FALSE(lock->locked());

    lock->lifecycleChanged(Qt::ApplicationHidden);
    lock->lifecycleChanged(Qt::ApplicationActive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lock->locked(); }, 5000));
    EXPECT_EQ(sessionsEnded, 1);
}

}  // namespace
