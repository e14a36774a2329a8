/*
 * Checks what happens once wrong PIN entries reach the erase limit, from the counted check to the
 * end of the program. The first tests put a counter in the process-wide erase hook and look at the
 * thread it runs on, how long the check waits, and what is logged when no hook is set. The later
 * ones call the erase sequence directly with callbacks for the database, the sweep and the exit,
 * so the order of steps can be seen without ending the test program. The hook is shared by the
 * whole process, so each test that sets it must leave it empty.
 */
#include "app/safety/lock/wrong_attempt_erase.h"
#include "app/core/process_hooks.h"
#include "tests/backups/factory_reset_fixture.h"
#include "tests/catalog/test_database.h"
#include "tests/safety/lock_fixture.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Clears the hook in its destructor, so it is emptied even when a failed ASSERT leaves the test
// early. A hook left behind would refer to local variables that are gone.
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
    // Four entries stay below the limit of 5, so they can run on this thread without starting an
    // erase.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(f.enterWrong(), vlx::CheckOutcome::Wrong);
    EXPECT_EQ(ranOn.load(), nullptr);

    std::atomic<bool> sawEraseWhenDone{false};
    // The fifth entry has to run on a worker, because it waits for an erase that needs this
    // thread's event loop.
    const QFuture<void> fifth = QtConcurrent::run([&] {
        f.enterWrong();
        // Read right after enterWrong() returns, so it is true only if the check waited until the
        // erase had run.
        sawEraseWhenDone = ranOn.load() != nullptr;
    });
    // qWaitFor keeps the event loop turning, which lets the erase run here. Blocking on the future
    // instead would stop the loop that the worker depends on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fifth.isFinished(); }, 10000));
    EXPECT_EQ(ranOn.load(), QCoreApplication::instance()->thread());
    EXPECT_TRUE(sawEraseWhenDone.load());
}

// A closing application no longer turns its event loop: the check stops
// waiting for the erase instead of holding up the close.
TEST(WrongAttemptErase, ACheckDoesNotWaitForAnEraseTheApplicationNeverTakesUp) {
    HookGuard guard;
    std::atomic<int> runs{0};
    vlx::processHooks().eraseHook = [&runs] { ++runs; };
    vlx::test::LogCapture log;

    // A short limit of 200 ms keeps the test quick, since the check has to use all of it before
    // giving up.
    const auto erase = vlx::eraseThroughProcessHook(std::chrono::milliseconds(200));
    std::thread check([&erase] { erase(); });
    check.join();  // the event loop does not turn meanwhile
    EXPECT_EQ(runs.load(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("PinService: the erase did not start; the next wrong entry tries again")));
    // Giving up ends the wait but does not withdraw the erase. Once the loop turns again the
    // queued erase still runs, and exactly once.
    ASSERT_TRUE(vlx::test::flushDeferredWork());
    EXPECT_EQ(runs.load(), 1);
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
    // The fifth entry is counted although nothing could be erased, so the total stays at the
    // limit.
    EXPECT_EQ(f.pins->attempts().totalWrongAttempts().value(), 5);
}

class WrongAttemptEraseRun : public vlx::test::FactoryResetFixture {};

// The erase closes the open database first, sweeps the program's data as the
// factory reset does after wrong attempts, and ends the program with 0; the
// user's own files stay.
TEST_F(WrongAttemptEraseRun, ClosesTheDatabaseSweepsAndEndsWithZero) {
    auto database = vlx::test::openTestDatabase(appData());
    // Running an empty job shows that the database is open and working beforehand, so isClosed()
    // later reports a real change.
    ASSERT_TRUE(database->run([](vlx::DbSession&) -> vlx::DbResult<void> { return {}; }).has_value());
    ASSERT_TRUE(secrets->writeSecret(QStringLiteral("app_pin_hash"), QStringLiteral("v2:00")).has_value());
    ASSERT_TRUE(secrets->writeSecret(QStringLiteral("pin_total_failures"), QStringLiteral("10")).has_value());
    // One file lies outside the program's data and one inside it, so the sweep has something to
    // keep and something to remove.
    const QString mediaFile = vlx::test::writeFile(outside(), QStringLiteral("Film (2001).mkv"), "frames");
    const QString dataFile = vlx::test::writeFile(appData(), QStringLiteral("cache/poster_art/a.jpg"), "art");

    bool closedBeforeSweep = false;
    std::optional<int> exitCode;
    vlx::eraseAppDataAfterWrongAttempts({
        [&] { return database; },
        [&](vlx::FactoryResetReason reason) {
            // Noted inside the sweep callback, because after the whole sequence a database closed
            // too late would look the same.
            closedBeforeSweep = database->isClosed();
            return service().resetAppData(reason);
        },
        [&](int code) { exitCode = code; },
    });

    EXPECT_TRUE(closedBeforeSweep);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(secrets->readSecret(QStringLiteral("app_pin_hash")).value(), std::nullopt);
    EXPECT_EQ(secrets->readSecret(QStringLiteral("pin_total_failures")).value(), std::nullopt);
    EXPECT_FALSE(present(dataFile));
    EXPECT_TRUE(present(marker()));
    EXPECT_EQ(vlx::test::readFile(mediaFile), QByteArray("frames"));
}

// Two troubles are put into one run: no database to close and a sweep that reports failure. The
// exit callback must still be called, with 0.
TEST_F(WrongAttemptEraseRun, EndsWithZeroAlsoWhenTheSweepFailsOrNoDatabaseIsOpen) {
    std::optional<vlx::FactoryResetReason> sweptFor;
    std::optional<int> exitCode;
    vlx::eraseAppDataAfterWrongAttempts({
        [] { return std::shared_ptr<vlx::LibraryDatabase>(); },
        [&](vlx::FactoryResetReason reason) {
            sweptFor = reason;
            return false;
        },
        [&](int code) { exitCode = code; },
    });
    EXPECT_EQ(sweptFor, vlx::FactoryResetReason::wrongAttempts);
    EXPECT_EQ(exitCode, 0);
}

}  // namespace
