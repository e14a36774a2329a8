#include "app/backups/library/backup_creation.h"
#include "app/backups/library/backup_drive_check.h"
#include "app/backups/library/backup_folder_listing.h"
#include "app/backups/library/backup_folder_names.h"
#include "app/backups/library/backup_pruning.h"
#include "app/backups/library/backup_signature.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/secure_store_key_store.h"
#include "app/platform/file_ops/file_system_calls.h"
#include "tests/backups/generated_library.h"
#include "tests/backups/plain_secure_store.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>

namespace vlx {
namespace {

using Json = nlohmann::ordered_json;

int modeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return static_cast<int>(info.st_mode & 07777);
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

// A folder as a backup leaves it: its export and a manifest naming the trigger and date.
QString makeBackupFolder(const QDir& parent, const QString& name, const char* trigger, const QString& createdAt) {
    const QString folder = parent.filePath(name);
    EXPECT_TRUE(QDir().mkpath(folder));
    writeText(QDir(folder).filePath(QStringLiteral("library_export.json")), "gzip");
    const Json manifest{{"createdAt", createdAt.toStdString()}, {"trigger", trigger}};
    writeText(QDir(folder).filePath(QStringLiteral("backup_manifest.json")),
              QByteArray::fromStdString(manifest.dump()));
    return folder;
}

// Sets a folder's modification time, as anyone who may write to it can.
void setModified(const QString& folder, const QDateTime& at) {
    const struct timespec times[2] = {{at.toSecsSinceEpoch(), 0}, {at.toSecsSinceEpoch(), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, AT_SYMLINK_NOFOLLOW), 0)
        << std::strerror(errno);
}

class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }

private:
    mode_t previous_;
};

class BackupFolders : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        database = test::openTestDatabase(dir.filePath(QStringLiteral("app")));
        auto filled = database->run([](DbSession& session) { return test::fillGeneratedLibrary(session, 5); });
        ASSERT_TRUE(filled) << filled.error().message.toStdString();
        parent = dir.filePath(QStringLiteral("backups"));
    }
    void TearDown() override { (void)closeLibraryDatabase(database); }

    BackupServices services() { return BackupServices{*database, settings, keys, clock}; }

    QString backUp(BackupTrigger trigger = BackupTrigger::Manual) {
        auto made = createBackup(services(), parent, trigger);
        EXPECT_TRUE(made) << made.error().toStdString();
        return made.value_or(QString());
    }

    void run(const QByteArray& sql) {
        auto done = database->run([&](DbSession& session) { return session.execute(sql); });
        ASSERT_TRUE(done) << done.error().message.toStdString();
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    SecureStoreDatabaseKeys keys{test::plainSecureStoreIn(dir.filePath(QStringLiteral("store")))};
    test::ManualClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 5, 33, 120))};
    QString parent;
};

TEST_F(BackupFolders, BackupsOfOneSecondGetTheirOwnPrivateFoldersAndTheSecondComparesWithTheFirst) {
    const ScopedUmask umask(022);
    const QString first = backUp();
    run("DELETE FROM library_episodes WHERE episode = 1");
    run("INSERT INTO library_movies (file_path, file_name, extension, title) VALUES ('/media/Films/D.mkv', 'D.mkv', "
        "'.mkv', 'D')");
    clock.advance(std::chrono::milliseconds(300));
    const QString second = backUp(BackupTrigger::Scheduled);

    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("vlx_backup_2026-03-14T09-05-33"));
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("vlx_backup_2026-03-14T09-05-33_2"));
    EXPECT_EQ(modeOf(parent), 0700);
    for (const QString& folder : {first, second}) {
        EXPECT_EQ(entriesOf(folder),
                  (QStringList{QStringLiteral("backup_manifest.json"), QStringLiteral("library_export.json")}));
        EXPECT_EQ(modeOf(folder), 0700);
        EXPECT_EQ(modeOf(QDir(folder).filePath(QStringLiteral("library_export.json"))), 0600);
        EXPECT_EQ(modeOf(QDir(folder).filePath(QStringLiteral("backup_manifest.json"))), 0600);
    }

    const auto firstManifest = readBackupManifest(first);
    ASSERT_TRUE(firstManifest);
    EXPECT_EQ((*firstManifest)["createdAt"], "2026-03-14T09:05:33.120");
    EXPECT_EQ((*firstManifest)["trigger"], "manual");
    EXPECT_EQ((*firstManifest)["totals"], (Json{{"episodes", 5}, {"movies", 2}, {"series", 1}}));
    EXPECT_FALSE(firstManifest->contains("diff"));
    EXPECT_FALSE(firstManifest->contains("previousBackupPath"));

    const auto manifest = readBackupManifest(second);
    ASSERT_TRUE(manifest);
    std::vector<std::string> keyOrder;
    for (const auto& [key, value] : manifest->items()) keyOrder.push_back(key);
    EXPECT_EQ(keyOrder, (std::vector<std::string>{"createdAt", "backupVersion", "trigger", "totals", "compression",
                                                  "encrypted", "exportFile", "diff", "previousBackupPath", "signature"}));
    EXPECT_EQ((*manifest)["trigger"], "scheduled");
    EXPECT_EQ((*manifest)["encrypted"], false);
    EXPECT_EQ((*manifest)["exportFile"], "library_export.json");
    EXPECT_EQ((*manifest)["previousBackupPath"], first.toStdString());
    EXPECT_EQ((*manifest)["diff"], (Json{{"episodesAdded", 0},
                                         {"episodesRemoved", 1},
                                         {"moviesAdded", 1},
                                         {"moviesRemoved", 0},
                                         {"seriesAdded", 0},
                                         {"seriesRemoved", 0},
                                         {"totalEpisodes", 4},
                                         {"totalMovies", 3},
                                         {"totalSeries", 1}}));
    const Json& compression = (*manifest)["compression"];
    const double original = compression["originalBytes"].get<double>();
    const double compressed = compression["compressedBytes"].get<double>();
    EXPECT_EQ(compression["ratio"], QString::number(100.0 - 100.0 * compressed / original, 'f', 1).toStdString() + "%");
    EXPECT_TRUE(readBackupBeforeLockDone(settings));
}

TEST_F(BackupFolders, TheTotalsCountEveryEpisodeOfAMultiEpisodeFile) {
    run("INSERT INTO library_episodes (file_path, file_name, extension, season, episode) VALUES "
        "('/media/TV/Harbour Lights/Harbour.Lights.S02E01E02.mkv', 'Harbour.Lights.S02E01E02.mkv', '.mkv', 2, 1)");
    const auto manifest = readBackupManifest(backUp());
    ASSERT_TRUE(manifest);
    EXPECT_EQ((*manifest)["totals"]["episodes"], 7);
}

TEST_F(BackupFolders, APlainPreviousBackupIsComparedWithAnEncryptedOneButNotTheOtherWayRound) {
    backUp();
    settings.setBool(QLatin1String(kBackupAutoEncryptKey), true);
    clock.advance(std::chrono::seconds(1));
    const QString encrypted = backUp();
    const auto sealed = readBackupManifest(encrypted);
    ASSERT_TRUE(sealed);
    EXPECT_EQ(entriesOf(encrypted),
              (QStringList{QStringLiteral("backup_manifest.json"), QStringLiteral("library_export.vlx.enc")}));
    EXPECT_EQ((*sealed)["encrypted"], true);
    EXPECT_TRUE(sealed->contains("diff"));

    settings.setBool(QLatin1String(kBackupAutoEncryptKey), false);
    clock.advance(std::chrono::seconds(1));
    const auto plain = readBackupManifest(backUp());
    ASSERT_TRUE(plain);
    EXPECT_EQ((*plain)["previousBackupPath"], encrypted.toStdString());
    EXPECT_FALSE(plain->contains("diff"));
}

// Fails the rename that gives the manifest its name, after another writer
// has put a file of its own in the new backup folder.
class FailingManifestRename final : public FileSystemCalls {
public:
    int renameNoReplace(const QByteArray& from, const QByteArray& to) override {
        if (!to.endsWith("backup_manifest.json")) return FileSystemCalls::renameNoReplace(from, to);
        if (!intruder.isEmpty()) {
            const QString folder = QFileInfo(QFile::decodeName(to)).absolutePath();
            QFile other(QDir(folder).filePath(intruder));
            if (other.open(QIODevice::WriteOnly)) other.write("theirs");
        }
        return ENOSPC;
    }
    int link(const QByteArray& from, const QByteArray& to) override { return FileSystemCalls::link(from, to); }
    int unlink(const QByteArray& path) override { return FileSystemCalls::unlink(path); }
    int replacingRename(const QByteArray& from, const QByteArray& to) override {
        return FileSystemCalls::replacingRename(from, to);
    }
    int lstat(const QByteArray& path, struct stat& info) override { return FileSystemCalls::lstat(path, info); }
    int syncFolder(const QByteArray& folder) override { return FileSystemCalls::syncFolder(folder); }

    QString intruder;
};

TEST_F(BackupFolders, AFailedBackupRemovesOnlyWhatItWrote) {
    const QString earlier = backUp();
    clock.advance(std::chrono::seconds(2));
    FailingManifestRename calls;
    const ScopedFileSystemCalls installed(calls);

    auto alone = createBackup(services(), parent);
    ASSERT_FALSE(alone);
    EXPECT_NE(alone.error().indexOf(QLatin1String("backup_manifest.json")), -1) << alone.error().toStdString();
    EXPECT_EQ(entriesOf(parent), QStringList{QFileInfo(earlier).fileName()});

    calls.intruder = QStringLiteral("their_notes.txt");
    auto shared = createBackup(services(), parent);
    ASSERT_FALSE(shared);
    const QString leftFolder = QDir(parent).filePath(QStringLiteral("vlx_backup_2026-03-14T09-05-35"));
    EXPECT_EQ(entriesOf(leftFolder), QStringList{calls.intruder});
    EXPECT_EQ(entriesOf(earlier),
              (QStringList{QStringLiteral("backup_manifest.json"), QStringLiteral("library_export.json")}));
}

TEST_F(BackupFolders, AFolderOnADriveThatIsNotMountedIsNotWritten) {
    const QString mountPoint = dir.filePath(QStringLiteral("drive"));
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    const QByteArray native = QFile::encodeName(mountPoint);
    if (::mount("tmpfs", native.constData(), "tmpfs", 0, "size=4m") != 0) {
        GTEST_SKIP() << "a tmpfs cannot be mounted here (" << std::strerror(errno) << "), so no drive can go away";
    }
    parent = QDir(mountPoint).filePath(QStringLiteral("velmora"));
    rememberBackupFolderFileSystem(settings, parent);
    EXPECT_TRUE(checkBackupFolderReachable(settings, parent));
    ASSERT_EQ(::umount2(native.constData(), MNT_DETACH), 0) << std::strerror(errno);

    auto made = createBackup(services(), parent);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error(), backupFolderUnreachableMessage(parent));
    EXPECT_TRUE(entriesOf(mountPoint).isEmpty());
    EXPECT_FALSE(readBackupBeforeLockDone(settings));
}

TEST(BackupFolderNames, SortByTheTimeTheyNameThenByTheirNumber) {
    QStringList names{
        QStringLiteral("vlx_backup_2026-03-14T09-05-33_9"), QStringLiteral("vlx_backup_old"),
        QStringLiteral("vlx_backup_2026-03-14T09-05-33"),   QStringLiteral("vlx_backup_2026-03-14T09-05-33_10"),
        QStringLiteral("vlx_backup_2026-03-15T00-00-00"),   QStringLiteral("vlx_backup_2025-12-31T23-59-59_2"),
    };
    std::sort(names.begin(), names.end(), backupFolderNewerThan);
    EXPECT_EQ(names, (QStringList{
                         QStringLiteral("vlx_backup_2026-03-15T00-00-00"),
                         QStringLiteral("vlx_backup_2026-03-14T09-05-33_10"),
                         QStringLiteral("vlx_backup_2026-03-14T09-05-33_9"),
                         QStringLiteral("vlx_backup_2026-03-14T09-05-33"),
                         QStringLiteral("vlx_backup_2025-12-31T23-59-59_2"),
                         QStringLiteral("vlx_backup_old"),
                     }));
}

TEST(BackupFolderMounts, TheLongestMountPointAboveAPathIsItsOwnAndALaterMountHidesAnEarlier) {
    const QByteArray mountInfo =
        "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "40 22 8:17 / /mnt/usb rw - ext4 /dev/sdb1 rw\n"
        "41 22 0:50 / /mnt/usb\\040drive rw - tmpfs tmpfs rw\n"
        "42 40 0:51 / /mnt/usb rw - tmpfs tmpfs rw\n";
    EXPECT_EQ(mountPointIn(mountInfo, QStringLiteral("/mnt/usb/backups")), QStringLiteral("/mnt/usb"));
    EXPECT_EQ(mountPointIn(mountInfo, QStringLiteral("/mnt/usb drive/b")), QStringLiteral("/mnt/usb drive"));
    EXPECT_EQ(mountPointIn(mountInfo, QStringLiteral("/mnt/usbx")), QStringLiteral("/"));
}

TEST(BackupPruning, KeepsTheTenNewestScheduledBackupsAndEverythingElse) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir parent(dir.path());
    const auto makeBackup = [&](const QString& name, const char* trigger, const QString& createdAt) {
        return makeBackupFolder(parent, name, trigger, createdAt);
    };
    // Twelve scheduled backups whose names sort in another order than their dates.
    QStringList scheduled;
    std::vector<RecordedBackup> recorded;
    for (int hour = 1; hour <= 12; ++hour) {
        const QString createdAt = QStringLiteral("2026-03-14T%1:00:00.000").arg(hour, 2, 10, QLatin1Char('0'));
        scheduled << makeBackup(QStringLiteral("vlx_backup_2026-03-14T00-00-00_%1").arg(13 - hour), "scheduled",
                                createdAt);
        recorded.push_back({scheduled.last(), QDateTime::fromString(createdAt, Qt::ISODateWithMs)});
    }
    const QStringList manual{
        makeBackup(QStringLiteral("vlx_backup_2020-01-01T00-00-00"), "manual",
                   QStringLiteral("2020-01-01T00:00:00.000")),
        makeBackup(QStringLiteral("vlx_backup_2020-01-02T00-00-00"), "before_restore",
                   QStringLiteral("2020-01-02T00:00:00.000")),
        makeBackup(QStringLiteral("vlx_backup_2020-01-03T00-00-00"), "scheduled", QStringLiteral("not a date"))};

    EXPECT_EQ(pruneScheduledBackups(dir.path(), scheduled.last(), recorded, std::nullopt),
              (QStringList{scheduled[1], scheduled[0]}));
    for (const QString& folder : manual) EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    for (int i = 2; i < scheduled.size(); ++i) EXPECT_TRUE(QFileInfo(scheduled[i]).isDir());

    // A scheduled backup that also holds a user's file stays, and so does the user's file.
    const QString withNotes = makeBackup(QStringLiteral("vlx_backup_2019-01-01T00-00-00"), "scheduled",
                                         QStringLiteral("2019-01-01T00:00:00.000"));
    writeText(QDir(withNotes).filePath(QStringLiteral("notes.txt")), "mine");
    recorded.push_back({withNotes, QDateTime(QDate(2019, 1, 1), QTime(0, 0))});
    const test::LogCapture log;
    EXPECT_TRUE(pruneScheduledBackups(dir.path(), scheduled.last(), recorded, std::nullopt).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(QDir(withNotes).filePath(QStringLiteral("notes.txt"))));
    EXPECT_TRUE(log.contains(QStringLiteral("Backup prune: %1 holds other files; left in place").arg(withNotes)));
}

// Folders planted beside the backups, dated far ahead with manifests that
// read as scheduled backups, are neither counted nor removed, however their
// own times are set, and each is said to be left in place.
TEST(BackupPruning, TenPlantedFoldersDatedFarAheadNeverPushOutTheRealBackups) {
    struct Case {
        const char* what;
        bool recorded;              // the program's record holds the real backups
        QDateTime plantedModified;  // the time set on each planted folder
    };
    const Case cases[] = {
        {"recorded, planted folders modified far ahead", true, QDateTime(QDate(2400, 1, 1), QTime(0, 0), Qt::UTC)},
        {"no record, planted folders modified long ago", false, QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QDir parent(dir.path());
        QStringList real;
        std::vector<RecordedBackup> recorded;
        for (int day = 1; day <= 4; ++day) {
            const QDateTime made(QDate(2026, 3, day), QTime(3, 0), Qt::UTC);
            real << makeBackupFolder(parent, QStringLiteral("vlx_backup_2026-03-0%1T03-00-00").arg(day), "scheduled",
                                     made.toString(Qt::ISODateWithMs));
            setModified(real.last(), made);
            if (c.recorded) recorded.push_back({real.last(), made});
        }
        QStringList planted;
        for (int i = 1; i <= 10; ++i) {
            planted << makeBackupFolder(parent, QStringLiteral("vlx_backup_9999-12-31T23-59-59_%1").arg(i), "scheduled",
                                        QStringLiteral("9999-12-31T23:59:59.000Z"));
            setModified(planted.last(), c.plantedModified);
        }

        const test::LogCapture log;
        EXPECT_TRUE(pruneScheduledBackups(dir.path(), real.last(), recorded, std::nullopt).isEmpty());
        for (const QString& folder : real + planted) EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
        for (const QString& folder : planted) {
            EXPECT_TRUE(log.contains(QStringLiteral("Backup prune: %1 is not a backup VLX made here (neither its "
                                                    "record nor its signature names it); left in place")
                                         .arg(folder)))
                << folder.toStdString();
        }
    }
}

// Twelve real scheduled backups beside ten planted folders dated 9999: the two
// oldest real ones go and every planted folder stays, whether the record
// names the backups under a linked spelling of their folder, or there is no
// record and only the mark in their manifests says they are the program's.
TEST_F(BackupFolders, PruningKnowsItsOwnBackupsByTheRecordOrTheirMarkAndLeavesPlantedOnesAlone) {
    const struct {
        const char* what;
        bool recordThroughLink;
        bool keyAtHand;  // the signature key reaches the prune
    } cases[] = {
        {"the record under a linked spelling, no key", true, false},
        {"no record, the key", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = dir.filePath(QStringLiteral("backups-%1").arg(c.recordThroughLink));
        ASSERT_TRUE(QDir().mkpath(folder));
        parent = folder;
        QStringList real;
        std::vector<RecordedBackup> recorded;
        const QString link = dir.filePath(QStringLiteral("linked-%1").arg(c.recordThroughLink));
        ASSERT_TRUE(QFile::link(folder, link));
        for (int i = 0; i < 12; ++i) {
            clock.advance(std::chrono::hours(24));
            real << backUp(BackupTrigger::Scheduled);
            if (c.recordThroughLink) {
                recorded.push_back({QDir(link).filePath(QFileInfo(real.last()).fileName()), clock.now()});
            }
        }
        QStringList planted;
        for (int i = 1; i <= 10; ++i) {
            planted << makeBackupFolder(QDir(folder), QStringLiteral("vlx_backup_9999-12-31T23-59-59_%1").arg(i),
                                        "scheduled", QStringLiteral("9999-12-31T23:59:59.000"));
        }
        const std::optional<QByteArray> key = c.keyAtHand ? readBackupSignatureKey(keys) : std::nullopt;
        if (c.keyAtHand) {
            ASSERT_TRUE(key);
        }

        const QStringList removed = pruneScheduledBackups(folder, real.last(), recorded, key);
        EXPECT_EQ(removed, (QStringList{backupFolderKey(real[1]), backupFolderKey(real[0])}));
        for (const QString& gone : real.mid(0, 2)) EXPECT_FALSE(QFileInfo::exists(gone)) << gone.toStdString();
        for (const QString& kept : real.mid(2) + planted) EXPECT_TRUE(QFileInfo(kept).isDir()) << kept.toStdString();
    }
}

// A manifest copied into a folder of another name, or with its date changed,
// no longer carries the mark; without the key nothing carries it.
TEST_F(BackupFolders, TheMarkHoldsOnlyForTheFolderAndDateItWasMadeFor) {
    const QString made = backUp(BackupTrigger::Scheduled);
    const auto key = readBackupSignatureKey(keys);
    ASSERT_TRUE(key);
    const auto manifest = readBackupManifest(made);
    ASSERT_TRUE(manifest);
    const QString name = QFileInfo(made).fileName();
    EXPECT_TRUE(isSignedBackupManifest(*manifest, name, *key));
    EXPECT_FALSE(isSignedBackupManifest(*manifest, name + QStringLiteral("_2"), *key));
    Json redated = *manifest;
    redated["createdAt"] = "9999-12-31T23:59:59.000";
    EXPECT_FALSE(isSignedBackupManifest(redated, name, *key));
    EXPECT_FALSE(isSignedBackupManifest(*manifest, name, QByteArray(32, 'k')));
}

}  // namespace
}  // namespace vlx
