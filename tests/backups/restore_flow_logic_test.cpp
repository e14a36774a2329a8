#include "app/backups/library/backup_payload.h"
#include "app/backups/restore/library_restore_job.h"
#include "app/backups/restore/restore_location.h"
#include "app/backups/restore/restore_texts.h"
#include "app/db/tables/conventions.h"
#include "tests/backups/payload_of_document.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using Json = nlohmann::ordered_json;

const QString kFlowBackupKey = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");
const QString kFlowForeignKey = QStringLiteral("HxwdGhsYGRYXFBUSExAREA4PDA0KCwgJBgcEBQIDAAE=");

const QDateTime kFlowBackupTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);

Json flowDocument(int episodes) {
    Json list = Json::array();
    for (int i = 0; i < episodes; ++i) list.push_back(Json{{"filePath", "/media/TV/e" + std::to_string(i) + ".mkv"}});
    return Json{{"schema", "vlx-library-export"},
                {"version", 5},
                {"exportedAt", isoDateTimeText(kFlowBackupTime).toStdString()},
                {"libraryRoots", Json::array({Json{{"id", 1}, {"path", "/media/TV"}, {"type", "TV"}}})},
                {"libraryEpisodes", list},
                {"libraryMovies", Json::array()}};
}

void writeFlowBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void writeFlowBackup(const QString& folder, int episodes, const std::optional<QString>& key = {}) {
    const auto payload = vlx::test::encodeBackupPayload(flowDocument(episodes), key);
    ASSERT_TRUE(payload);
    writeFlowBytes(
        QDir(folder).filePath(key ? QStringLiteral("library_export.vlx.enc") : QStringLiteral("library_export.json")),
        payload->bytes);
}

TEST(RestoreLocation, AParentFolderGivesItsNewestBackupThatHoldsAnExport) {
    QTemporaryDir dir;
    const QString parent = dir.path();
    writeFlowBackup(QDir(parent).filePath(QStringLiteral("vlx_backup_2026-12-01_10-00-00")), 1);
    writeFlowBackup(QDir(parent).filePath(QStringLiteral("vlx_backup_2026-12-02_10-00-00")), 2, kFlowBackupKey);
    // Newer by name, but nothing to restore in it.
    QDir().mkpath(QDir(parent).filePath(QStringLiteral("vlx_backup_2026-12-03_10-00-00")));
    // Not a backup folder by name, so never chosen from the parent.
    writeFlowBackup(QDir(parent).filePath(QStringLiteral("Before restore/vlx_backup_2026-12-09_10-00-00")), 3);

    const auto fromParent = resolveRestoreLocation(QStringLiteral("  %1  ").arg(parent));
    ASSERT_TRUE(fromParent) << fromParent.error().message.toStdString();
    EXPECT_TRUE(fromParent->path.endsWith(QStringLiteral("vlx_backup_2026-12-02_10-00-00/library_export.vlx.enc")));
    EXPECT_TRUE(fromParent->encrypted);
    EXPECT_EQ(fromParent->chosenFolder, parent);

    const auto fromSafety = resolveRestoreLocation(QDir(parent).filePath(QStringLiteral("Before restore")));
    ASSERT_TRUE(fromSafety);
    EXPECT_TRUE(fromSafety->path.contains(QStringLiteral("2026-12-09")));

    const auto oneBackup =
        resolveRestoreLocation(QDir(parent).filePath(QStringLiteral("vlx_backup_2026-12-01_10-00-00")));
    ASSERT_TRUE(oneBackup);
    EXPECT_FALSE(oneBackup->encrypted);
    EXPECT_TRUE(oneBackup->chosenFolder.isEmpty());
}

TEST(RestoreLocation, UnusableOrEmptyPlacesAreRefusedWithTheirSentence) {
    QTemporaryDir dir;
    const QString empty = QDir(dir.path()).filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    const struct {
        QString picked;
        QString sentence;
    } cases[] = {
        {QStringLiteral("   "), QStringLiteral("That location cannot be used for a restore.")},
        {dir.path() + QStringLiteral("/a/../b"), QStringLiteral("That location cannot be used for a restore.")},
        {QDir(dir.path()).filePath(QStringLiteral("gone")), QStringLiteral("That file or folder no longer exists.")},
        {empty, QStringLiteral("No backup was found in that folder. Choose the folder your backups are saved to, one "
                               "of the vlx_backup_… folders inside it, or a backup file.")},
    };
    for (const auto& c : cases) {
        const auto resolved = resolveRestoreLocation(c.picked);
        ASSERT_FALSE(resolved) << c.picked.toStdString();
        EXPECT_EQ(resolved.error().message, c.sentence) << c.picked.toStdString();
    }
}

TEST(OpenBackupFile, EncryptedFilesNeedTheirKeyAndTellAWrongOneApart) {
    QTemporaryDir dir;
    writeFlowBackup(dir.path(), 4, kFlowBackupKey);
    const auto location = resolveRestoreLocation(dir.path());
    ASSERT_TRUE(location);

    for (const std::optional<QString>& blank : {std::optional<QString>(), std::optional(QStringLiteral("  "))}) {
        const auto refused = openBackupFile(*location, blank);
        ASSERT_FALSE(refused);
        EXPECT_TRUE(refused.error().needsKey);
        EXPECT_EQ(refused.error().message,
                  QStringLiteral("This backup is encrypted. Enter your backup recovery key to open it."));
    }
    const auto wrong = openBackupFile(*location, kFlowForeignKey);
    ASSERT_FALSE(wrong);
    EXPECT_TRUE(wrong.error().needsKey);
    EXPECT_EQ(wrong.error().problem, BackupOpenProblem::WrongKey);

    const auto opened = openBackupFile(*location, QStringLiteral(" %1\n").arg(kFlowBackupKey));
    ASSERT_TRUE(opened) << opened.error().message.toStdString();
    EXPECT_EQ(countsOf(*opened).episodes, 4);
    EXPECT_EQ(countsOf(*opened).exportedAt, kFlowBackupTime);
}

TEST(OpenBackupFile, AFileOverOneGibibyteIsRefusedBeforeItIsRead) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("huge.json.gz"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kLargestBackupFile + 1));  // sparse: no disk used
    }
    const auto refused = openBackupFile({path, false, {}}, std::nullopt);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, QStringLiteral("That file is too large to be a Velmora backup."));
    EXPECT_FALSE(refused.error().needsKey);
}

TEST(RestoreTexts, TheConfirmationNamesTheNewestFolderOnlyWhenOneWasSearched) {
    const OpenedBackupCounts counts{12, 3, 2, QDateTime(QDate(2026, 3, 4), QTime(5, 6))};
    const BackupLocation searched{QStringLiteral("/b/vlx_backup_x/library_export.json"), false, QStringLiteral("/b")};
    EXPECT_EQ(restoreConfirmationText(counts, searched),
              QStringLiteral("This backup holds 12 episodes and 3 movies in 2 library folders, made 2026-03-04.\n\n"
                             "It is the newest backup in the folder you chose: vlx_backup_x.\n\n"
                             "Everything in your library now is replaced with it. A copy of your library as it is "
                             "now is saved first, so you can go back. Your media files on disk are not touched."));
    OpenedBackupCounts undated = counts;
    undated.exportedAt.reset();
    const QString direct = restoreConfirmationText(undated, {searched.path, false, {}});
    EXPECT_TRUE(direct.startsWith(QStringLiteral("This backup holds 12 episodes and 3 movies in 2 library folders.")));
    EXPECT_FALSE(direct.contains(QStringLiteral("newest")));
}

TEST(RestoreJob, AFailedSafetyBackupLeavesTheLibraryUntouchedAndOnlyTheOwnFolderIsMade) {
    QTemporaryDir dir;
    writeFlowBackup(dir.path(), 1);
    const auto location = resolveRestoreLocation(dir.path());
    ASSERT_TRUE(location);
    const auto document = openBackupFile(*location, std::nullopt);
    ASSERT_TRUE(document);

    QString safetyParent;
    bool replaced = false;
    QStringList made;
    RestoreJobSteps steps;
    steps.makeOwnBackupFolder = [&](const QString& folder) -> Result<void> {
        made << folder;
        return {};
    };
    steps.makeSafetyBackup = [&](const QString& parent) -> Result<QString> {
        safetyParent = parent;
        return tl::make_unexpected(QStringLiteral("disk full"));
    };
    steps.replaceLibrary = [&](const LibraryExportDocument&) -> Result<RestoreSummary> {
        replaced = true;
        return RestoreSummary{};
    };
    const auto failed = runRestoreJob(steps, *document, location->path, QString(), QStringLiteral("/data/Velmora"));
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().contains(QStringLiteral("disk full")));
    EXPECT_FALSE(replaced);
    EXPECT_EQ(safetyParent, QStringLiteral("/data/Velmora/backup/Before restore"));
    EXPECT_EQ(made, QStringList{QStringLiteral("/data/Velmora/backup")});

    // A folder the user chose may be an unplugged drive's mount point: never made.
    made.clear();
    EXPECT_FALSE(runRestoreJob(steps, *document, location->path, QStringLiteral("/mnt/b"), QStringLiteral("/data")));
    EXPECT_TRUE(made.isEmpty());
    EXPECT_EQ(safetyParent, QStringLiteral("/mnt/b/Before restore"));
    EXPECT_EQ(safetyBackupParent(QStringLiteral(" /mnt/b "), QStringLiteral("/data")),
              QStringLiteral("/mnt/b/Before restore"));
}

// Only a committed restore has rows to probe: the drain starts after what
// follows it, and a rolled-back one starts nothing.
TEST(RestoreJob, OnlyACommittedRestoreStartsTheProbeBacklogDrain) {
    QTemporaryDir dir;
    writeFlowBackup(dir.path(), 1);
    const auto location = resolveRestoreLocation(dir.path());
    ASSERT_TRUE(location);
    const auto document = openBackupFile(*location, std::nullopt);
    ASSERT_TRUE(document);

    QStringList order;
    bool rollBack = true;
    RestoreJobSteps steps;
    steps.makeSafetyBackup = [](const QString& parent) -> Result<QString> { return parent + QStringLiteral("/b"); };
    steps.replaceLibrary = [&](const LibraryExportDocument&) -> Result<RestoreSummary> {
        if (rollBack) return tl::make_unexpected(QStringLiteral("constraint failed"));
        return RestoreSummary{};
    };
    steps.afterRestore = [&](const QString&, const QString&) { order << QStringLiteral("after"); };
    steps.startProbeBacklogDrain = [&] { order << QStringLiteral("drain"); };

    EXPECT_FALSE(runRestoreJob(steps, *document, location->path, QStringLiteral("/mnt/b"), QStringLiteral("/data")));
    EXPECT_TRUE(order.isEmpty());
    rollBack = false;
    EXPECT_TRUE(runRestoreJob(steps, *document, location->path, QStringLiteral("/mnt/b"), QStringLiteral("/data")));
    EXPECT_EQ(order, (QStringList{QStringLiteral("after"), QStringLiteral("drain")}));
}

}  // namespace
}  // namespace vlx
