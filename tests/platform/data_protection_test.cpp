/*
 * Seals byte strings under a 32-byte key, opens them again, and checks where that key is kept. The
 * first tests pass their own key to protectData and unprotectData. The fixture tests go through
 * UserDataProtection, which keeps the key in the keyring or in a key file and records the choice
 * in a marker file. They build a new instance wherever the key must be found again from that
 * stored state, and they switch the fake keyring's status between steps to play a service that is
 * missing, locked or slow.
 */
#include "app/platform/data_protection.h"
#include "tests/platform/fake_keyring.h"
#include "tests/platform/file_ops_fake_calls.h"
#include "tests/support/fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>
#include <openssl/rand.h>
#include <sys/stat.h>

namespace {

using vlx::platform::KeyringStatus;
using vlx::platform::ProtectionFailure;
using vlx::platform::UserDataProtection;

QByteArray randomBytes(int size) {
    QByteArray out(size, Qt::Uninitialized);
    RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), size);
    return out;
}

TEST(ProtectData, SealsWithHeaderNonceAndTagAndOpensAgain) {
    const QByteArray key = randomBytes(32);
    const QByteArray plain = QByteArrayLiteral("{\"app_db_key\":\"secret\"}");
    const auto sealed = vlx::platform::protectData(plain, key);
    ASSERT_TRUE(sealed.has_value());
    // Five header bytes, a 12-byte nonce, the ciphertext at the length of the plain text, and a
    // 16-byte tag: these 23 bytes seal to 56.
    EXPECT_EQ(sealed->size(), 5 + 12 + plain.size() + 16);
    EXPECT_TRUE(sealed->startsWith(QByteArrayLiteral("VXDP\x01")));
    EXPECT_FALSE(sealed->contains(QByteArrayLiteral("secret")));
    EXPECT_EQ(vlx::platform::unprotectData(*sealed, key), plain);

    // A fresh nonce each time: the same input never seals to the same bytes.
    EXPECT_NE(vlx::platform::protectData(plain, key).value(), *sealed);
    // Empty input is valid and seals to the 33 bytes of header, nonce and tag. Opening it must
    // give an empty value, which is not the same as an error.
    const auto empty = vlx::platform::protectData({}, key);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(vlx::platform::unprotectData(*empty, key), QByteArray());
}

// One way to spoil a sealed text. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores; apply changes the sealed bytes or the key in place.
struct Tampering {
    const char* name;
    std::function<void(QByteArray& sealed, QByteArray& key)> apply;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const Tampering& tampering, std::ostream* out) {
    *out << tampering.name;
}

class ProtectDataTampering : public ::testing::TestWithParam<Tampering> {};

// Every case must end in the same Decryption failure, whether the header, the length, the contents
// or the key is wrong.
TEST_P(ProtectDataTampering, IsADecryptionFailure) {
    QByteArray key = randomBytes(32);
    auto sealed = vlx::platform::protectData(QByteArrayLiteral("some secret text"), key);
    ASSERT_TRUE(sealed.has_value());
    GetParam().apply(*sealed, key);
    const auto opened = vlx::platform::unprotectData(*sealed, key);
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error().failure, ProtectionFailure::Decryption);
}

// Flipping the lowest bit always changes the byte, whatever it held: the version byte 0x01 becomes
// 0x00. The index must lie inside the data.
void flipAt(QByteArray& data, qsizetype index) {
    data[index] = static_cast<char>(data.at(index) ^ 0x01);
}

// The 16-byte text seals to 49 bytes: magic at 0 to 3, version at 4, nonce at 5 to 16, ciphertext
// at 17 to 32, tag at 33 to 48. The offsets below each hit one of these parts and must move with
// the format. The two bytes of the plain_text case are shorter than the header itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProtectDataTampering,
    ::testing::Values(Tampering{"magic", [](QByteArray& s, QByteArray&) { flipAt(s, 0); }},
                      Tampering{"version", [](QByteArray& s, QByteArray&) { flipAt(s, 4); }},
                      Tampering{"nonce", [](QByteArray& s, QByteArray&) { flipAt(s, 5); }},
                      Tampering{"ciphertext", [](QByteArray& s, QByteArray&) { flipAt(s, 17); }},
                      Tampering{"tag", [](QByteArray& s, QByteArray&) { flipAt(s, s.size() - 1); }},
                      Tampering{"truncated", [](QByteArray& s, QByteArray&) { s.chop(1); }},
                      Tampering{"plain_text", [](QByteArray& s, QByteArray&) { s = QByteArrayLiteral("{}"); }},
                      Tampering{"wrong_key", [](QByteArray&, QByteArray& k) { k = randomBytes(32); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing here creates the config and support folders, so protect has to make them before it can
// place its files.
class UserDataProtectionTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    vlx::test::FakeKeyring keyring;
    QString keyFile() const { return dir.filePath(QStringLiteral("config/vlx_master.key")); }
    QString marker() const { return dir.filePath(QStringLiteral("support/store.keysource")); }
    // Stands for a restart of the program: the new instance shares only the keyring and the two
    // paths with earlier ones.
    std::unique_ptr<UserDataProtection> fresh() {
        return std::make_unique<UserDataProtection>(keyring, keyFile(), marker());
    }
    // Gives an empty array when there is no entry, so a size check also fails on a missing key.
    QByteArray keyringKey() const { return keyring.entries().value(UserDataProtection::keyringEntryName()); }
};

TEST_F(UserDataProtectionTest, KeyringHoldsANewKeyAndAFreshInstanceOpensTheData) {
    // The temporary instance is gone at the end of this statement, so the later unprotect has to
    // find the key through the marker and the keyring.
    const auto sealed = fresh()->protect(QByteArrayLiteral("payload"));
    ASSERT_TRUE(sealed.has_value()) << sealed.error().message.toStdString();
    EXPECT_EQ(keyringKey().size(), 32);
    EXPECT_EQ(vlx::test::readFile(marker()).trimmed(), QByteArrayLiteral("keyring"));
    EXPECT_FALSE(QFileInfo::exists(keyFile()));
    EXPECT_EQ(fresh()->unprotect(*sealed), QByteArrayLiteral("payload"));
}

TEST_F(UserDataProtectionTest, OpeningNeverMakesAKey) {
    // The text has a valid header but is too short to hold a nonce and a tag. KeyUnavailable
    // rather than Decryption shows that the missing key is what gets reported.
    const auto opened = fresh()->unprotect(QByteArrayLiteral("VXDP\x01 whatever was on disk"));
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error().failure, ProtectionFailure::KeyUnavailable);
    EXPECT_TRUE(keyring.entries().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(keyFile()));
    EXPECT_FALSE(QFileInfo::exists(marker()));
}

TEST_F(UserDataProtectionTest, WithoutAKeyringServiceTheKeyFileIsUsedAndLogged) {
    keyring.setStatus(KeyringStatus::Unavailable);
    // Must exist before protect runs, or the warning checked below would go by uncaptured.
    vlx::test::LogCapture log;
    const auto sealed = fresh()->protect(QByteArrayLiteral("payload"));
    ASSERT_TRUE(sealed.has_value()) << sealed.error().message.toStdString();
    EXPECT_EQ(vlx::test::readFile(keyFile()).size(), 32);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(keyFile()).constData(), &info), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(vlx::test::readFile(marker()).trimmed(), QByteArrayLiteral("keyfile"));
    EXPECT_TRUE(log.contains(QStringLiteral("effectively clear storage on disk")));

    // A keyring that appears later does not move the key: the marker names the file.
    keyring.setStatus(KeyringStatus::Ok);
    EXPECT_EQ(fresh()->unprotect(*sealed), QByteArrayLiteral("payload"));
    EXPECT_TRUE(keyring.entries().isEmpty());

    // A key file that has gone missing is not replaced while data may depend on it.
    QFile::remove(keyFile());
    // The keyring works at this point, yet the marker still names the key file, so the answer is a
    // failure and not a new key in either place.
    const auto opened = fresh()->unprotect(*sealed);
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error().failure, ProtectionFailure::KeyUnavailable);
    EXPECT_FALSE(QFileInfo::exists(keyFile()));
}

// The new key file and the marker that names it are on disk once protect
// returns: their folders are flushed, not only the files.
TEST_F(UserDataProtectionTest, ANewKeyFileAndItsMarkerAreFlushedIntoTheirFolders) {
    // Declared before the guard that installs it, so that it is destroyed after the guard.
    vlx::test::ScriptedFileCalls calls;
    const vlx::ScopedFileSystemCalls installed(calls);
    keyring.setStatus(KeyringStatus::Unavailable);
    ASSERT_TRUE(fresh()->protect(QByteArrayLiteral("payload")).has_value());
    const QStringList synced = calls.syncedFolders();
    EXPECT_TRUE(synced.contains(QFileInfo(keyFile()).absolutePath())) << synced.join(u", ").toStdString();
    EXPECT_TRUE(synced.contains(QFileInfo(marker()).absolutePath())) << synced.join(u", ").toStdString();
}

// A key file or a marker the disk refuses to put in place is a failure that
// leaves nothing beside where it should have been: no "<name>.tmp".
TEST_F(UserDataProtectionTest, AFileTheDiskRefusesToPlaceLeavesNoTemporaryFileBehind) {
    // The keyring status decides which file gets written: with Ok the key goes to the keyring and
    // the marker is the file to refuse, with Unavailable there is a key file to refuse.
    struct Case {
        const char* name;
        KeyringStatus keyring;
        QString refused;
    };
    for (const Case& c : {Case{"marker", KeyringStatus::Ok, marker()}, Case{"key_file", KeyringStatus::Unavailable, keyFile()}}) {
        SCOPED_TRACE(c.name);
        vlx::test::ScriptedFileCalls calls;
        const QByteArray refused = QFile::encodeName(c.refused);
        // Compares only the destination, in the encoded form the file calls receive, so other
        // files are not refused.
        const auto refuse = [&](const QByteArray&, const QByteArray& to) -> std::optional<int> {
            if (to == refused) return EIO;
            return std::nullopt;
        };
        // Both ways of putting a file in place are refused, so the test does not depend on which
        // one is used for which file.
        calls.onLink = refuse;
        calls.onReplacingRename = refuse;
        const vlx::ScopedFileSystemCalls installed(calls);
        keyring.setStatus(c.keyring);
        const auto sealed = fresh()->protect(QByteArrayLiteral("payload"));
        ASSERT_FALSE(sealed.has_value());
        EXPECT_EQ(sealed.error().failure, ProtectionFailure::FileSystem);
        EXPECT_TRUE(sealed.error().message.contains(u"Could not place")) << sealed.error().message.toStdString();
        // This matters to the next case too: a marker left by the first would already name the
        // keyring as the key's home.
        EXPECT_FALSE(QFileInfo::exists(c.refused));
        EXPECT_FALSE(QFileInfo::exists(c.refused + QStringLiteral(".tmp")));
    }
}

// Keeps one instance throughout, unlike the tests that call fresh() for each step. It has already
// used the first key, so opening data sealed under the other key requires another look at the
// keyring.
TEST_F(UserDataProtectionTest, AKeyReplacedByAnotherProcessIsReadAgain) {
    auto protection = fresh();
    ASSERT_TRUE(protection->protect(QByteArrayLiteral("first")).has_value());
    const QByteArray otherKey = randomBytes(32);
    keyring.setEntry(UserDataProtection::keyringEntryName(), otherKey);
    const auto sealed = vlx::platform::protectData(QByteArrayLiteral("second"), otherKey);
    ASSERT_TRUE(sealed.has_value());
    EXPECT_EQ(protection->unprotect(*sealed), QByteArrayLiteral("second"));
}

// With afterKeyringWasChosen set, a first protect succeeds before the trouble starts, so a key, a
// marker and sealed data already exist. Otherwise the trouble meets the very first use.
struct KeyringTrouble {
    const char* name;
    KeyringStatus status;
    bool afterKeyringWasChosen;
};
void PrintTo(const KeyringTrouble& trouble, std::ostream* out) {
    *out << trouble.name;
}

// The fixture is already a Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class UserDataProtectionKeyringTrouble : public UserDataProtectionTest,
                                         public ::testing::WithParamInterface<KeyringTrouble> {};

// A keyring that is locked or slow, or one that has gone after it was chosen,
// is a passing failure: no new key, no fallback to the key file.
TEST_P(UserDataProtectionKeyringTrouble, IsKeyUnavailableAndChangesNothing) {
    std::optional<QByteArray> sealed;
    if (GetParam().afterKeyringWasChosen) {
        auto made = fresh()->protect(QByteArrayLiteral("payload"));
        ASSERT_TRUE(made.has_value());
        sealed = *made;
    }
    // In the first-use cases there is no key yet, so this is empty and the comparison below proves
    // that none was made.
    const QByteArray keyBefore = keyringKey();
    const QByteArray markerBefore = vlx::test::readFile(marker());
    keyring.setStatus(GetParam().status);

    auto protection = fresh();
    const auto protectedAgain = protection->protect(QByteArrayLiteral("more"));
    ASSERT_FALSE(protectedAgain.has_value());
    EXPECT_EQ(protectedAgain.error().failure, ProtectionFailure::KeyUnavailable);
    if (sealed) {
        const auto opened = protection->unprotect(*sealed);
        ASSERT_FALSE(opened.has_value());
        EXPECT_EQ(opened.error().failure, ProtectionFailure::KeyUnavailable);
    }
    EXPECT_FALSE(QFileInfo::exists(keyFile()));
    EXPECT_EQ(vlx::test::readFile(marker()), markerBefore);

    // Reading the entries ignores the status; it is the unprotect below that needs a working
    // keyring again.
    keyring.setStatus(KeyringStatus::Ok);
    EXPECT_EQ(keyringKey(), keyBefore);
    if (sealed) {
        EXPECT_EQ(fresh()->unprotect(*sealed), QByteArrayLiteral("payload"));
    }
}

// Unavailable appears only as a later trouble, because on first use it leads to the key file
// instead of a failure.
INSTANTIATE_TEST_SUITE_P(Cases, UserDataProtectionKeyringTrouble,
                         ::testing::Values(KeyringTrouble{"locked_first_use", KeyringStatus::Locked, false},
                                           KeyringTrouble{"slow_first_use", KeyringStatus::TimedOut, false},
                                           KeyringTrouble{"locked_later", KeyringStatus::Locked, true},
                                           KeyringTrouble{"slow_later", KeyringStatus::TimedOut, true},
                                           KeyringTrouble{"absent_later", KeyringStatus::Unavailable, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
