/*
 * Checks how wrong PIN entries are counted, when they start a lockout and when they set off the
 * erase. The LockoutRules tests call plain functions that turn numbers into lengths, remaining
 * seconds and texts. The WrongAttempts tests go through PinService in a LockFixture, whose clock
 * moves only when told to. Counters and settings live as text in the fixture's secret store, so a
 * test can plant a value there, read back what was written, or build a second service over the
 * same state.
 */
#include "app/safety/lock/lockout_rules.h"
#include "app/safety/lock/pin_service.h"
#include "tests/safety/lock_fixture.h"

#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <vector>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using vlx::CheckOutcome;

struct LengthCase {
    int base;
    std::vector<int> lengths;  // first lockout onwards
};

TEST(LockoutRules, EachLockoutDoublesUpToTheCap) {
    // Base 30 gives 30, 60, 120, 240 and 480, and the next doubling to 960 is cut to 900. Base
    // 3600 is already above that cap, so it neither grows nor shrinks.
    const std::vector<LengthCase> cases = {
        {30, {30, 60, 120, 240, 480, 900, 900}}, {60, {60, 120, 240, 480, 900, 900}},
        {300, {300, 600, 900, 900, 900, 900}},   {900, {900, 900, 900, 900, 900, 900}},
        {3600, {3600, 3600, 3600, 3600, 3600}},
    };
    for (const LengthCase& c : cases) {
        for (size_t i = 0; i < c.lengths.size(); ++i) {
            // Lockouts are numbered from 1 while the list starts at index 0, hence the added one.
            EXPECT_EQ(vlx::lockoutLengthSeconds(c.base, static_cast<qint64>(i) + 1), c.lengths[i])
                << "base " << c.base << ", lockout " << i + 1;
        }
    }
    // Doubling this often would overflow an integer, so the length has to stop at the cap instead
    // of being computed in full.
    EXPECT_EQ(vlx::lockoutLengthSeconds(30, 10'000), 900);
    // A base that is not one of the offered choices falls back to 30, not to the nearest choice.
    EXPECT_EQ(vlx::lockoutBaseFrom(45), 30);
}

TEST(LockoutRules, WhatIsLeftIsRoundedUpAndNeverLongerThanTheCap) {
    const qint64 now = 1'800'000'000'000;
    // An end of 0 means no lockout, and an end already past leaves 0 seconds, not a negative
    // number.
    EXPECT_EQ(vlx::lockoutSecondsLeft(0, now, 30), 0);
    EXPECT_EQ(vlx::lockoutSecondsLeft(now - 1, now, 30), 0);
    // Rounding up turns 1500 ms into 2 seconds, so the wait shown does not run out before the
    // lockout does.
    EXPECT_EQ(vlx::lockoutSecondsLeft(now + 1500, now, 30), 2);
    EXPECT_EQ(vlx::lockoutSecondsLeft(now + 30'000, now, 30), 30);
    // An end a year ahead is what a clock set back a year leaves behind.
    const qint64 aYear = 365LL * 24 * 3600 * 1000;
    // The limit is 900 seconds or the base, whichever is larger, so the same far end gives 900 for
    // base 30 and 3600 for base 3600.
    EXPECT_EQ(vlx::lockoutSecondsLeft(now + aYear, now, 30), 900);
    EXPECT_EQ(vlx::lockoutSecondsLeft(now + aYear, now, 3600), 3600);
}

TEST(LockoutRules, WaitTimesAndEraseWarningsReadAsPeopleSayThem) {
    // Below 60 the text counts seconds, and from 60 on it counts whole minutes rounded up: 61
    // seconds read as 2 minutes and 125 as 3.
    const std::vector<std::pair<qint64, const char*>> waits = {{1, "1 second"},   {59, "59 seconds"}, {60, "1 minute"},
                                                               {61, "2 minutes"}, {125, "3 minutes"}, {0, "0 seconds"}};
    for (const auto& [secondsLeft, text] : waits) {
        EXPECT_EQ(vlx::formatWaitTime(secondsLeft), QString::fromUtf8(text)) << secondsLeft;
    }

    struct WarningCase {
        std::optional<int> limit;
        qint64 wrong;
        const char* text;  // none: no warning
    };
    // The warning begins when the attempts left are at most half the limit, rounded down. With
    // limit 10 that is 5 left, after 5 wrong entries; with limit 5 it is 2 left, after 3.
    const std::vector<WarningCase> warnings = {
        {std::nullopt, 19, nullptr},
        {10, 4, nullptr},
        {10, 5, "5 more wrong attempts erase VLX's data on this computer."},
        {10, 9, "One more wrong attempt erases VLX's data on this computer."},
        {5, 2, nullptr},
        {5, 3, "2 more wrong attempts erase VLX's data on this computer."},
    };
    for (const WarningCase& c : warnings) {
        const auto expected = c.text ? std::optional<QString>(QString::fromUtf8(c.text)) : std::nullopt;
        EXPECT_EQ(vlx::eraseWarningText(c.limit, c.wrong), expected) << c.wrong;
    }
}

TEST(WrongAttempts, TheFifthWrongEntryInARowStartsALockoutThatRefusesEvenTheRightPin) {
    vlx::test::LockFixture f;
    ASSERT_TRUE(f.pins->setPin(QStringLiteral("4821")).has_value());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.enterWrong(), CheckOutcome::Wrong);
    EXPECT_EQ(f.pins->attempts().wrongAttemptsInARow(), 4);
    EXPECT_EQ(f.pins->attempts().isLockedOut(), false);

    // The entry that starts the lockout is itself reported as wrong. LockedOut is the answer only
    // for entries made after it.
    EXPECT_EQ(f.enterWrong(), CheckOutcome::Wrong);
    // The count in a row starts over with each lockout, while the total goes on. That is why two
    // separate counters are kept.
    EXPECT_EQ(f.pins->attempts().wrongAttemptsInARow(), 0);
    EXPECT_EQ(f.pins->attempts().lockoutRemainingSeconds(), 30);

    // One second before the end, both ways of checking still refuse, the right PIN included.
    // Refused entries are not counted, so the total stays at 5.
    f.clock.advance(seconds(29));
    EXPECT_EQ(f.pins->verifyPinOrPassword(QStringLiteral("4821")).outcome, CheckOutcome::LockedOut);
    EXPECT_EQ(f.pins->verifyPinAttempt(QStringLiteral("1111")).outcome, CheckOutcome::LockedOut);
    EXPECT_EQ(f.pins->attempts().totalWrongAttempts(), 5);

    // The lockout is over at exactly 30 seconds, not one second later.
    f.clock.advance(seconds(1));
    EXPECT_EQ(f.pins->verifyPinAttempt(QStringLiteral("4821")).outcome, CheckOutcome::Right);
    // A right entry removes all four stored values instead of writing zeros, so the total towards
    // the erase and the growth of the lockouts both start again.
    for (const char* key :
         {"pin_lock_failures", "pin_total_failures", "pin_lock_cooldown_batches", "pin_lock_cooldown_end_ms"}) {
        EXPECT_FALSE(f.secret(QString::fromLatin1(key)).has_value()) << key;
    }
}

TEST(WrongAttempts, LockoutsGrowFromTheChosenBaseAndSurviveARestart) {
    vlx::test::LockFixture f;
    ASSERT_TRUE(f.pins->setPin(QStringLiteral("4821")).has_value());
    // The base is planted in the store after the service was built, so the service has to read it
    // when a lockout starts.
    f.putSecret(QStringLiteral("pin_lockout_base_seconds"), QStringLiteral("60"));
    for (int expected : {60, 120, 240}) {
        for (int i = 0; i < 5; ++i) EXPECT_EQ(f.enterWrong(), CheckOutcome::Wrong);
        EXPECT_EQ(f.pins->attempts().lockoutRemainingSeconds(), expected);
        // Moving on by exactly the expected length lets the next five entries be judged, not
        // refused.
        f.clock.advance(seconds(expected));
    }
    EXPECT_EQ(f.secret(QStringLiteral("pin_lock_cooldown_batches")), QStringLiteral("3"));
    EXPECT_EQ(f.secret(QStringLiteral("pin_total_failures")), QStringLiteral("15"));

    // This is the fourth lockout, 60 doubled three times, which is 480 seconds.
    for (int i = 0; i < 5; ++i) f.enterWrong();
    // A second service over the same store and clock stands for a restart. It can know of the
    // lockout only from what was stored.
    vlx::PinService restarted(f.store.get(), *f.settings, f.clock, {});
    EXPECT_EQ(restarted.attempts().lockoutRemainingSeconds(), 480);
    EXPECT_EQ(restarted.verifyPinAttempt(QStringLiteral("4821")).outcome, CheckOutcome::LockedOut);
}

TEST(WrongAttempts, AClockSetBackNeverTrapsTheUser) {
    vlx::test::LockFixture f;
    ASSERT_TRUE(f.pins->setPin(QStringLiteral("4821")).has_value());
    for (int i = 0; i < 5; ++i) f.enterWrong();
    f.clock.advance(-std::chrono::duration_cast<milliseconds>(std::chrono::hours(24 * 365)));
    // Setting the clock back a year leaves the stored end a year ahead, and what is left is cut to
    // 900 seconds.
    EXPECT_EQ(f.pins->attempts().lockoutRemainingSeconds(), 900);
    // The shortened wait has to count down for real. If each reading merely cut the far end to 900
    // again, the right PIN would still be refused after these 900 seconds.
    f.clock.advance(seconds(900));
    EXPECT_EQ(f.pins->verifyPinAttempt(QStringLiteral("4821")).outcome, CheckOutcome::Right);
}

TEST(WrongAttempts, UnreadableStoredNumbersReadAsTheirDefaults) {
    vlx::test::LockFixture f;
    // Three kinds of bad value are planted: text that is no number, a number that is not an
    // offered base, and an erase limit above 20.
    f.putSecret(QStringLiteral("pin_lock_failures"), QStringLiteral("four"));
    f.putSecret(QStringLiteral("pin_lockout_base_seconds"), QStringLiteral("45"));
    f.putSecret(QStringLiteral("pin_erase_after"), QStringLiteral("25"));
    EXPECT_EQ(f.pins->attempts().wrongAttemptsInARow(), 0);
    EXPECT_EQ(f.pins->attempts().lockoutBaseSeconds(), 30);
    EXPECT_EQ(f.pins->attempts().eraseAfterAttempts().value(), std::optional<int>());
    // A limit below 5 also reads as off. It is not raised to 5, which would turn on an erase at a
    // limit nobody chose.
    f.putSecret(QStringLiteral("pin_erase_after"), QStringLiteral("3"));
    EXPECT_EQ(f.pins->attempts().eraseAfterAttempts().value(), std::optional<int>());
    f.putSecret(QStringLiteral("pin_erase_after"), QStringLiteral("x"));
    EXPECT_EQ(f.pins->attempts().eraseAfterAttempts().value(), std::optional<int>());
}

TEST(WrongAttempts, ACountBelowZeroBuysNoExtraGuesses) {
    vlx::test::LockFixture f;
    ASSERT_TRUE(f.pins->setPin(QStringLiteral("4821")).has_value());
    // Taken as stored, -100 would allow 105 wrong entries before the fifth counted one. Reading it
    // as 0 keeps both the lockout and the erase at the fifth entry.
    f.putSecret(QStringLiteral("pin_lock_failures"), QStringLiteral("-100"));
    f.putSecret(QStringLiteral("pin_total_failures"), QStringLiteral("-100"));
    ASSERT_TRUE(f.pins->attempts().setEraseAfterAttempts(5).has_value());
    for (int i = 0; i < 5; ++i) f.enterWrong();
    EXPECT_EQ(f.pins->attempts().lockoutRemainingSeconds(), 30);
    EXPECT_EQ(f.erases.load(), 1);
}

TEST(WrongAttempts, OnlyTheChoicesCanBeStored) {
    vlx::test::LockFixture f;
    const auto badBase = f.pins->attempts().setLockoutBaseSeconds(45);
    ASSERT_FALSE(badBase.has_value());
    // The error can hold more than one type, so the test asks for the invalid-setting case before
    // reading its argument name and message.
    const auto* invalid = std::get_if<vlx::InvalidLockSetting>(&badBase.error());
    ASSERT_NE(invalid, nullptr);
    EXPECT_EQ(invalid->argument, QStringLiteral("seconds"));
    EXPECT_EQ(invalid->message, QStringLiteral("not a lockout choice"));

    // 4 and 21 lie just outside the range of 5 to 20 on either side.
    for (qint64 limit : {4, 21}) {
        const auto bad = f.pins->attempts().setEraseAfterAttempts(limit);
        ASSERT_FALSE(bad.has_value());
        EXPECT_EQ(std::get<vlx::InvalidLockSetting>(bad.error()).message, QStringLiteral("not 5-20"));
    }
    // Refused values must leave no trace in the store, so both keys are still missing before the
    // valid 20 is written.
    EXPECT_FALSE(f.secret(QStringLiteral("pin_erase_after")).has_value());
    EXPECT_FALSE(f.secret(QStringLiteral("pin_lockout_base_seconds")).has_value());
    ASSERT_TRUE(f.pins->attempts().setEraseAfterAttempts(20).has_value());
    EXPECT_EQ(f.secret(QStringLiteral("pin_erase_after")), QStringLiteral("20"));
}

// With the erase on, the tenth wrong entry since the last right one runs it,
// right after starting the second lockout; with it off, nothing ever does.
TEST(WrongAttempts, TheEraseRunsOnlyWhenTurnedOnAndTheLimitIsReached) {
    struct Case {
        std::optional<QString> stored;
        int wrongEntries;
        int erases;
    };
    // No stored limit and the out-of-range 25 both mean off, even after 30 entries. Limit 10 is
    // tried one entry short and then exactly met.
    for (const Case& c : std::vector<Case>{{std::nullopt, 30, 0},
                                           {QStringLiteral("25"), 30, 0},
                                           {QStringLiteral("10"), 9, 0},
                                           {QStringLiteral("10"), 10, 1}}) {
        vlx::test::LockFixture f;
        ASSERT_TRUE(f.pins->setPin(QStringLiteral("4821")).has_value());
        if (c.stored) f.putSecret(QStringLiteral("pin_erase_after"), *c.stored);
        for (int i = 0; i < c.wrongEntries; ++i) {
            EXPECT_EQ(f.enterWrong(), CheckOutcome::Wrong);
            // Steps of 900 seconds outlast the longest of the six lockouts that 30 entries start
            // (30, 60, 120, 240, 480 and 900), so each entry is judged and counted.
            f.clock.advance(seconds(900));
        }
        EXPECT_EQ(f.erases.load(), c.erases)
            << c.stored.value_or(QStringLiteral("off")).toStdString() << ", " << c.wrongEntries;
        EXPECT_EQ(f.pins->attempts().totalWrongAttempts(), c.wrongEntries);
    }
}

TEST(WrongAttempts, TheTenthWrongEntryStartsTheSecondLockoutBeforeTheErase) {
    vlx::test::LockFixture f;
    ASSERT_TRUE(f.pins->setPin(QStringLiteral("4821")).has_value());
    ASSERT_TRUE(f.pins->attempts().setEraseAfterAttempts(10).has_value());
    int remainingWhenErased = -1;
    // The callback needs the service that is being built with it, so it goes through a pointer
    // filled in afterwards. That is early enough, as the erase comes only with the tenth entry.
    vlx::PinService* service = nullptr;
    // The new service still has the PIN and the limit set through the old one, because both are in
    // the shared store.
    f.pins = std::make_unique<vlx::PinService>(f.store.get(), *f.settings, f.clock, [&] {
        ++f.erases;
        remainingWhenErased = service->attempts().lockoutRemainingSeconds().value_or(-1);
    });
    service = f.pins.get();
    for (int i = 0; i < 5; ++i) f.enterWrong();
    f.clock.advance(seconds(30));
    // After the first lockout has run out, four more entries make nine in total, one short of both
    // the erase and the second lockout.
    for (int i = 0; i < 4; ++i) f.enterWrong();
    EXPECT_EQ(f.pins->attempts().eraseWarningText().value(),
              std::optional<QString>(QStringLiteral("One more wrong attempt erases VLX's data on this computer.")));
    EXPECT_EQ(f.erases.load(), 0);
    f.enterWrong();
    EXPECT_EQ(f.erases.load(), 1);
    // The callback saw 60 seconds left, so the second lockout was in force before the erase began.
    // If the erase then fails, entries are still held off.
    EXPECT_EQ(remainingWhenErased, 60);
}

// Entries made at the same moment (Enter pressed repeatedly, a prompt beside
// the lock screen) are each counted, and none gets past a lockout another
// one started.
TEST(WrongAttempts, EntriesMadeTogetherAreAllCountedAndStopAtTheLockout) {
    vlx::test::LockFixture f;
    ASSERT_TRUE(f.pins->setPin(QStringLiteral("4821")).has_value());
    const auto enterTenTogether = [&f] {
        std::vector<QFuture<CheckOutcome>> entries;
        // The entries run on pool threads and may overlap, so reading the count, judging and
        // writing it back must act as one step. Otherwise two entries could store the same count.
        for (int i = 0; i < 10; ++i) entries.push_back(QtConcurrent::run([&f] { return f.enterWrong(); }));
        int wrong = 0;
        int refused = 0;
        for (auto& entry : entries) {
            const CheckOutcome outcome = entry.result();
            wrong += outcome == CheckOutcome::Wrong ? 1 : 0;
            refused += outcome == CheckOutcome::LockedOut ? 1 : 0;
        }
        return std::pair{wrong, refused};
    };

    // Whatever the order, five entries are judged wrong and the other five meet the lockout the
    // fifth one started. The sum of ten also shows that no entry ended in another outcome.
    EXPECT_EQ(enterTenTogether(), std::pair(5, 5));
    EXPECT_EQ(f.pins->attempts().totalWrongAttempts(), 5);
    EXPECT_EQ(f.pins->attempts().lockoutRemainingSeconds(), 30);

    f.clock.advance(seconds(30));
    EXPECT_EQ(enterTenTogether(), std::pair(5, 5));
    EXPECT_EQ(f.pins->attempts().totalWrongAttempts(), 10);
    // The second burst brings a second lockout and no more: 10 counted entries, 2 lockouts and 60
    // seconds.
    EXPECT_EQ(f.secret(QStringLiteral("pin_lock_cooldown_batches")), QStringLiteral("2"));
    EXPECT_EQ(f.pins->attempts().lockoutRemainingSeconds(), 60);
}

}  // namespace
