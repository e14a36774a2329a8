#include "app/safety/lock/wrong_attempt_erase.h"
#include "app/core/process_hooks.h"
#include "tests/safety/lock_fixture.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

namespace {

struct HookGuard {
    ~HookGuard() { vlx::processHooks().eraseHook = nullptr; }
};

// The counted check runs on a worker; the registered erase is read and run
// on the application's thread, and the worker waits for it.
TEST(WrongAttemptErase, TheRegisteredEraseRunsOnTheApplicationThreadWhileTheCheckWaits) {
    HookGuard guard;
    std::atomic<QThread*> ranOn{nullptr};
    vlx::processHooks().eraseHook = [&ranOn] { ranOn = QThread::currentThread(); };

    vlx::test::LockFixture f;
    f.pins = std::make_unique<vlx::PinService>(f.store.get(), *f.settings, f.clock, vlx::eraseThroughProcessHook());
    ASSERT_TRUE(f.pins->setPin(QStringLiteral("4821")).has_value());
    ASSERT_TRUE(f.pins->attempts().setEraseAfterAttempts(5).has_value());
    for (int i = 0; i < 4; ++i) ASSERT_EQ(f.enterWrong(), vlx::CheckOutcome::Wrong);
    EXPECT_EQ(ranOn.load(), nullptr);

    std::atomic<bool> sawEraseWhenDone{false};
    const QFuture<void> fifth = QtConcurrent::run([&] {
        f.enterWrong();
        sawEraseWhenDone = ranOn.load() != nullptr;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fifth.isFinished(); }, 10000));
    EXPECT_EQ(ranOn.load(), QCoreApplication::instance()->thread());
    EXPECT_TRUE(sawEraseWhenDone.load());
}

TEST(WrongAttemptErase, WithNoEraseRegisteredReachingTheLimitIsOnlyLogged) {
    HookGuard guard;
    vlx::processHooks().eraseHook = nullptr;
    vlx::test::LogCapture log;
    vlx::test::LockFixture f;
    f.pins = std::make_unique<vlx::PinService>(f.store.get(), *f.settings, f.clock, vlx::eraseThroughProcessHook());
    ASSERT_TRUE(f.pins->setPin(QStringLiteral("4821")).has_value());
    ASSERT_TRUE(f.pins->attempts().setEraseAfterAttempts(5).has_value());
    for (int i = 0; i < 5; ++i) f.enterWrong();
    EXPECT_TRUE(log.contains(QStringLiteral("PinService: wrong attempts reached the erase limit")));
    EXPECT_TRUE(log.contains(QStringLiteral("PinService: no erase is registered; nothing was erased")));
    EXPECT_EQ(f.pins->attempts().totalWrongAttempts().value(), 5);
}

}  // namespace
