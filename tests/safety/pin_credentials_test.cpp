/*
 * Checks how a PIN and a password become salted hash records, how entries are judged against them,
 * and what each judgement does to the wrong-attempt count. The first tests call the hash functions
 * directly with a fixed salt; the later ones mostly go through the PIN service of a LockFixture,
 * which also gives access to the stored secrets, the settings and a switch that locks the keyring.
 * Records and salts live in the secure store, while the flags that say a lock is set live in the
 * settings, so the lock still holds when the store cannot be read. Tests that need an older record
 * put the salt and the record into the store before the first check.
 */
#include "app/safety/lock/pin_hash_records.h"
#include "app/safety/lock/pin_service.h"
#include "tests/safety/lock_fixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using vlx::CheckOutcome;

// The same 16 bytes twice: raw for the hash functions, and as base64 text, the form in which the
// store holds a salt.
const QByteArray kSalt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
const QString kSaltText = QStringLiteral("AAECAwQFBgcICQoLDA0ODw==");
const QString kPinKey = QStringLiteral("app_pin_hash");
const QString kPasswordKey = QStringLiteral("app_password_hash");

// Expected digests computed apart from the program (Python's hashlib).
TEST(PinHashRecords, RecordsMatchIndependentlyComputedDigests) {
    // A v2 record is the prefix "v2:" and 64 hex digits; a v1 record is 64 bare hex digits.
    // Changing either calculation would shut out people whose records are already stored, so the
    // values here must stay as they are.
    EXPECT_EQ(vlx::hashSecretV2(QStringLiteral("2468"), kSalt),
              QStringLiteral("v2:6b27f7b5c0d56a1e644595b276cc3a6c9fffe1a44078e5a048e683b47fc1e4b8"));
    // Letters outside ASCII tie down the text encoding too, since another encoding would feed
    // other bytes to the digest.
    EXPECT_EQ(vlx::hashSecretV2(QStringLiteral("pässwörd €"), kSalt),
              QStringLiteral("v2:c3531ebd55859c08f7fd7a14421a7532180b0cf4325d1f5b017a9ef98e53a89b"));
    EXPECT_EQ(vlx::hashSecretV1(QStringLiteral("2468"), kSalt),
              QStringLiteral("81435be6051a4fe5d577374136be563f847f2def736bb00609d67c4c74cac83f"));
}

TEST(PinHashRecords, OnlyAnExactRecordOfTheRightLengthMatches) {
    const QString right = vlx::hashSecretV2(QStringLiteral("2468"), kSalt);
    EXPECT_EQ(vlx::matchHashRecord(right, QStringLiteral("2468"), kSalt), vlx::RecordMatch::Yes);
    EXPECT_EQ(vlx::matchHashRecord(right, QStringLiteral("2469"), kSalt), vlx::RecordMatch::No);
    // One character too many must not match, even though the first 67 characters are right.
    EXPECT_EQ(vlx::matchHashRecord(right + QStringLiteral("0"), QStringLiteral("2468"), kSalt), vlx::RecordMatch::No);
    // A whole record has 3 + 64 = 67 characters, so this one lacks its last digit.
    EXPECT_EQ(vlx::matchHashRecord(right.left(66), QStringLiteral("2468"), kSalt), vlx::RecordMatch::No);
    // toUpper also turns the prefix into "V2:", so the prefix is put back; what remains different
    // is the case of the hex digits, and that alone is refused.
    EXPECT_EQ(vlx::matchHashRecord(right.toUpper().replace(0, 3, QStringLiteral("v2:")), QStringLiteral("2468"), kSalt),
              vlx::RecordMatch::No);
    // A right entry against a v1 record gets its own answer, which lets the caller tell that the
    // record is due for replacement.
    EXPECT_EQ(vlx::matchHashRecord(vlx::hashSecretV1(QStringLiteral("2468"), kSalt), QStringLiteral("2468"), kSalt),
              vlx::RecordMatch::YesInOlderForm);
    // Different lengths are unequal even when one text begins the other, and two null strings
    // count as equal.
    EXPECT_FALSE(vlx::constantTimeEquals(QStringLiteral("abc"), QStringLiteral("abcd")));
    EXPECT_TRUE(vlx::constantTimeEquals(QString(), QString()));
}

TEST(PinService, SettingAPinStoresOnlyASaltedRecordAndTheFlags) {
    vlx::test::LockFixture f;
    EXPECT_FALSE(f.pins->isLockEnabled());
    ASSERT_TRUE(f.pins->setPin(QStringLiteral("482913")).has_value());

    const auto record = f.secret(kPinKey);
    ASSERT_TRUE(record.has_value());
    // The anchors make the whole record match, so nothing can stand before or after the digest.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^v2:[0-9a-f]{64}$")).match(*record).hasMatch())
        << record->toStdString();
    const auto salt = f.secret(QStringLiteral("app_pin_salt"));
    ASSERT_TRUE(salt.has_value());
    // 16 bytes make 24 base64 characters, the last two of them padding.
    EXPECT_EQ(QByteArray::fromBase64(salt->toLatin1()).size(), 16);
    EXPECT_EQ(salt->size(), 24);
    // Searches the store file itself for the typed digits, which the interface of the store could
    // not reveal.
    EXPECT_FALSE(vlx::test::readFile(f.store->storeFilePath()).contains("482913"));

    EXPECT_TRUE(f.pins->isPinLockSet());
    EXPECT_FALSE(f.pins->isPasswordLockSet());
    EXPECT_TRUE(f.pins->isLockEnabled());
    EXPECT_EQ(f.settings->getBool(QStringLiteral("pin_lock_enabled")), true);
    // The length of the PIN is kept outside the secure store: 6 for "482913".
    EXPECT_EQ(f.settings->getInt(QStringLiteral("pin_length")), 6);
    EXPECT_TRUE(f.pins->verifyPinAttempt(QStringLiteral("482913")).accepted());
    EXPECT_FALSE(f.pins->verifyPinAttempt(QStringLiteral("482914")).accepted());
    // The same digits fail as a password, because no password is set and the two secrets are
    // checked apart.
    EXPECT_FALSE(f.pins->verifyPasswordAttempt(QStringLiteral("482913")).accepted());
}

TEST(PinService, ARightEntryReplacesAnOlderRecordUnderTheSameSalt) {
    vlx::test::LockFixture f;
    // Puts a v1 record and its salt in place by hand, as setPin stores v2 records.
    const QString older = vlx::hashSecretV1(QStringLiteral("2468"), kSalt);
    f.putSecret(QStringLiteral("app_pin_salt"), kSaltText);
    f.putSecret(kPinKey, older);

    EXPECT_FALSE(f.pins->verifyPinAttempt(QStringLiteral("1357")).accepted());
    // A wrong entry must leave the record alone; rewriting it from that entry would make the wrong
    // PIN the valid one.
    EXPECT_EQ(f.secret(kPinKey), older);

    EXPECT_TRUE(f.pins->verifyPinAttempt(QStringLiteral("2468")).accepted());
    // The new record can be predicted because the upgrade keeps the salt. With a fresh salt, this
    // comparison and the next would fail.
    EXPECT_EQ(f.secret(kPinKey), vlx::hashSecretV2(QStringLiteral("2468"), kSalt));
    EXPECT_EQ(f.secret(QStringLiteral("app_pin_salt")), kSaltText);
    // Checks that the replaced record still opens the lock, now by the v2 path.
    EXPECT_TRUE(f.pins->verifyPinAttempt(QStringLiteral("2468")).accepted());
}

TEST(PinService, ChangingKeepsTheSaltAndClearingAndSettingAgainMakesANewOne) {
    vlx::test::LockFixture f;
    ASSERT_TRUE(f.pins->setPin(QStringLiteral("1111")).has_value());
    const auto firstSalt = f.secret(QStringLiteral("app_pin_salt"));
    ASSERT_TRUE(f.pins->setPin(QStringLiteral("2222")).has_value());
    // Changing a PIN makes a new record under the old salt, and the old PIN stops working at once.
    EXPECT_EQ(f.secret(QStringLiteral("app_pin_salt")), firstSalt);
    EXPECT_FALSE(f.pins->verifyPinAttempt(QStringLiteral("1111")).accepted());
    EXPECT_TRUE(f.pins->verifyPinAttempt(QStringLiteral("2222")).accepted());

    ASSERT_TRUE(f.pins->clearPin().has_value());
    // Clearing takes the record and the salt away together, so the next setPin has no salt to
    // reuse.
    EXPECT_FALSE(f.secret(kPinKey).has_value());
    EXPECT_FALSE(f.secret(QStringLiteral("app_pin_salt")).has_value());
    EXPECT_EQ(f.settings->getBool(QStringLiteral("pin_lock_enabled")), false);
    ASSERT_TRUE(f.pins->setPin(QStringLiteral("2222")).has_value());
    // The same PIN is set again, so a difference here can come from nothing but a newly made salt.
    EXPECT_NE(f.secret(QStringLiteral("app_pin_salt")), firstSalt);
}

TEST(PinService, ClearingTheLastSecretTurnsTheEraseOffAndNothingElse) {
    vlx::test::LockFixture f;
    ASSERT_TRUE(f.pins->setPin(QStringLiteral("1111")).has_value());
    ASSERT_TRUE(f.pins->setPassword(QStringLiteral("correct horse")).has_value());
    ASSERT_TRUE(f.pins->attempts().setEraseAfterAttempts(10).has_value());
    ASSERT_TRUE(f.pins->attempts().setLockoutBaseSeconds(300).has_value());
    // One wrong entry leaves a count of 1, so the last line can show that clearing the secrets
    // does not reset it.
    EXPECT_EQ(f.enterWrong(), CheckOutcome::Wrong);

    ASSERT_TRUE(f.pins->clearPin().has_value());
    // The password is still set, so the erase limit must outlive the cleared PIN.
    EXPECT_EQ(f.pins->attempts().eraseAfterAttempts().value(), std::optional<int>(10));
    ASSERT_TRUE(f.pins->clearPassword().has_value());
    // With no secret left the limit is an empty optional, which means off, rather than 0. The
    // outer value() is the result of the reading, the inner optional the setting.
    EXPECT_EQ(f.pins->attempts().eraseAfterAttempts().value(), std::optional<int>());
    EXPECT_FALSE(f.pins->isLockEnabled());
    EXPECT_EQ(f.pins->attempts().lockoutBaseSeconds(), 300);
    EXPECT_EQ(f.pins->attempts().totalWrongAttempts(), 1);
}

// Which secrets are set, what is entered and through which check, and what
// comes of it: a right entry clears the count, a wrong one counts once.
struct CountedCase {
    const char* name;
    bool pinSet;
    bool passwordSet;
    // Prompt accepts either secret, Pad the PIN, and PasswordField the password.
    enum { Prompt, Pad, PasswordField } check;
    const char* entry;
    CheckOutcome expected;
};

class CountedChecks : public ::testing::TestWithParam<CountedCase> {};

TEST_P(CountedChecks, RightEntriesClearAndWrongOnesCountOnce) {
    const CountedCase& c = GetParam();
    vlx::test::LockFixture f;
    if (c.pinSet) {
        ASSERT_TRUE(f.pins->setPin(QStringLiteral("4821")).has_value());
    }
    if (c.passwordSet) {
        // The blank at the end belongs to the password; one row enters the text without it and
        // must be refused.
        ASSERT_TRUE(f.pins->setPassword(QStringLiteral("open sesame ")).has_value());
    }
    // Starts from a count of 1 so that both results show: a right entry brings it to 0, a wrong
    // one to 2. From 0, a right entry that cleared nothing would go unnoticed.
    EXPECT_EQ(f.enterWrong(), CheckOutcome::Wrong);
    ASSERT_EQ(f.pins->attempts().totalWrongAttempts(), 1);

    const QString entry = QString::fromUtf8(c.entry);
    const vlx::CredentialCheck result = c.check == CountedCase::Prompt ? f.pins->verifyPinOrPassword(entry)
                                        : c.check == CountedCase::Pad  ? f.pins->verifyPinAttempt(entry)
                                                                       : f.pins->verifyPasswordAttempt(entry);
    EXPECT_EQ(result.outcome, c.expected);
    // The prompt may compare an entry with two secrets, yet a miss on both adds one: 1 + 1 = 2,
    // not 3.
    EXPECT_EQ(f.pins->attempts().totalWrongAttempts(), c.expected == CheckOutcome::Right ? 0 : 2);
    EXPECT_EQ(f.pins->attempts().wrongAttemptsInARow(), c.expected == CheckOutcome::Right ? 0 : 2);
}

// The last argument turns the name field into part of the test name, so names must be unique and
// hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    PinService, CountedChecks,
    ::testing::Values(
        CountedCase{"PromptTakesThePin", true, true, CountedCase::Prompt, "4821", CheckOutcome::Right},
        CountedCase{"PromptTakesThePassword", true, true, CountedCase::Prompt, "open sesame ", CheckOutcome::Right},
        CountedCase{"PromptPasswordNeedsItsTrailingBlank", true, true, CountedCase::Prompt, "open sesame",
                    CheckOutcome::Wrong},
        CountedCase{"PadTakesOnlyThePin", true, true, CountedCase::Pad, "open sesame ", CheckOutcome::Wrong},
        CountedCase{"PadTakesThePin", true, false, CountedCase::Pad, "4821", CheckOutcome::Right},
        CountedCase{"PadWithOnlyAPasswordRefusesEverything", false, true, CountedCase::Pad, "open sesame ",
                    CheckOutcome::Wrong},
        CountedCase{"PasswordFieldTakesOnlyThePassword", true, true, CountedCase::PasswordField, "4821",
                    CheckOutcome::Wrong},
        CountedCase{"PasswordFieldTakesThePassword", false, true, CountedCase::PasswordField, "open sesame ",
                    CheckOutcome::Right},
        CountedCase{"PromptWithOnlyAPinRefusesThePasswordText", true, false, CountedCase::Prompt, "open sesame ",
                    CheckOutcome::Wrong}),
    [](const ::testing::TestParamInfo<CountedCase>& info) { return std::string(info.param.name); });

TEST(PinService, ALockedKeyringIsNeverAWrongAttempt) {
    vlx::test::LockFixture f;
    ASSERT_TRUE(f.pins->setPin(QStringLiteral("4821")).has_value());
    // The limit is 5 and one wrong entry is already counted. If the six entries below counted as
    // well, the total would be 7 and the erase would be due.
    ASSERT_TRUE(f.pins->attempts().setEraseAfterAttempts(5).has_value());
    EXPECT_EQ(f.enterWrong(), CheckOutcome::Wrong);

    f.keyringLocked->store(true);
    // The first entry is the right PIN and gets the same answer as the others: with the keyring
    // locked, an entry is neither right nor wrong.
    for (const char* entry : {"4821", "0000", "1234", "9999", "5555", "7777"}) {
        const vlx::CredentialCheck result = f.pins->verifyPinAttempt(QString::fromUtf8(entry));
        EXPECT_EQ(result.outcome, CheckOutcome::StoreUnavailable) << entry;
        // Stops the test here if the error is absent, because the next line dereferences it.
        ASSERT_TRUE(result.storeError.has_value());
        EXPECT_EQ(vlx::secureStoreProblemText(*result.storeError),
                  QStringLiteral("The secure store is not available right now; unlock your keyring and try again"));
    }
    // The lock still knows a PIN is set, from the settings flag.
    EXPECT_TRUE(f.pins->isLockEnabled());

    // Once the keyring is open again, the count is still 1 from before, nothing was erased, and
    // the right PIN is accepted.
    f.keyringLocked->store(false);
    EXPECT_EQ(f.pins->attempts().totalWrongAttempts(), 1);
    EXPECT_EQ(f.erases.load(), 0);
    EXPECT_EQ(f.pins->verifyPinAttempt(QStringLiteral("4821")).outcome, CheckOutcome::Right);
}

TEST(PinService, WithoutAStoreNothingIsCheckedButASetLockStillLocks) {
    QTemporaryDir dir;
    vlx::SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    // The flag in the settings is the sole trace of a lock here, since the service gets a null
    // store.
    settings.setBool(QStringLiteral("password_lock_enabled"), true);
    vlx::test::ManualClock clock;
    vlx::PinService pins(nullptr, settings, clock, {});
    EXPECT_TRUE(pins.isLockEnabled());
    // An unavailable store is reported as such; it must never pass for a right entry, or losing
    // the store would open the lock.
    EXPECT_EQ(pins.verifyPinOrPassword(QStringLiteral("anything")).outcome, CheckOutcome::StoreUnavailable);
}

TEST(PinService, TheStoreFileProblemIsRecognisedOnlyWhenItNamesTheStore) {
    const QString path = QStringLiteral("/home/u/.local/share/Velmora/vlx_secure_store.dat");
    // Two things are needed for a yes: the text must name the store's own path, and it must say
    // that another program holds the file. This case and the next satisfy both in different
    // wording.
    EXPECT_TRUE(vlx::isSecureStoreFileError(
        QStringLiteral("PathAccessException: Cannot open file, path = '%1' (OS Error: The process cannot access the "
                       "file because it is being used by another process, errno = 32)")
            .arg(path),
        path));
    EXPECT_TRUE(vlx::isSecureStoreFileError(
        QStringLiteral("Another program has held the secure store locked for 10 seconds; try again in a moment (%1)")
            .arg(path),
        path));
    // Each refusal breaks one half: first the busy error on a different file, then the right file
    // with a different error.
    EXPECT_FALSE(vlx::isSecureStoreFileError(QStringLiteral("errno = 32 on /tmp/other.dat"), path));
    EXPECT_FALSE(vlx::isSecureStoreFileError(QStringLiteral("%1: permission denied").arg(path), path));
}

}  // namespace
