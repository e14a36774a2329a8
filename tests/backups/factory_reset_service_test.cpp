#include "tests/backups/factory_reset_fixture.h"

#include "app/backups/database_file_destruction.h"
#include "app/platform/data_protection.h"
#include "tests/platform/fake_keyring.h"

#include <QFile>

#include <unistd.h>

namespace {

using vlx::FactoryResetReason;
using vlx::test::readFile;
using vlx::test::writeFile;
using namespace std::chrono_literals;

class FactoryResetServiceTest : public vlx::test::FactoryResetFixture {
protected:
    // A library as a user has it after a while: database files with their
    // companions and set-aside copies, state files, entries of features that
    // the reset leaves alone, secrets and settings.
    void fillAppData() {
        for (const QString& name :
             {QStringLiteral("velmora.sqlite"), QStringLiteral("velmora.sqlite-wal"),
              QStringLiteral("velmora.sqlite-shm"), QStringLiteral("velmora.sqlite-journal"),
              QStringLiteral("velmora.sqlite.bak"), QStringLiteral("velmora.sqlite.bak-2"),
              QStringLiteral("velmora.sqlite.pre-encryption.bak"), QStringLiteral("velmora.bak"),
              QStringLiteral("velmora.sqlite.encrypting.tmp"), QStringLiteral("velmora.sqlite.repaging.tmp-wal"),
              QStringLiteral("stats_cache.json"), QStringLiteral("track_record.json"),
              QStringLiteral(".vlx-flat-path-migrated"), QStringLiteral("explorer_views.json"),
              QStringLiteral("ai/whisper/model.bin"), QStringLiteral("backup/vlx_backup_1/library_export.json"),
              QStringLiteral("velmora.lock"), QStringLiteral("cache/video_thumbs/3f2a9c.jpg"),
              QStringLiteral("cache/thumbs/77d1e0.jpg"),
              QStringLiteral("subtitle-sync-verdicts/subtitle_audio_sync_cache_v1__5be1.json")}) {
            writeFile(appData(), name, "library data " + name.toUtf8());
        }
        writeFile(support(), QStringLiteral("audit_log.json"), "[]");
        writeFile(support(), QStringLiteral("window_state.json"), "{}");
        writeFile(documents(), QStringLiteral("track_record.json"), "[]");
        writeFile(documents(), QStringLiteral("velmora.sqlite"), "older library");
        writeFile(documents(), QStringLiteral("Holiday 2019.mkv"), "the user's film");
        writeFile(dir.path(), QStringLiteral("com.example/brenvale/velmora.sqlite"), "oldest library");
        ASSERT_TRUE(secrets->writeSecret(QStringLiteral("app_pin_hash"), QStringLiteral("v2$hash")));
        ASSERT_TRUE(secrets->writeSecret(QStringLiteral("plex_token_7"), QStringLiteral("token")));
        settings->setBool(QStringLiteral("onboarding_completed"), true);
        settings->setString(QStringLiteral("theme_mode"), QStringLiteral("light"));
        ASSERT_TRUE(settings->flush());
    }
};

TEST_F(FactoryResetServiceTest, AFactoryResetDestroysTheLibraryStoresAndStateFilesAndLeavesEverythingElse) {
    fillAppData();
    vlx::test::LogCapture log;

    EXPECT_TRUE(service().resetAppData(FactoryResetReason::factory));

    for (const QString& gone : QStringList{
             inAppData(QStringLiteral("velmora.sqlite")), inAppData(QStringLiteral("velmora.sqlite-wal")),
             inAppData(QStringLiteral("velmora.sqlite-shm")), inAppData(QStringLiteral("velmora.sqlite-journal")),
             inAppData(QStringLiteral("velmora.sqlite.bak")), inAppData(QStringLiteral("velmora.sqlite.bak-2")),
             inAppData(QStringLiteral("velmora.sqlite.pre-encryption.bak")),
             inAppData(QStringLiteral("velmora.sqlite.encrypting.tmp")),
             inAppData(QStringLiteral("velmora.sqlite.repaging.tmp-wal")),
             inAppData(QStringLiteral("stats_cache.json")), inAppData(QStringLiteral("track_record.json")),
             inAppData(QStringLiteral(".vlx-flat-path-migrated")), support() + QStringLiteral("/audit_log.json"),
             documents() + QStringLiteral("/track_record.json"), documents() + QStringLiteral("/velmora.sqlite"),
             dir.filePath(QStringLiteral("com.example/brenvale/velmora.sqlite"))}) {
        EXPECT_FALSE(present(gone)) << gone.toStdString();
    }
    // Not named by the reset: another feature's state, the models, backups
    // kept in the folder, the caches, a name that only looks like the
    // database's, the user's own files.
    for (const QString& kept : QStringList{
             inAppData(QStringLiteral("velmora.bak")), inAppData(QStringLiteral("explorer_views.json")),
             inAppData(QStringLiteral("cache/thumbs/77d1e0.jpg")),
             inAppData(QStringLiteral("subtitle-sync-verdicts/subtitle_audio_sync_cache_v1__5be1.json")),
             inAppData(QStringLiteral("ai/whisper/model.bin")),
             inAppData(QStringLiteral("backup/vlx_backup_1/library_export.json")),
             support() + QStringLiteral("/window_state.json"), documents() + QStringLiteral("/Holiday 2019.mkv")}) {
        EXPECT_TRUE(present(kept)) << kept.toStdString();
    }
    EXPECT_EQ(readFile(inAppData(QStringLiteral("explorer_views.json"))), "library data explorer_views.json");

    // The secure store is emptied through the store, then its file goes.
    EXPECT_FALSE(present(secrets->storeFilePath()));
    EXPECT_TRUE(secrets->readAllSecrets().value().isEmpty());
    openStores();
    EXPECT_TRUE(settings->keys().isEmpty());
    EXPECT_TRUE(secrets->readAllSecrets().value().isEmpty());

    EXPECT_TRUE(log.contains(QStringLiteral("FactoryResetService: sweeping %1 (factory)").arg(appData())));
    EXPECT_TRUE(log.contains(QStringLiteral("FactoryResetService: database at %1 \u2014 removed")
                                 .arg(inAppData(QStringLiteral("velmora.sqlite")))));
    // No database was ever kept in the support folder: no line for it.
    EXPECT_FALSE(log.contains(support() + QStringLiteral("/velmora.sqlite")));
    EXPECT_TRUE(waits.empty());
}

TEST_F(FactoryResetServiceTest, ALockedKeyringLeavesTheSecretsForTheNextStartAndTheRestIsStillSwept) {
    fillAppData();
    openStores(true);
    vlx::test::LogCapture log;

    EXPECT_TRUE(service().resetAppData(FactoryResetReason::factory));

    EXPECT_TRUE(
        log.contains(QStringLiteral("FactoryResetService: could not list secure storage \u2014 the keyring is "
                                    "locked; deleting the known keys only")));
    EXPECT_FALSE(present(inAppData(QStringLiteral("velmora.sqlite"))));
    EXPECT_TRUE(settings->keys().isEmpty());

    // The keyring is open again at the next start, which clears the store.
    openStores();
    EXPECT_EQ(secrets->readSecret(QStringLiteral("app_pin_hash")).value(), QStringLiteral("v2$hash"));
    EXPECT_TRUE(service().finishPendingReset());
    EXPECT_TRUE(secrets->readAllSecrets().value().isEmpty());
}

// The store as the running program has it, under a master key from the
// keyring or, without a keyring service, from the key file in the
// configuration folder: the reset destroys the key with the store, and the
// next secret starts a new store under a new key.
TEST_F(FactoryResetServiceTest, TheStoresMasterKeyGoesWithTheStoreInTheKeyringOrItsFile) {
    const struct {
        const char* where;
        vlx::platform::KeyringStatus keyring;
    } cases[] = {{"key file", vlx::platform::KeyringStatus::Unavailable},
                 {"keyring", vlx::platform::KeyringStatus::Ok}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const QString config = dir.filePath(QStringLiteral("config-%1").arg(QString::fromLatin1(c.where)));
        ASSERT_TRUE(QDir().mkpath(config));
        const QString keyFile = QDir(config).filePath(QStringLiteral("vlx_master.key"));
        vlx::test::FakeKeyring keyring;
        keyring.setStatus(c.keyring);
        const auto protection = std::make_shared<vlx::platform::UserDataProtection>(
            keyring, keyFile, QDir(support()).filePath(QStringLiteral("vlx_secure_store.dat.keysource")));
        secrets = std::make_shared<vlx::VlxSecureStorage>(support(), vlx::userProtectionTransforms(protection));
        ASSERT_TRUE(secrets->writeSecret(QStringLiteral("tmdb_api_key"), QStringLiteral("k-123")));
        const QByteArray key = c.keyring == vlx::platform::KeyringStatus::Ok
                                   ? keyring.entries().value(vlx::platform::UserDataProtection::keyringEntryName())
                                   : readFile(keyFile);
        ASSERT_EQ(key.size(), vlx::platform::kMasterKeySize);

        EXPECT_TRUE(service().resetAppData(FactoryResetReason::factory));

        EXPECT_FALSE(present(secrets->storeFilePath()));
        EXPECT_FALSE(present(keyFile));
        EXPECT_FALSE(present(QDir(support()).filePath(QStringLiteral("vlx_secure_store.dat.keysource"))));
        EXPECT_TRUE(keyring.entries().isEmpty());
        ASSERT_TRUE(secrets->writeSecret(QStringLiteral("tmdb_api_key"), QStringLiteral("k-456")));
        const QByteArray next = c.keyring == vlx::platform::KeyringStatus::Ok
                                    ? keyring.entries().value(vlx::platform::UserDataProtection::keyringEntryName())
                                    : readFile(keyFile);
        EXPECT_EQ(next.size(), vlx::platform::kMasterKeySize);
        EXPECT_NE(next, key);
        ASSERT_TRUE(secrets->deleteStoreAndMasterKey());
    }
}

TEST_F(FactoryResetServiceTest, TheMarkerHoldsTheStartTimeInUtcAndTheReasonAndStaysAfterTheSweep) {
    for (const FactoryResetReason reason : {FactoryResetReason::factory, FactoryResetReason::wrongAttempts}) {
        EXPECT_TRUE(service().resetAppData(reason));
        const QString expected = clock.now().toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) +
                                 QStringLiteral("Z\nkind: ") + vlx::factoryResetReasonName(reason) + u'\n';
        EXPECT_EQ(QString::fromUtf8(readFile(marker())), expected);
    }
}

TEST_F(FactoryResetServiceTest, TheEraseAfterWrongAttemptsEmptiesBothFoldersButTheKeptEntries) {
    fillAppData();
    writeFile(support(), QStringLiteral("settings-error_journal.json"), "{}");
    writeFile(support(), QStringLiteral("vlx_secure_store.dat.unreadable-2026"), "old secrets");
    writeFile(support(), QStringLiteral("vlx_secure_store.dat.keysource"), "keyring");
    writeFile(appData(), QStringLiteral("cache/poster_art/a.jpg"), "poster");

    EXPECT_TRUE(service().resetAppData(FactoryResetReason::wrongAttempts));

    EXPECT_EQ(namesIn(appData()),
              (QStringList{QStringLiteral("Velmora"), QStringLiteral("ai"), QStringLiteral("factory_reset.pending"),
                           QStringLiteral("velmora.lock")}));
    EXPECT_TRUE(present(inAppData(QStringLiteral("ai/whisper/model.bin"))));
    EXPECT_EQ(
        namesIn(support()),
        (QStringList{QStringLiteral("settings-error_journal.json"), QStringLiteral("settings.json"),
                     QStringLiteral("settings.json.lock"), QStringLiteral("vlx_secure_store.dat.keysource"),
                     QStringLiteral("vlx_secure_store.dat.lock")}));
    EXPECT_TRUE(present(documents() + QStringLiteral("/Holiday 2019.mkv")));
    EXPECT_FALSE(present(documents() + QStringLiteral("/track_record.json")));
}

TEST_F(FactoryResetServiceTest, LinksAreRemovedAsLinksAndWhatTheyPointAtSurvives) {
    const QString victim = writeFile(outside(), QStringLiteral("victim.mkv"), "someone's film");
    const QString notes = writeFile(outside(), QStringLiteral("notes.txt"), "someone's notes");
    const QString shared = writeFile(outside(), QStringLiteral("shared.bin"), "someone's data");
    writeFile(outside(), QStringLiteral("folder/inside.txt"), "someone's folder");
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(),
                        QFile::encodeName(inAppData(QStringLiteral("velmora.sqlite-wal"))).constData()),
              0);
    ASSERT_EQ(::symlink(QFile::encodeName(notes).constData(),
                        QFile::encodeName(inAppData(QStringLiteral("velmora.sqlite.bak"))).constData()),
              0);
    ASSERT_EQ(::symlink(QFile::encodeName(notes).constData(),
                        QFile::encodeName(inAppData(QStringLiteral("stats_cache.json"))).constData()),
              0);
    ASSERT_EQ(::symlink(QFile::encodeName(outside() + QStringLiteral("/folder")).constData(),
                        QFile::encodeName(inAppData(QStringLiteral("cache"))).constData()),
              0);
    // A second name of someone else's file inside the folder.
    ASSERT_EQ(::link(QFile::encodeName(shared).constData(),
                     QFile::encodeName(inAppData(QStringLiteral("velmora.sqlite"))).constData()),
              0);
    vlx::test::LogCapture log;

    EXPECT_TRUE(service().resetAppData(FactoryResetReason::wrongAttempts));

    for (const QString& name :
         {QStringLiteral("velmora.sqlite"), QStringLiteral("velmora.sqlite-wal"), QStringLiteral("velmora.sqlite.bak"),
          QStringLiteral("stats_cache.json"), QStringLiteral("cache")}) {
        EXPECT_FALSE(present(inAppData(name))) << name.toStdString();
    }
    EXPECT_EQ(readFile(victim), "someone's film");
    EXPECT_EQ(readFile(notes), "someone's notes");
    EXPECT_EQ(readFile(shared), "someone's data");
    EXPECT_EQ(readFile(outside() + QStringLiteral("/folder/inside.txt")), "someone's folder");
    EXPECT_TRUE(log.contains(QStringLiteral("FactoryResetService: overwrite failed for %1 \u2014 it has other names")
                                 .arg(inAppData(QStringLiteral("velmora.sqlite")))));
}

TEST_F(FactoryResetServiceTest, OverwritingCoversTheFileInPlaceWithRandomBytes) {
    const QByteArray original(200000, 'p');  // more than three chunks
    const QString file = writeFile(appData(), QStringLiteral("velmora.sqlite.pre-encryption.bak"), original);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);

    ASSERT_TRUE(vlx::overwriteWithRandom(file).has_value());

    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    const QByteArray now = readFile(file);
    ASSERT_EQ(now.size(), original.size());
    EXPECT_LT(now.count('p'), 2000);  // about 1 in 256 by chance, never the old content
    EXPECT_LT(now.count('\0'), 2000);

    const QString empty = writeFile(appData(), QStringLiteral("velmora.sqlite-journal"), {});
    EXPECT_TRUE(vlx::overwriteWithRandom(empty).has_value());
    EXPECT_EQ(QFileInfo(empty).size(), 0);
}

TEST_F(FactoryResetServiceTest, ALockedDatabaseFileIsTriedTenTimesLoggedAndRemovedByTheNextStart) {
    fillAppData();
    const QString database = inAppData(QStringLiteral("velmora.sqlite"));
    vlx::test::LogCapture log;
    {
        vlx::test::RefusingUnlinkCalls calls;
        calls.refused.insert(QFile::encodeName(database));
        const vlx::ScopedFileSystemCalls installed(calls);
        EXPECT_TRUE(service().resetAppData(FactoryResetReason::factory));
    }
    EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>(9, 200ms));
    EXPECT_TRUE(present(database));
    EXPECT_TRUE(log.contains(QStringLiteral("FactoryResetService: could not delete %1 \u2014 Device or resource busy "
                                            "(left for the next launch)")
                                 .arg(database)));
    EXPECT_TRUE(log.contains(QStringLiteral("FactoryResetService: database at %1 \u2014 STILL THERE").arg(database)));
    EXPECT_FALSE(present(inAppData(QStringLiteral("velmora.sqlite-wal"))));
    EXPECT_TRUE(present(marker()));

    // The next launch: new store objects over the same files.
    openStores();
    EXPECT_TRUE(service().finishPendingReset());
    EXPECT_FALSE(present(database));
    EXPECT_FALSE(present(marker()));
    EXPECT_TRUE(log.contains(QStringLiteral("FactoryResetService: reset complete; app data is empty")));
}

TEST_F(FactoryResetServiceTest, AnEntryTheEraseCannotRemoveIsNamedAndErasedByTheNextStart) {
    fillAppData();
    vlx::test::LogCapture log;
    {
        vlx::test::RefusingUnlinkCalls calls;
        calls.refusedNames.insert("vlx_backup_1");
        const vlx::ScopedFileSystemCalls installed(calls);
        EXPECT_TRUE(service().resetAppData(FactoryResetReason::wrongAttempts));
    }
    EXPECT_TRUE(present(inAppData(QStringLiteral("backup/vlx_backup_1"))));
    EXPECT_FALSE(present(inAppData(QStringLiteral("explorer_views.json"))));
    EXPECT_TRUE(log.contains(
        QStringLiteral("FactoryResetService: could not erase %1").arg(inAppData(QStringLiteral("backup")))));
    EXPECT_TRUE(log.contains(
        QStringLiteral("FactoryResetService: erased %1, left for the next launch: [backup]").arg(appData())));

    openStores();
    EXPECT_TRUE(service().finishPendingReset());
    EXPECT_FALSE(present(inAppData(QStringLiteral("backup"))));
    EXPECT_TRUE(log.contains(QStringLiteral("FactoryResetService: erased %1").arg(appData())));
}

struct PendingMarkerCase {
    const char* name;
    QByteArray content;
    bool fullErase;
};

class PendingMarkerTest : public FactoryResetServiceTest, public ::testing::WithParamInterface<PendingMarkerCase> {};

TEST_P(PendingMarkerTest, TheNextStartFinishesTheResetItsMarkerNames) {
    fillAppData();
    writeFile(appData(), QStringLiteral("factory_reset.pending"), GetParam().content);
    vlx::test::LogCapture log;

    EXPECT_TRUE(service().finishPendingReset());

    EXPECT_FALSE(present(marker()));
    EXPECT_FALSE(present(inAppData(QStringLiteral("velmora.sqlite"))));
    EXPECT_NE(present(inAppData(QStringLiteral("explorer_views.json"))), GetParam().fullErase);
    const QString reason = GetParam().fullErase ? QStringLiteral("wrongAttempts") : QStringLiteral("factory");
    EXPECT_TRUE(log.contains(
        QStringLiteral("FactoryResetService: finishing the reset the last run started (marker from %1, %2)")
            .arg(QString::fromUtf8(GetParam().content).trimmed(), reason)));
    // Only the erase leaves a notice for first-run setup, and the settings
    // hold nothing else.
    if (GetParam().fullErase) {
        EXPECT_EQ(settings->keys(), QStringList{QString(vlx::kErasedAfterWrongAttemptsKey)});
        EXPECT_EQ(settings->getString(QString(vlx::kErasedAfterWrongAttemptsKey)),
                  clock.now().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")));
    } else {
        EXPECT_TRUE(settings->keys().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Markers, PendingMarkerTest,
    ::testing::Values(PendingMarkerCase{"wrongAttempts", "2026-03-14T08:26:53Z\nkind: wrongAttempts\n", true},
                      PendingMarkerCase{"factory", "2026-03-14T08:26:53Z\nkind: factory\n", false},
                      PendingMarkerCase{"noKindLine", "2026-03-14T08:26:53Z\n", false},
                      PendingMarkerCase{"unknownKind", "2026-03-14T08:26:53Z\nkind: everything\n", false},
                      PendingMarkerCase{"kindNotAlone", "2026-03-14T08:26:53Z\nkind: wrongAttempts now\n", false}),
    [](const ::testing::TestParamInfo<PendingMarkerCase>& info) { return std::string(info.param.name); });

TEST_F(FactoryResetServiceTest, WithoutAMarkerTheStartChangesNothing) {
    fillAppData();
    const QStringList before = namesIn(appData());

    EXPECT_FALSE(service().finishPendingReset());

    EXPECT_EQ(namesIn(appData()), before);
    EXPECT_EQ(settings->getBool(QStringLiteral("onboarding_completed")), true);
    EXPECT_EQ(secrets->readSecret(QStringLiteral("app_pin_hash")).value(), QStringLiteral("v2$hash"));
}

}  // namespace
