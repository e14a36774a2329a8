/*
 * Drives the unlock screen's state machine from the outside, as the screen would: digits, password
 * text and Enter go in, and the tests read back the state, the stored failure counters, the unlock
 * session and the unlocked signal. A test sets its secrets first, then opens the flow and waits
 * for the first change, since the lock state loads after the start. Checks answer later, so a test
 * that needs the result waits before it looks. Time moves only when a test advances its clock,
 * while the waits themselves run in real time. One table also checks the wording of the texts.
 */
#include "app/safety/lock/unlock_flow.h"
#include "app/safety/lock/lockout_rules.h"
#include "app/safety/lock/unlock_session.h"
#include "tests/safety/lock_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using vlx::CheckOutcome;
using vlx::UnlockFlow;

// The lock screen's flow over a real secure store, real settings and a
// hand-moved clock; checks run on the test's own threads.
struct FlowFixture : vlx::test::LockFixture {
    // Built after the base fixture, so the settings it refers to already exist, and shared by each
    // flow a test opens.
    vlx::UnlockSession session{*settings};
    vlx::test::BackgroundThreads threads;
    std::unique_ptr<UnlockFlow> flow;
    int changes = 0;

    // The flow holds references to the session, the settings and the clock and uses the thread
    // runner, so it goes first; only then are the threads closed, while the members and the base
    // still exist.
    ~FlowFixture() {
        flow.reset();
        threads.close();
    }

    // May be called again in one test: the counter restarts at zero and the new flow replaces the
    // old one. The signal is connected before the start, so the first change cannot be missed. A
    // failed wait leaves only this function, not the calling test.
    void open() {
        changes = 0;
        flow = std::make_unique<UnlockFlow>(*pins, session, *settings, threads.runner(), clock);
        QObject::connect(flow.get(), &UnlockFlow::changed, [this] { ++changes; });
        flow->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, 5000)) << "the lock state never loaded";
    }
    const vlx::UnlockScreenState& state() const { return flow->state(); }
    // Sends the digits one after another without running the event loop, so a check started by an
    // earlier digit has had no chance to be answered when the later ones arrive.
    void type(const QString& digits) {
        for (const QChar digit : digits) flow->enterDigit(digit);
    }
    // Waits until the check under way has answered.
    [[nodiscard]] bool answered() {
        // Returns at once when no check is under way, so call it after the step that starts one;
        // it relies on the checking flag being set before that step returns.
        return QTest::qWaitFor([&] { return !state().checking; }, 10000);
    }
    // An absent key reads as 0, the same as a stored zero. Tests that must tell the two apart
    // compare secret() with nullopt instead.
    qint64 stored(const QString& key) { return secret(key).value_or(QStringLiteral("0")).toLongLong(); }
};

TEST(UnlockTexts, AttemptsLeftAndLockoutLinesReadAsTheScreenShowsThem) {
    // The count picks the singular only at 1, so 0 takes the plural, and a negative count is shown
    // as 0: -3 left reads "0 attempts left".
    const struct {
        int left;
        bool password;
        const char* text;
    } cases[] = {
        {4, false, "Incorrect PIN. 4 attempts left."},    {1, false, "Incorrect PIN. 1 attempt left."},
        {1, true, "Incorrect password. 1 attempt left."}, {0, true, "Incorrect password. 0 attempts left."},
        {-3, false, "Incorrect PIN. 0 attempts left."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vlx::attemptsLeftText(c.left, c.password), QString::fromUtf8(c.text)) << c.left << c.password;
    // Minutes are rounded up, so the text never promises too early a retry: 125 seconds is 2
    // minutes and 5 seconds and reads as 3 minutes.
    EXPECT_EQ(vlx::lockoutText(125), QStringLiteral("Too many attempts. Try again in 3 minutes."));
    EXPECT_EQ(vlx::lockoutText(1), QStringLiteral("Too many attempts. Try again in 1 second."));
}

TEST(UnlockFlow, TheRightPinUnlocksOnItsLastDigitAndStartsTheSession) {
    FlowFixture fx;
    ASSERT_TRUE(fx.pins->setPin(QStringLiteral("2580")));
    // One failure before the flow exists gives it a count to load, and gives the right entry
    // something to clear.
    ASSERT_EQ(fx.enterWrong(), CheckOutcome::Wrong);
    fx.open();
    QSignalSpy unlocked(fx.flow.get(), &UnlockFlow::unlocked);
    EXPECT_FALSE(fx.state().passwordMode);
    EXPECT_EQ(fx.state().failuresInARow, 1);

    fx.type(QStringLiteral("258"));
    EXPECT_FALSE(fx.state().checking) << "three of four digits are no entry yet";
    fx.type(QStringLiteral("0"));
    // The signal can come only through the event loop here, so the session and the counters are
    // read after it has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return unlocked.count() == 1; }, 10000));
    EXPECT_TRUE(fx.session.isWithinUnlockSession());
    // The counter's key is gone rather than set to zero, which is why this reads the secret itself
    // and not stored().
    EXPECT_EQ(fx.secret(QStringLiteral("pin_total_failures")), std::nullopt) << "a right entry clears the counters";
}

TEST(UnlockFlow, AWrongPinIsCountedOnceClearsTheDigitsAndMarksTheEntryWrong) {
    FlowFixture fx;
    ASSERT_TRUE(fx.pins->setPin(QStringLiteral("2580")));
    fx.open();
    QSignalSpy unlocked(fx.flow.get(), &UnlockFlow::unlocked);

    // Four digits fill the pad for a four-digit PIN, so the last one starts the check without
    // Enter.
    fx.type(QStringLiteral("1111"));
    ASSERT_TRUE(fx.answered());
    EXPECT_TRUE(fx.state().wrong);
    EXPECT_TRUE(fx.state().enteredDigits.isEmpty());
    EXPECT_EQ(fx.state().failuresInARow, 1);
    // The state's own count and the stored total are checked separately: the first feeds the
    // screen, the second outlives this flow.
    EXPECT_EQ(fx.stored(QStringLiteral("pin_total_failures")), 1);
    EXPECT_EQ(unlocked.count(), 0);
    EXPECT_FALSE(fx.session.isWithinUnlockSession());

    fx.flow->enterDigit(u'2');
    EXPECT_FALSE(fx.state().wrong) << "the next digit clears the mark";
}

TEST(UnlockFlow, TheFifthWrongPinLocksThePadAndTheCountdownFollowsTheClock) {
    FlowFixture fx;
    ASSERT_TRUE(fx.pins->setPin(QStringLiteral("2580")));
    // These four failures go past the flow, straight to the PIN service, so the fifth, typed on
    // the pad, reaches the limit only if both share one stored count.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(fx.enterWrong(), CheckOutcome::Wrong);
    fx.open();
    fx.type(QStringLiteral("1111"));
    ASSERT_TRUE(fx.answered());
    EXPECT_EQ(fx.state().lockoutSecondsLeft, 30);

    // The right PIN is used on purpose: had the digits been taken, it would have unlocked, so an
    // empty entry shows that the pad refused them.
    fx.type(QStringLiteral("2580"));
    EXPECT_TRUE(fx.state().enteredDigits.isEmpty()) << "digits are ignored while locked out";
    EXPECT_FALSE(fx.state().checking);

    // The lockout starts at 30 seconds; 12 gone leaves 18, and the further 18 bring it to zero.
    // The wait gives the flow time to read the moved clock again.
    fx.clock.advance(std::chrono::seconds(12));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fx.state().lockoutSecondsLeft == 18; }, 5000));
    fx.clock.advance(std::chrono::seconds(18));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fx.state().lockedOut(); }, 5000));
    EXPECT_FALSE(fx.state().wrong);

    // After the lockout the same digits that were ignored before must be accepted, with no
    // reopening of the screen.
    QSignalSpy unlocked(fx.flow.get(), &UnlockFlow::unlocked);
    fx.type(QStringLiteral("2580"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return unlocked.count() == 1; }, 10000));
}

TEST(UnlockFlow, ALockoutStillRunningWhenTheScreenOpensCountsDownWhatIsLeft) {
    FlowFixture fx;
    ASSERT_TRUE(fx.pins->setPin(QStringLiteral("2580")));
    const qint64 nowMs = fx.clock.now().toMSecsSinceEpoch();
    // The stored value is the end of the lockout in wall-clock milliseconds. With 1500 left the
    // screen shows 2 seconds, as part seconds round up; rounding down could show zero while the
    // pad is still shut.
    fx.putSecret(QStringLiteral("pin_lock_cooldown_end_ms"), QString::number(nowMs + 1500));
    fx.open();
    EXPECT_EQ(fx.state().lockoutSecondsLeft, 2);
    fx.type(QStringLiteral("2580"));
    EXPECT_FALSE(fx.state().checking);
}

// A clock whose wall time and monotonic time move apart: the monotonic clock
// stands still while the computer sleeps, the wall clock can be set back.
class DriftingClock final : public vlx::Clock {
public:
    QDateTime now() const override { return wall_; }
    std::chrono::steady_clock::time_point steadyNow() const override { return steady_; }
    // Moves the two clocks by separate amounts, either of which may be zero; the wall amount may
    // also be negative.
    void move(std::chrono::seconds wall, std::chrono::seconds steady) {
        wall_ = wall_.addSecs(wall.count());
        steady_ += steady;
    }

private:
    QDateTime wall_ = QDateTime(QDate(2026, 12, 18), QTime(7, 0));
    std::chrono::steady_clock::time_point steady_;
};

// The screen's countdown never outlasts the lockout: not after a night's
// sleep (the pad and "Forgot PIN" would stay shut for up to an hour after the
// lockout ended), nor when the wall clock is set back.
TEST(UnlockFlow, TheCountdownEndsNoLaterThanTheLockoutAfterASleepOrAClockSetBack) {
    using std::chrono::hours;
    using std::chrono::seconds;
    // Each case starts with 300 seconds left, and the smaller remainder of the two clocks wins,
    // never below zero. Asleep, the wall clock has passed the end, so 0 is shown although the
    // steady clock stood still. Set back, the wall clock moves by -3600 + 100 = -3500 seconds and
    // would claim 3800 left, but the steady clock has counted 100, so 200 remain.
    const struct {
        const char* name;
        seconds wall;
        seconds steady;
        int left;
    } cases[] = {
        {"a night asleep", hours(8), seconds(0), 0},
        {"the wall clock set back an hour", -hours(1) + seconds(100), seconds(100), 200},
        {"both moving together", seconds(120), seconds(120), 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case keeps one case's lockout and settings out of the next.
        FlowFixture fx;
        ASSERT_TRUE(fx.pins->setPin(QStringLiteral("2580")));
        const qint64 nowMs = fx.clock.now().toMSecsSinceEpoch();
        fx.putSecret(QStringLiteral("pin_lock_cooldown_end_ms"), QString::number(nowMs + 300'000));
        // Declared before the flow that refers to it, so it outlives that flow. Only this clock
        // moves below; the fixture's own clock stands still.
        DriftingClock screenClock;
        UnlockFlow flow(*fx.pins, fx.session, *fx.settings, fx.threads.runner(), screenClock);
        int changes = 0;
        QObject::connect(&flow, &UnlockFlow::changed, [&] { ++changes; });
        flow.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, 5000));
        // The full 300 seconds must be showing before the clock moves, or the expected remainders
        // would have no common starting point.
        ASSERT_EQ(flow.state().lockoutSecondsLeft, 300);

        screenClock.move(c.wall, c.steady);
        EXPECT_TRUE(QTest::qWaitFor([&] { return flow.state().lockoutSecondsLeft == c.left; }, 5000))
            << "shows " << flow.state().lockoutSecondsLeft << " s";
        // The pad opens exactly when the countdown reaches zero, so a wrong remainder would also
        // keep it shut or open it early.
        EXPECT_EQ(flow.state().takesInput(), c.left == 0);
    }
}

TEST(UnlockFlow, ALockoutStartedElsewhereRefusesTheEntryUncountedAndShowsItsTime) {
    FlowFixture fx;
    ASSERT_TRUE(fx.pins->setPin(QStringLiteral("2580")));
    fx.open();
    // A prompt beside the lock screen ran into a lockout meanwhile.
    const qint64 nowMs = fx.clock.now().toMSecsSinceEpoch();
    // Written after the flow has loaded its state, so the flow still believes the pad is open and
    // learns of the lockout only from the answer to the check.
    fx.putSecret(QStringLiteral("pin_lock_cooldown_end_ms"), QString::number(nowMs + 60000));

    // This is the right PIN: if the entry were compared during the lockout, it would unlock
    // instead of showing 60 seconds.
    fx.type(QStringLiteral("2580"));
    ASSERT_TRUE(fx.answered());
    EXPECT_EQ(fx.state().lockoutSecondsLeft, 60);
    EXPECT_FALSE(fx.state().wrong) << "the entry was never looked at";
    EXPECT_TRUE(fx.state().enteredDigits.isEmpty());
    EXPECT_EQ(fx.secret(QStringLiteral("pin_total_failures")), std::nullopt);
}

TEST(UnlockFlow, EnterPressedAgainWhileACheckRunsStartsNoSecondCheck) {
    FlowFixture fx;
    ASSERT_TRUE(fx.pins->setPassword(QStringLiteral("correct horse")));
    fx.open();
    ASSERT_TRUE(fx.state().passwordMode);

    // Nothing waits between the presses, so the second and third come while the first check is
    // still open. The text is set each time, so an empty field cannot be what stops them.
    for (int press = 0; press < 3; ++press) {
        fx.flow->setPasswordText(QStringLiteral("wrong horse"));
        fx.flow->submitPassword();
    }
    ASSERT_TRUE(fx.answered());
    EXPECT_EQ(fx.stored(QStringLiteral("pin_total_failures")), 1);
    EXPECT_TRUE(fx.state().passwordText.isEmpty());

    // Once the first answer is in, a new entry must start a check again; the total goes from 1 to
    // 2, which shows the block was lifted.
    fx.flow->setPasswordText(QStringLiteral("wrong again"));
    fx.flow->submitPassword();
    ASSERT_TRUE(fx.answered());
    EXPECT_EQ(fx.stored(QStringLiteral("pin_total_failures")), 2) << "each check that ran counts once";
    EXPECT_EQ(fx.state().failuresInARow, 2);
}

TEST(UnlockFlow, AnEmptyPasswordChecksNothing) {
    FlowFixture fx;
    ASSERT_TRUE(fx.pins->setPassword(QStringLiteral("correct horse")));
    fx.open();
    // No text was ever set, so Enter meets an empty entry and must return without starting a check
    // or touching the counter.
    fx.flow->submitPassword();
    EXPECT_FALSE(fx.state().checking);
    EXPECT_EQ(fx.secret(QStringLiteral("pin_total_failures")), std::nullopt);
}

TEST(UnlockFlow, ALockedKeyringCountsNothingKeepsTheDigitsAndEnterTriesAgain) {
    FlowFixture fx;
    ASSERT_TRUE(fx.pins->setPin(QStringLiteral("2580")));
    fx.open();
    QSignalSpy unlocked(fx.flow.get(), &UnlockFlow::unlocked);

    // The keyring is locked only after the flow has loaded, so the problem first appears in the
    // answer to a check.
    fx.keyringLocked->store(true);
    // A wrong PIN makes the test strict: were it treated as compared, it would leave a failure
    // count and the wrong mark.
    fx.type(QStringLiteral("1111"));
    ASSERT_TRUE(fx.answered());
    EXPECT_EQ(fx.state().storeProblem,
              QStringLiteral("The secure store is not available right now; unlock your keyring and try again"));
    EXPECT_FALSE(fx.state().wrong);
    EXPECT_EQ(fx.state().enteredDigits, QStringLiteral("1111"));
    EXPECT_EQ(fx.state().failuresInARow, 0);

    fx.keyringLocked->store(false);
    EXPECT_EQ(fx.secret(QStringLiteral("pin_total_failures")), std::nullopt) << "nothing was counted";
    // The four kept digits already fill the pad. Taking one off and typing it again fills it once
    // more, which clears the store problem and starts a new check, this time a counted one.
    fx.flow->removeDigit();
    fx.type(QStringLiteral("1"));
    EXPECT_FALSE(fx.state().storeProblem.has_value());
    ASSERT_TRUE(fx.answered());
    EXPECT_EQ(fx.stored(QStringLiteral("pin_total_failures")), 1);

    fx.keyringLocked->store(true);
    fx.type(QStringLiteral("2580"));
    ASSERT_TRUE(fx.answered());
    ASSERT_TRUE(fx.state().storeProblem.has_value());
    fx.keyringLocked->store(false);
    // The digits are still held after the failed check, so Enter alone repeats it, even on a pad
    // that otherwise submits by itself when full.
    fx.flow->submitEnteredPin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return unlocked.count() == 1; }, 10000));
}

TEST(UnlockFlow, AKeyringLockedWhenTheScreenOpensIsSaidBeforeAnyEntry) {
    FlowFixture fx;
    ASSERT_TRUE(fx.pins->setPin(QStringLiteral("2580")));
    // Locked after the PIN is stored but before the flow starts, so the loading itself runs into
    // the problem.
    fx.keyringLocked->store(true);
    fx.open();
    EXPECT_FALSE(fx.state().passwordMode) << "the settings flags tell which secret is set";
    EXPECT_EQ(fx.state().storeProblem,
              QStringLiteral("The secure store is not available right now; unlock your keyring and try again"));
    fx.keyringLocked->store(false);
}

TEST(UnlockFlow, AStoredPinLengthThatCannotBeTrustedWaitsForEnter) {
    FlowFixture fx;
    ASSERT_TRUE(fx.pins->setPin(QStringLiteral("135790")));
    // None of these lengths can belong to a PIN, and the real one has six digits, so the flow
    // cannot guess when the entry is complete.
    const struct {
        const char* name;
        std::optional<qint64> stored;
    } lengths[] = {{"absent", std::nullopt}, {"too short", 3}, {"too long", 12}};
    for (const auto& length : lengths) {
        SCOPED_TRACE(length.name);
        if (length.stored)
            fx.settings->setInt(QStringLiteral("pin_length"), *length.stored);
        else
            fx.settings->remove(QStringLiteral("pin_length"));
        // Each round replaces the flow in the same fixture, so the spy below has to be made anew
        // for it.
        fx.open();
        QSignalSpy unlocked(fx.flow.get(), &UnlockFlow::unlocked);
        EXPECT_FALSE(fx.state().pad.submitWhenFull);
        // Three digits with Enter start nothing and stay in the entry, so the next three complete
        // 135790 rather than beginning a new one.
        fx.type(QStringLiteral("135"));
        fx.flow->submitEnteredPin();
        EXPECT_FALSE(fx.state().checking) << "an entry shorter than any PIN is never checked";
        fx.type(QStringLiteral("790"));
        EXPECT_FALSE(fx.state().checking) << "six digits wait for Enter";
        fx.flow->submitEnteredPin();
        ASSERT_TRUE(QTest::qWaitFor([&] { return unlocked.count() == 1; }, 10000));
        EXPECT_EQ(fx.secret(QStringLiteral("pin_total_failures")), std::nullopt);
    }
}

TEST(UnlockFlow, APinLengthOfSixChecksOnTheSixthDigitAndTakesNoSeventh) {
    FlowFixture fx;
    ASSERT_TRUE(fx.pins->setPin(QStringLiteral("135790")));
    fx.open();
    QSignalSpy unlocked(fx.flow.get(), &UnlockFlow::unlocked);
    fx.type(QStringLiteral("13579"));
    EXPECT_FALSE(fx.state().checking);
    // Two digits in one go: the 0 completes the PIN and starts the check, and the 1 must be
    // dropped instead of being appended.
    fx.type(QStringLiteral("01"));
    EXPECT_EQ(fx.state().enteredDigits, QStringLiteral("135790"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return unlocked.count() == 1; }, 10000));
}

TEST(UnlockFlow, TheSecretsThatAreSetChooseTheModeAndAModeSwitchDropsTheEntry) {
    {
        // Its own block destroys this fixture before the next one is built.
        FlowFixture onlyPassword;
        ASSERT_TRUE(onlyPassword.pins->setPassword(QStringLiteral("correct horse")));
        onlyPassword.open();
        EXPECT_TRUE(onlyPassword.state().passwordMode);
        EXPECT_FALSE(onlyPassword.state().bothSecretsSet());
    }
    FlowFixture both;
    ASSERT_TRUE(both.pins->setPin(QStringLiteral("2580")));
    ASSERT_TRUE(both.pins->setPassword(QStringLiteral("correct horse")));
    both.open();
    EXPECT_FALSE(both.state().passwordMode);
    ASSERT_TRUE(both.state().bothSecretsSet());
    both.type(QStringLiteral("25"));
    // With both secrets set the PIN pad comes first, and each switch empties the side being left,
    // so a half-typed entry never waits there for a return.
    both.flow->switchMode();
    EXPECT_TRUE(both.state().passwordMode);
    EXPECT_TRUE(both.state().enteredDigits.isEmpty());
    both.flow->setPasswordText(QStringLiteral("correct"));
    both.flow->switchMode();
    EXPECT_FALSE(both.state().passwordMode);
    EXPECT_TRUE(both.state().passwordText.isEmpty());

    // The pad takes the PIN only: the password typed as digits is no way in.
    both.type(QStringLiteral("1111"));
    ASSERT_TRUE(both.answered());
    EXPECT_TRUE(both.state().wrong);
}

TEST(UnlockFlow, TheEraseWarningAppearsOnceHalfTheLimitIsUsed) {
    FlowFixture fx;
    ASSERT_TRUE(fx.pins->setPin(QStringLiteral("2580")));
    ASSERT_TRUE(fx.pins->attempts().setEraseAfterAttempts(5));
    fx.open();
    EXPECT_FALSE(fx.state().eraseWarning.has_value());
    // With a limit of 5, three failures leave 2 and pass the halfway mark of 2.5. The count stays
    // below both the erase limit and the fifth failure that starts a lockout. Each round waits for
    // its answer, as the next digits need an emptied pad.
    for (int i = 0; i < 3; ++i) {
        fx.type(QStringLiteral("1111"));
        ASSERT_TRUE(fx.answered());
    }
    EXPECT_EQ(fx.state().eraseWarning, QStringLiteral("2 more wrong attempts erase VLX's data on this computer."));
    EXPECT_EQ(fx.erases.load(), 0);
}

TEST(UnlockFlow, AFlowClosedDuringACheckIgnoresItsAnswer) {
    FlowFixture fx;
    ASSERT_TRUE(fx.pins->setPin(QStringLiteral("2580")));
    fx.open();
    int unlocks = 0;
    QObject::connect(fx.flow.get(), &UnlockFlow::unlocked, [&] { ++unlocks; });
    // The right PIN is needed here, since only its answer could unlock and so expose a flow that
    // still listens.
    fx.type(QStringLiteral("2580"));
    fx.flow.reset();
    // First the check finishes on its thread, then whatever it queued for this thread is
    // delivered. Without both waits the zero below would prove only that the answer had not
    // arrived yet.
    ASSERT_TRUE(fx.threads.waitForDone());
    ASSERT_TRUE(vlx::test::flushDeferredWork());
    EXPECT_EQ(unlocks, 0);
    EXPECT_FALSE(fx.session.isWithinUnlockSession());
}

}  // namespace
