/*
 * Checks the small decisions around the lock screen: how long an unlock lasts, how many digits the
 * PIN pad takes and when it submits, and that biometrics never open the lock. Each test writes
 * values into a settings file in a temporary folder and reads the answer derived from them. The
 * session takes its time from a function passed in, so a test moves a plain variable instead of
 * waiting.
 */
#include "app/safety/lock/unlock_session.h"
#include "app/core/settings_store.h"
#include "app/safety/lock/biometric_service.h"
#include "app/safety/lock/pin_pad_length.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// Member order matters: the settings need the folder, and the session needs the settings and reads
// boot through the captured pointer at each call, so changing boot moves its time.
struct SessionFixture {
    QTemporaryDir dir;
    vlx::SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    milliseconds boot{std::chrono::hours(5)};
    vlx::UnlockSession session{settings, [this] { return boot; }};
};

TEST(UnlockSession, LastsTheChosenWholeMinutesOnTheBootClock) {
    struct Case {
        std::optional<qint64> stored;
        milliseconds since;
        bool within;
    };
    // The limit itself is already outside: with 5 minutes stored, 4:59 is within and 5:00 is not.
    // Without a stored value 15 minutes apply, and 90 is cut to 60. Zero or less gives no session,
    // not even at the moment of unlocking.
    const std::vector<Case> cases = {
        {std::nullopt, minutes(14) + seconds(59), true},
        {std::nullopt, minutes(15), false},
        {5, minutes(4) + seconds(59), true},
        {5, minutes(5), false},
        {0, milliseconds(0), false},
        {90, minutes(59) + seconds(59), true},
        {90, minutes(60), false},
        {-5, milliseconds(0), false},
    };
    for (const Case& c : cases) {
        SessionFixture f;
        // An empty case leaves the key unset, so the default is tested and not a stored number.
        if (c.stored) f.settings.setInt(QStringLiteral("pin_session_timeout_minutes"), *c.stored);
        f.session.startUnlockSession();
        f.boot += c.since;
        EXPECT_EQ(f.session.isWithinUnlockSession(), c.within)
            << c.stored.value_or(-1) << " min, " << c.since.count() << " ms";
    }
}

TEST(UnlockSession, NoUnlockOrAnEndedOneIsNoSession) {
    SessionFixture f;
    EXPECT_EQ(f.session.sessionTimeoutMinutes(), 15);
    EXPECT_FALSE(f.session.isWithinUnlockSession());
    f.session.startUnlockSession();
    EXPECT_TRUE(f.session.isWithinUnlockSession());
    // Ending takes effect at once, although no time has passed on the boot clock.
    f.session.endUnlockSession();
    EXPECT_FALSE(f.session.isWithinUnlockSession());
}

// The wall clock plays no part: setting it back keeps nothing open, and a
// suspend (which the boot clock counts) closes the session as time does.
TEST(UnlockSession, AWallClockSetBackKeepsNoSessionOpen) {
    QTemporaryDir dir;
    vlx::SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    vlx::test::ManualClock wall;
    milliseconds boot(1000);
    vlx::UnlockSession session(settings, [&boot] { return boot; });
    session.startUnlockSession();
    wall.advance(-milliseconds(std::chrono::hours(24 * 365)));
    // Fifteen minutes is the default limit, and reaching it exactly ends the session.
    boot += minutes(15);
    EXPECT_FALSE(session.isWithinUnlockSession());

    // This part reads the real boot clock. Two readings may fall on the same millisecond, so
    // equality is allowed; going backwards is not.
    const milliseconds before = vlx::bootTimeNow();
    EXPECT_GE(vlx::bootTimeNow(), before);
    EXPECT_GT(before.count(), 0);
}

TEST(PinPadLength, TrustsOnlyALengthAPinCanHave) {
    struct Case {
        std::optional<qint64> stored;
        int maxDigits;
        bool submitWhenFull;
    };
    // Lengths 4, 6 and 8 are taken as stored and submit when full. A missing value, or 0, 3 or 9,
    // falls back to room for 8 digits without submitting, so a longer PIN can still be typed
    // whole.
    for (const Case& c : std::vector<Case>{{4, 4, true},
                                           {6, 6, true},
                                           {8, 8, true},
                                           {std::nullopt, 8, false},
                                           {3, 8, false},
                                           {9, 8, false},
                                           {0, 8, false}}) {
        QTemporaryDir dir;
        vlx::SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
        if (c.stored) settings.setInt(QStringLiteral("pin_length"), *c.stored);
        const vlx::PinPadLength pad = vlx::pinPadLength(settings);
        EXPECT_EQ(pad.maxDigits, c.maxDigits) << c.stored.value_or(-1);
        EXPECT_EQ(pad.submitWhenFull, c.submitWhenFull) << c.stored.value_or(-1);
    }
}

TEST(PinPadLength, AnUntrustedPadChecksOnEnterOnlyWhatCanBeAPin) {
    QTemporaryDir dir;
    vlx::SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    // Text where a number belongs counts as an unknown length, so Enter decides, but only from
    // four digits on.
    settings.setString(QStringLiteral("pin_length"), QStringLiteral("garbage"));
    const vlx::PinPadLength pad = vlx::pinPadLength(settings);
    EXPECT_FALSE(pad.mayCheckOnEnter(3));
    EXPECT_TRUE(pad.mayCheckOnEnter(4));
    EXPECT_TRUE(pad.mayCheckOnEnter(6));
    // With a known length the last digit already starts the check, so Enter has nothing left to do
    // even at six digits. The length is read anew, as the earlier value was taken before this
    // change.
    settings.setInt(QStringLiteral("pin_length"), 6);
    EXPECT_FALSE(vlx::pinPadLength(settings).mayCheckOnEnter(6));
}

TEST(BiometricService, IsNeverAWayInHereWhateverTheSwitchSays) {
    QTemporaryDir dir;
    vlx::SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    settings.setBool(QStringLiteral("biometric_lock_enabled"), true);
    // Capturing starts before the service is built, so the message is caught whichever call writes
    // it.
    vlx::test::LogCapture log;
    const vlx::BiometricService biometrics(settings);
    // The user's switch is reported as it stands, but being usable also needs availability, which
    // is false here, so authenticate() refuses as well.
    EXPECT_TRUE(biometrics.isBiometricEnabled());
    EXPECT_FALSE(biometrics.isBiometricAvailable());
    EXPECT_FALSE(biometrics.isUsable());
    EXPECT_FALSE(biometrics.authenticate(QStringLiteral("Unlock Velmora")));
    EXPECT_TRUE(log.contains(QStringLiteral("BiometricService: biometric unlock is not available on this system")));
}

}  // namespace
