/*
 * Checks the store of secrets against real files in a temporary folder, with a fake keyring, a
 * manual clock and recorded waits in place of real delays. Tests often write through one store
 * object and read through a new one, so that the result has to come from disk. Two kinds of
 * failure are kept apart: trouble with the key or the file system returns an error and leaves the
 * file alone, while content that cannot be decoded is retried, renamed with a time stamp and
 * reported, after which the store starts empty. The final tests run a helper program to get real
 * competition between processes.
 */
#include "app/core/secure_storage.h"
#include "app/platform/data_protection.h"
#include "tests/platform/fake_keyring.h"
#include "tests/platform/file_ops_fake_calls.h"
#include "tests/support/environment_override.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <mutex>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

namespace {

using std::chrono::milliseconds;
using vlx::SecureStoreError;
using vlx::SecureStoreErrorKind;
using vlx::SecureStoreTransform;
using vlx::SecureStoreTransforms;
using vlx::VlxSecureStorage;
using vlx::platform::KeyringStatus;

// One call of the store's report callback, kept so that a test can check the number of reports and
// their exact text.
struct Report {
    QString message;
    QString source;
    QString code;
};

// The suffix follows from the start time of the manual clock, which no test here advances.
// Changing that start time means changing this text too.
const QString kUnreadableStamp = QStringLiteral(".unreadable-2026-03-14T09-26-53-000");

// Passes bytes through unchanged, so the file on disk is plain JSON that a test can write by hand
// or parse directly.
SecureStoreTransforms identityTransforms() {
    const auto same = [](const QByteArray& bytes) -> vlx::Result<QByteArray, SecureStoreError> { return bytes; };
    return {same, same};
}

class SecureStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    vlx::test::FakeKeyring keyring;
    vlx::test::ManualClock clock;
    // Both callbacks hold this while appending, so calls from different threads cannot corrupt the
    // two vectors.
    std::mutex mutex;
    // The delays the store asked for, in order. An empty list means that nothing was retried.
    std::vector<milliseconds> waits;
    std::vector<Report> reports;

    QString supportFolder() const { return dir.filePath(QStringLiteral("support")); }
    QString storePath() const { return supportFolder() + QStringLiteral("/vlx_secure_store.dat"); }
    QString keyFile() const { return dir.filePath(QStringLiteral("config/vlx_master.key")); }

    // Protection as the program does it, with a fresh (uncached) master key each time.
    SecureStoreTransforms userTransforms() {
        return vlx::userProtectionTransforms(std::make_shared<vlx::platform::UserDataProtection>(
            keyring, keyFile(), storePath() + QStringLiteral(".keysource")));
    }

    // The callbacks capture the fixture, so a returned store must not outlive the test. The lock
    // deadline is a parameter because one test has to run into it.
    std::unique_ptr<VlxSecureStorage> store(SecureStoreTransforms transforms,
                                            milliseconds lockDeadline = std::chrono::seconds(10)) {
        vlx::SecureStoreTiming timing;
        timing.lockDeadline = lockDeadline;
        // Records the delay and returns at once, so the retry sequence can be checked without
        // spending the time.
        timing.wait = [this](milliseconds delay) {
            std::lock_guard lock(mutex);
            waits.push_back(delay);
        };
        return std::make_unique<VlxSecureStorage>(
            supportFolder(), std::move(transforms),
            [this](const QString& message, const QString& source, const QString& code) {
                std::lock_guard lock(mutex);
                reports.push_back({message, source, code});
            },
            &clock, std::move(timing));
    }

    QStringList setAsideFiles() const {
        return QDir(supportFolder()).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files);
    }

    // The writer program is expected in the same folder as the general test helper.
    QString helper() const {
        return QFileInfo(vlx::test::helperProgram()).dir().filePath(QStringLiteral("vlx_secure_store_writer"));
    }
};

TEST_F(SecureStoreTest, KeyFileModeRoundTrip) {
    // Without a keyring the master key has to come from the key file, which is the mode under
    // test.
    keyring.setStatus(KeyringStatus::Unavailable);
    {
        auto secrets = store(userTransforms());
        ASSERT_TRUE(secrets->writeSecret(QStringLiteral("app_db_key"), QStringLiteral("k3y-\u00e9")).has_value());
        // The same name is written twice; the later value has to replace the first, not stand
        // beside it.
        ASSERT_TRUE(secrets->writeSecret(QStringLiteral("tmdb_api_key"), QStringLiteral("first")).has_value());
        ASSERT_TRUE(secrets->writeSecret(QStringLiteral("tmdb_api_key"), QStringLiteral("second")).has_value());
        ASSERT_TRUE(secrets->writeSecret(QStringLiteral("gone"), QStringLiteral("x")).has_value());
        ASSERT_TRUE(secrets->deleteSecret(QStringLiteral("gone")).has_value());
    }
    const QByteArray onDisk = vlx::test::readFile(storePath());
    // Neither a value nor the name of an entry may be readable in the file, so the names are
    // sealed as well.
    EXPECT_FALSE(onDisk.contains("second"));
    EXPECT_FALSE(onDisk.contains("app_db_key"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(storePath()).constData(), &info), 0);
    // The mask removes the file type bits. What remains must be read and write for the owner and
    // nothing for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A finished write leaves no temporary file behind, whereas the lock file stays beside the
    // store.
    EXPECT_FALSE(QFileInfo::exists(storePath() + QStringLiteral(".tmp")));
    EXPECT_TRUE(QFileInfo::exists(storePath() + QStringLiteral(".lock")));

    auto reopened = store(userTransforms());
    EXPECT_EQ(reopened->readSecret(QStringLiteral("app_db_key")).value(), QStringLiteral("k3y-\u00e9"));
    // A missing entry is a successful read without a value, so callers can tell it from a store
    // that could not be read.
    EXPECT_EQ(reopened->readSecret(QStringLiteral("missing")).value(), std::nullopt);
    const QMap<QString, QString> expected{{QStringLiteral("app_db_key"), QStringLiteral("k3y-\u00e9")},
                                          {QStringLiteral("tmdb_api_key"), QStringLiteral("second")}};
    EXPECT_EQ(reopened->readAllSecrets().value(), expected);
    EXPECT_TRUE(setAsideFiles().isEmpty());
}

// One way for the keyring to fail. With entryRemoved set, the test deletes the key's entry and
// does not apply the status.
struct KeyringTrouble {
    const char* name;
    KeyringStatus status;
    bool entryRemoved;
};
// GoogleTest finds this function by argument lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const KeyringTrouble& trouble, std::ostream* out) {
    *out << trouble.name;
}

class SecureStoreKeyringTrouble : public SecureStoreTest, public ::testing::WithParamInterface<KeyringTrouble> {};

// A keyring that is locked, absent or slow, or that no longer has the key, is
// an error for the caller; the store stays as it is and comes back with the key.
TEST_P(SecureStoreKeyringTrouble, IsATemporaryErrorAndLeavesTheStoreAlone) {
    // Written while the keyring still works, so the store is sealed with a key that exists only
    // there.
    ASSERT_TRUE(store(userTransforms())->writeSecret(QStringLiteral("app_db_key"), QStringLiteral("v")).has_value());
    const QByteArray before = vlx::test::readFile(storePath());
    // Saved before the entry may be removed, because the end of the test needs the same key to
    // open the store again.
    const QByteArray masterKey = keyring.entries().value(vlx::platform::UserDataProtection::keyringEntryName());
    if (GetParam().entryRemoved) {
        keyring.removeEntry(vlx::platform::UserDataProtection::keyringEntryName());
    } else {
        keyring.setStatus(GetParam().status);
    }

    // A new store with new transforms has to ask the keyring again; a key cached by the first one
    // would hide the trouble.
    auto secrets = store(userTransforms());
    const auto read = secrets->readSecret(QStringLiteral("app_db_key"));
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().kind, SecureStoreErrorKind::KeyUnavailable);
    EXPECT_EQ(read.error().path, storePath());
    // A write has to fail too. Going ahead with a new key would replace the secrets sealed with
    // the old one.
    const auto written = secrets->writeSecret(QStringLiteral("other"), QStringLiteral("w"));
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().kind, SecureStoreErrorKind::KeyUnavailable);

    EXPECT_EQ(vlx::test::readFile(storePath()), before);
    EXPECT_TRUE(setAsideFiles().isEmpty());
    EXPECT_TRUE(reports.empty());
    // Key trouble is returned at once, without the waits used for undecodable content.
    EXPECT_TRUE(waits.empty());
    // The key file must not step in for a store that was sealed from the keyring, since a second
    // master key could not open it.
    EXPECT_FALSE(QFileInfo::exists(keyFile()));

    // Restores both the status and the entry, so the same lines undo every case of the table.
    keyring.setStatus(KeyringStatus::Ok);
    keyring.setEntry(vlx::platform::UserDataProtection::keyringEntryName(), masterKey);
    EXPECT_EQ(store(userTransforms())->readSecret(QStringLiteral("app_db_key")).value(), QStringLiteral("v"));
}

INSTANTIATE_TEST_SUITE_P(Cases, SecureStoreKeyringTrouble,
                         ::testing::Values(KeyringTrouble{"locked", KeyringStatus::Locked, false},
                                           KeyringTrouble{"absent", KeyringStatus::Unavailable, false},
                                           KeyringTrouble{"slow", KeyringStatus::TimedOut, false},
                                           KeyringTrouble{"key_missing", KeyringStatus::NotFound, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct UnreachableStore {
    const char* name;
    // Where the store's name points; relative to the support folder.
    const char* linkTarget;
};
void PrintTo(const UnreachableStore& store, std::ostream* out) {
    *out << store.name;
}

class SecureStoreUnreachable : public SecureStoreTest, public ::testing::WithParamInterface<UnreachableStore> {};

// A store whose name is there but cannot be looked at (a network folder that
// is not mounted, a link loop, a path through a file) is not an empty store:
// reads and writes fail and leave it as it is, so one write during such a
// glitch cannot replace every secret.
TEST_P(SecureStoreUnreachable, IsAFileSystemErrorNotAnEmptyStore) {
    vlx::test::writeFile(supportFolder(), QStringLiteral("blocker"), "a file, not a folder");
    ASSERT_TRUE(QDir().mkpath(supportFolder()));
    // Creating a link does not need its target, so the store's name exists while opening it fails.
    ASSERT_TRUE(QFile::link(QString::fromUtf8(GetParam().linkTarget), storePath()));

    auto secrets = store(identityTransforms());
    const auto read = secrets->readSecret(QStringLiteral("app_db_key"));
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().kind, SecureStoreErrorKind::FileSystem);
    // The write must not treat the failed lookup as a first use and create a fresh store.
    const auto written = secrets->writeSecret(QStringLiteral("tmdb_api_key"), QStringLiteral("new"));
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().kind, SecureStoreErrorKind::FileSystem);
    EXPECT_EQ(written.error().path, storePath());

    // The link must still be there with its old target. A write that renamed a new file over it
    // would have replaced the link.
    EXPECT_EQ(QFileInfo(storePath()).symLinkTarget(), QDir(supportFolder()).absoluteFilePath(
                                                          QString::fromUtf8(GetParam().linkTarget)));
    EXPECT_TRUE(setAsideFiles().isEmpty());
    EXPECT_TRUE(reports.empty());
}

// Following the link fails differently in each case: the target's folder does not exist, the link
// points to itself, or a regular file stands where a folder is needed. A plain existence check
// follows links and would report all three as missing.
INSTANTIATE_TEST_SUITE_P(Cases, SecureStoreUnreachable,
                         ::testing::Values(UnreachableStore{"target_not_mounted", "unmounted/vlx_secure_store.dat"},
                                           UnreachableStore{"link_loop", "vlx_secure_store.dat"},
                                           UnreachableStore{"path_through_a_file", "blocker/vlx_secure_store.dat"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SecureStoreTest, WrongMasterKeySetsTheStoreAsideAndReportsIt) {
    ASSERT_TRUE(store(userTransforms())->writeSecret(QStringLiteral("app_db_key"), QStringLiteral("v")).has_value());
    const QByteArray before = vlx::test::readFile(storePath());
    // The replacement has the usual length of 32 bytes but another value, so the failure comes
    // from opening the data and not from a malformed key.
    keyring.setEntry(vlx::platform::UserDataProtection::keyringEntryName(), QByteArray(32, 'z'));
    vlx::test::LogCapture log;

    auto secrets = store(userTransforms());
    // Unlike a keyring failure, this read succeeds without a value, because the store has been set
    // aside and counts as new.
    EXPECT_EQ(secrets->readSecret(QStringLiteral("app_db_key")).value(), std::nullopt);

    // Five waits lie between six attempts. Each is twice the one before, from 40 to 640 ms, 1240
    // ms in total.
    EXPECT_EQ(waits, (std::vector<milliseconds>{milliseconds(40), milliseconds(80), milliseconds(160),
                                                milliseconds(320), milliseconds(640)}));
    const QString keptAs = storePath() + kUnreadableStamp;
    EXPECT_EQ(vlx::test::readFile(keptAs), before);
    // The old file is moved, not copied, and no new one appears until something is written.
    EXPECT_FALSE(QFileInfo::exists(storePath()));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, QStringLiteral("The secure store could not be read (decryption failure); it was set "
                                                 "aside as an .unreadable file and a new one started."));
    EXPECT_EQ(reports[0].source, QStringLiteral("secure_store"));
    EXPECT_EQ(reports[0].code, QStringLiteral("set_aside"));
    // The log carries the detailed reason and the full path of the kept file; the report above
    // names just the kind of failure.
    EXPECT_TRUE(log.contains(QStringLiteral("VlxSecureStorage: the secure store could not be read (The data does not "
                                            "open with this master key or was altered); it was kept as ") +
                             keptAs + QStringLiteral(" and a new one started")));

    // The new store is sealed with the key now in the keyring and works normally, while the kept
    // file stays byte for byte the same.
    ASSERT_TRUE(secrets->writeSecret(QStringLiteral("fresh"), QStringLiteral("1")).has_value());
    EXPECT_EQ(store(userTransforms())->readSecret(QStringLiteral("fresh")).value(), QStringLiteral("1"));
    EXPECT_EQ(vlx::test::readFile(keptAs), before);
}

// Content that cannot be turned into a set of secrets, with the phrase that the report puts in
// brackets for it.
struct Undecodable {
    const char* name;
    QByteArray content;
    SecureStoreTransform unprotect;  // empty: identity
    const char* kind;
};
void PrintTo(const Undecodable& content, std::ostream* out) {
    *out << content.name;
}

class SecureStoreUndecodable : public SecureStoreTest, public ::testing::WithParamInterface<Undecodable> {};

TEST_P(SecureStoreUndecodable, IsSetAsideAfterSixAttemptsAndNamedInTheJournal) {
    vlx::test::writeFile(supportFolder(), VlxSecureStorage::storeFileName(), GetParam().content);
    SecureStoreTransforms transforms = identityTransforms();
    // An empty transform cannot be called, so the identity one stays in place for those cases.
    if (GetParam().unprotect) transforms.unprotect = GetParam().unprotect;

    EXPECT_TRUE(store(transforms)->readAllSecrets().value().isEmpty());
    // Five waits mean six attempts, the same for every kind of bad content, including kinds that a
    // retry cannot change.
    EXPECT_EQ(waits.size(), 5u);
    EXPECT_EQ(vlx::test::readFile(storePath() + kUnreadableStamp), GetParam().content);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, QStringLiteral("The secure store could not be read (%1); it was set aside as an "
                                                 ".unreadable file and a new one started.")
                                      .arg(QLatin1String(GetParam().kind)));
}

// The cases fail at different stages: opening the bytes, decoding the text, parsing it, and
// checking that the result is an object. The not_utf8 case has intact JSON punctuation, but the
// bytes ff and fe never occur in UTF-8, so it is reported as a decoding failure and not as a
// format failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecureStoreUndecodable,
    ::testing::Values(Undecodable{"empty", {}, {}, "the store is empty"},
                      Undecodable{"json_array", "[\"a\",\"b\"]", {}, "not a JSON object"},
                      Undecodable{"array_from_transform", "sealed bytes",
                                  [](const QByteArray&) -> vlx::Result<QByteArray, SecureStoreError> {
                                      // The stored bytes are not JSON at all; the array appears
                                      // only after unprotecting, so the object check has to look
                                      // at the opened text.
                                      return QByteArray("[1]");
                                  },
                                  "not a JSON object"},
                      Undecodable{"not_json", "{\"a\":", {}, "format failure"},
                      Undecodable{"not_utf8", "{\"a\":\"\xff\xfe\"}", {}, "text decoding failure"},
                      Undecodable{"decryption_failed", "sealed bytes",
                                  [](const QByteArray&) -> vlx::Result<QByteArray, SecureStoreError> {
                                      // The message "no such key" is not part of the expected
                                      // report, which is built from the kind.
                                      return tl::make_unexpected(SecureStoreError{
                                          SecureStoreErrorKind::Decryption, QStringLiteral("no such key"), {}});
                                  },
                                  "decryption failure"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SecureStoreTest, MembersThatAreNotTextAreDroppedAtTheNextWrite) {
    vlx::test::writeFile(supportFolder(), VlxSecureStorage::storeFileName(),
                         R"({"a":"x","n":5,"o":{"k":"v"},"l":["y"],"z":null})");
    auto secrets = store(identityTransforms());
    EXPECT_EQ(secrets->readAllSecrets().value(), (QMap<QString, QString>{{QStringLiteral("a"), QStringLiteral("x")}}));
    // The number 5 is not converted to text; the entry reads as absent.
    EXPECT_EQ(secrets->readSecret(QStringLiteral("n")).value(), std::nullopt);
    ASSERT_TRUE(secrets->writeSecret(QStringLiteral("b"), QStringLiteral("y")).has_value());
    // The write builds the file from the text entries alone, so n, o, l and z are gone afterwards.
    // Comparing parsed JSON keeps spacing and member order out of the test.
    EXPECT_EQ(nlohmann::json::parse(vlx::test::readFile(storePath()).toStdString()),
              nlohmann::json::parse(R"({"a":"x","b":"y"})"));
    EXPECT_TRUE(setAsideFiles().isEmpty());
}

TEST_F(SecureStoreTest, DeletingAMissingEntryDoesNotRewriteTheStore) {
    keyring.setStatus(KeyringStatus::Unavailable);
    auto secrets = store(userTransforms());
    ASSERT_TRUE(secrets->writeSecret(QStringLiteral("a"), QStringLiteral("1")).has_value());
    const QByteArray before = vlx::test::readFile(storePath());
    // Deleting something that is not there counts as success.
    ASSERT_TRUE(secrets->deleteSecret(QStringLiteral("missing")).has_value());
    // Every write seals with a fresh nonce, so a rewrite would change the bytes.
    EXPECT_EQ(vlx::test::readFile(storePath()), before);
    // The counterpart: removing an existing entry does change the file, which shows that the
    // comparison above can detect a rewrite.
    ASSERT_TRUE(secrets->deleteSecret(QStringLiteral("a")).has_value());
    EXPECT_NE(vlx::test::readFile(storePath()), before);
    EXPECT_TRUE(secrets->readAllSecrets().value().isEmpty());
}

TEST_F(SecureStoreTest, DeleteAllSecretsRemovesOnlyTheStoreFile) {
    auto secrets = store(identityTransforms());
    // No store exists yet, and deleting everything still succeeds.
    ASSERT_TRUE(secrets->deleteAllSecrets().has_value());
    EXPECT_FALSE(QFileInfo::exists(storePath()));

    ASSERT_TRUE(secrets->writeSecret(QStringLiteral("a"), QStringLiteral("1")).has_value());
    // Placed by hand next to the store under a name that starts with the store's own, so a
    // deletion by name prefix would be caught.
    vlx::test::writeFile(supportFolder(), VlxSecureStorage::storeFileName() + kUnreadableStamp, "kept");
    ASSERT_TRUE(secrets->deleteAllSecrets().has_value());
    EXPECT_FALSE(QFileInfo::exists(storePath()));
    EXPECT_EQ(vlx::test::readFile(storePath() + kUnreadableStamp), "kept");
    EXPECT_TRUE(secrets->readAllSecrets().value().isEmpty());
}

TEST_F(SecureStoreTest, AFailedWriteDoesNotBlockTheNextOperation) {
    // The transform captures this flag by reference and clears it when it fires, so setting it
    // makes exactly one write fail.
    bool failNext = false;
    SecureStoreTransforms transforms = identityTransforms();
    transforms.protect = [&failNext](const QByteArray& bytes) -> vlx::Result<QByteArray, SecureStoreError> {
        if (failNext) {
            failNext = false;
            return tl::make_unexpected(
                SecureStoreError{SecureStoreErrorKind::Protection, QStringLiteral("protection failed"), {}});
        }
        return bytes;
    };
    auto secrets = store(transforms);
    ASSERT_TRUE(secrets->writeSecret(QStringLiteral("a"), QStringLiteral("1")).has_value());
    const QByteArray before = vlx::test::readFile(storePath());

    failNext = true;
    const auto failed = secrets->writeSecret(QStringLiteral("b"), QStringLiteral("2"));
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind, SecureStoreErrorKind::Protection);
    EXPECT_EQ(failed.error().message, QStringLiteral("protection failed"));
    // Protection fails before the file is touched, so the old content remains.
    EXPECT_EQ(vlx::test::readFile(storePath()), before);

    ASSERT_TRUE(secrets->writeSecret(QStringLiteral("c"), QStringLiteral("3")).has_value());
    // Entry b must be absent. If the failed write had left it in memory, the write of c would have
    // stored it as well.
    const QMap<QString, QString> expected{{QStringLiteral("a"), QStringLiteral("1")},
                                          {QStringLiteral("c"), QStringLiteral("3")}};
    EXPECT_EQ(secrets->readAllSecrets().value(), expected);
}

TEST_F(SecureStoreTest, AWriteTheDiskRefusesLeavesTheStoreAsItWasAndNothingBesideIt) {
    auto secrets = store(identityTransforms());
    ASSERT_TRUE(secrets->writeSecret(QStringLiteral("a"), QStringLiteral("1")).has_value());
    const QByteArray before = vlx::test::readFile(storePath());
    // Hidden and system files are included, so a leftover temporary file is seen whatever its
    // name.
    const auto entries = [this] {
        return QDir(supportFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name).join(u", ");
    };
    const QString entriesBefore = entries();
    {
        // The limit lasts until the end of this block. The long value makes sure that the new
        // content exceeds it.
        const vlx::test::FileSizeLimit full(4);
        const auto failed = secrets->writeSecret(QStringLiteral("b"), QString(64, QLatin1Char('x')));
        ASSERT_FALSE(failed.has_value());
        EXPECT_EQ(failed.error().kind, SecureStoreErrorKind::FileSystem);
    }
    EXPECT_EQ(vlx::test::readFile(storePath()), before);
    EXPECT_EQ(entries().toStdString(), entriesBefore.toStdString());
}

TEST_F(SecureStoreTest, AWrittenStoreIsFlushedIntoItsFolder) {
    // Declared before the object that installs it, because destruction runs in reverse order and
    // the calls must be uninstalled while they still exist.
    vlx::test::ScriptedFileCalls calls;
    const vlx::ScopedFileSystemCalls installed(calls);
    ASSERT_TRUE(store(identityTransforms())->writeSecret(QStringLiteral("a"), QStringLiteral("1")).has_value());
    // Syncing a file alone does not secure its name after a rename; the folder needs its own sync
    // for the new entry to survive a power loss.
    EXPECT_TRUE(calls.syncedFolders().contains(supportFolder())) << calls.syncedFolders().join(u", ").toStdString();
}

TEST_F(SecureStoreTest, TheStoreOfTheCurrentUserFallsBackToTheKeyFileWithoutAKeyring) {
    // No session bus answers at this address, so no keyring service is available.
    const vlx::test::EnvironmentOverride address(
        "DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(dir.filePath(QStringLiteral("no-bus"))));
    const QString config = dir.filePath(QStringLiteral("config"));
    auto secrets = VlxSecureStorage::createForCurrentUser(supportFolder(), config, {});
    ASSERT_TRUE(secrets->writeSecret(QStringLiteral("app_db_key"), QStringLiteral("v")).has_value());
    // The master key is stored as 32 raw bytes, and the file beside the store records that the key
    // came from a key file.
    EXPECT_EQ(vlx::test::readFile(keyFile()).size(), 32);
    EXPECT_EQ(vlx::test::readFile(storePath() + QStringLiteral(".keysource")).trimmed(), QByteArrayLiteral("keyfile"));
    // A second instance must find the key by itself through that record and the key file.
    EXPECT_EQ(VlxSecureStorage::createForCurrentUser(supportFolder(), config, {})
                  ->readSecret(QStringLiteral("app_db_key"))
                  .value(),
              QStringLiteral("v"));
}

TEST_F(SecureStoreTest, TwoProcessesWritingDifferentKeysKeepBoth) {
    // The check at the end reads with the key file in the config folder, the same folder that both
    // helpers are given.
    keyring.setStatus(KeyringStatus::Unavailable);
    const QString config = dir.filePath(QStringLiteral("config"));
    QProcess first;
    QProcess second;
    // Each helper gets a prefix and a count, here a and 40, and both run at once. A write reads
    // the store, changes it and replaces it, so without a lock across all three steps one process
    // would drop the other's entries.
    first.start(helper(),
                {QStringLiteral("write"), supportFolder(), config, QStringLiteral("a"), QStringLiteral("40")});
    second.start(helper(),
                 {QStringLiteral("write"), supportFolder(), config, QStringLiteral("b"), QStringLiteral("40")});
    ASSERT_TRUE(first.waitForFinished(60000));
    ASSERT_TRUE(second.waitForFinished(60000));
    ASSERT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    ASSERT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    const auto all = store(userTransforms())->readAllSecrets();
    ASSERT_TRUE(all.has_value()) << all.error().message.toStdString();
    // 80 entries are expected, a0 to a39 and b0 to b39, each with its own name in its value.
    QMap<QString, QString> expected;
    for (const QString& prefix : {QStringLiteral("a"), QStringLiteral("b")}) {
        for (int i = 0; i < 40; ++i) {
            const QString key = prefix + QString::number(i);
            expected.insert(key, QStringLiteral("value-") + key);
        }
    }
    EXPECT_EQ(*all, expected);
    EXPECT_TRUE(setAsideFiles().isEmpty());
}

TEST_F(SecureStoreTest, ALockHeldByAnotherProcessEndsInTheTimeoutMessage) {
    // A short deadline keeps the test quick, since the write below has to wait until it runs out.
    auto secrets = store(identityTransforms(), milliseconds(200));
    ASSERT_TRUE(secrets->writeSecret(QStringLiteral("a"), QStringLiteral("1")).has_value());
    const QByteArray before = vlx::test::readFile(storePath());

    QProcess holder;
    holder.start(helper(), {QStringLiteral("hold"), storePath() + QStringLiteral(".lock"), QStringLiteral("30000")});
    // The helper prints "locked" once it holds the lock. Writing before that line arrives could
    // succeed and make the test unreliable.
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), QByteArrayLiteral("locked"));

    const auto written = secrets->writeSecret(QStringLiteral("b"), QStringLiteral("2"));
    // Stopped before the assertions, because a failed ASSERT leaves the test at once. The lock
    // ends with the process, which the final read relies on.
    holder.kill();
    holder.waitForFinished(5000);
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().kind, SecureStoreErrorKind::FileSystem);
    EXPECT_EQ(written.error().message,
              QStringLiteral("Another program has held the secure store locked for 10 seconds; try again in a moment"));
    EXPECT_EQ(written.error().path, storePath());
    EXPECT_EQ(vlx::test::readFile(storePath()), before);

    // Once the other program is gone the store works again.
    EXPECT_EQ(secrets->readSecret(QStringLiteral("a")).value(), QStringLiteral("1"));
}

}  // namespace
