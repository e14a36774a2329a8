// Statistics snapshots and library snapshot captures: records through a real
// file, the library counts, captures with their thinning and batch order, the
// generated entry record and the snapshot export form.
#include "app/db/tables/stats_library_snapshots.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "tests/db/library_table_fixture.h"

#include <QHash>

namespace {

using namespace vlx;
using namespace vlx::test;

class SnapshotsTest : public LibraryFileTest {
protected:
    void addEpisode(const QString& path, std::optional<qint64> size, std::optional<QDateTime> modified = {}) {
        LibraryEpisode episode;
        episode.filePath = path;
        episode.fileName = path;
        episode.extension = QStringLiteral(".mkv");
        episode.fileSize = size;
        episode.fileModifiedAt = modified;
        ASSERT_TRUE(saveLibraryEpisode(db(), episode));
    }
    void addMovie(const QString& path, qint64 size) {
        LibraryMovie movie;
        movie.filePath = path;
        movie.fileName = path;
        movie.extension = QStringLiteral(".mkv");
        movie.fileSize = size;
        movie.hasSubtitle = true;
        movie.matchStatus = QStringLiteral("Matched");
        ASSERT_TRUE(saveLibraryMovie(db(), movie));
    }
    qint64 capture(
        const QDateTime& at, const FileTimeReader& reader = [](const QString&) { return std::nullopt; }) {
        auto batch = captureLibrarySnapshot(db(), at, reader);
        EXPECT_TRUE(batch.has_value()) << (batch ? std::string() : batch.error().message.toStdString());
        return batch.value_or(0);
    }
};

TEST_F(SnapshotsTest, AStatsSnapshotRoundTripsAndDefaultsItsCounts) {
    StatsSnapshot snapshot = VLX_TEST_FILLED(StatsSnapshot, VLX_STATS_SNAPSHOTS_COLUMNS);
    ASSERT_TRUE(saveStatsSnapshot(db(), snapshot));
    EXPECT_EQ(modelText<StatsSnapshots>(onlyRow<StatsSnapshots>()), modelText<StatsSnapshots>(snapshot));

    StatsSnapshotsCompanion dateOnly;
    dateOnly.date = sampleTime(3);
    ASSERT_TRUE(insertRow(db(), StatsSnapshots::definition(), StatsSnapshots::cells(dateOnly), InsertMode::Plain));
    EXPECT_EQ(count("SELECT count(*) FROM stats_snapshots WHERE tv_file_count = 0 AND movie_file_count = 0 AND "
                    "tv_total_size_bytes = 0 AND movie_total_size_bytes = 0"),
              1);
    auto refused = insertRow(db(), StatsSnapshots::definition(), StatsSnapshots::cells({}), InsertMode::Plain);
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(
        refused.error().message.endsWith(QStringLiteral("• date: This value was required, but isn't present\n")));

    auto all = allStatsSnapshots(db());
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->size(), 2u);
}

TEST_F(SnapshotsTest, TheLibraryCountsTakeEveryRowAndTreatNoSizeAsNothing) {
    auto empty = currentLibraryStats(db(), sampleTime());
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->tvFileCount + empty->tvTotalSizeBytes + empty->movieFileCount + empty->movieTotalSizeBytes, 0);

    addEpisode(QStringLiteral("/tv/1.mkv"), 100);
    addEpisode(QStringLiteral("/tv/2.mkv"), std::nullopt);
    addMovie(QStringLiteral("/films/a.mkv"), 5000);
    auto stats = currentLibraryStats(db(), sampleTime(1));
    ASSERT_TRUE(stats.has_value());
    EXPECT_EQ(stats->id, 0);
    EXPECT_EQ(stats->date, sampleTime(1));
    EXPECT_EQ(stats->tvFileCount, 2);
    EXPECT_EQ(stats->tvTotalSizeBytes, 100);
    EXPECT_EQ(stats->movieFileCount, 1);
    EXPECT_EQ(stats->movieTotalSizeBytes, 5000);
}

TEST(StatsSnapshotExport, KeepsItsMemberOrderAndFillsWhatIsMissing) {
    StatsSnapshot snapshot = VLX_TEST_FILLED(StatsSnapshot, VLX_STATS_SNAPSHOTS_COLUMNS);
    const nlohmann::ordered_json json = statsSnapshotExportJson(snapshot);
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"date", "tvFileCount", "movieFileCount", "tvTotalSizeBytes",
                                                      "movieTotalSizeBytes"}));
    auto restored = statsSnapshotFromExportJson(nlohmann::ordered_json::parse(json.dump()), sampleTime(50));
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(modelText<StatsSnapshots>(*restored), modelText<StatsSnapshots>(snapshot));

    for (const nlohmann::ordered_json& sparse : {nlohmann::ordered_json{{"tvFileCount", 4}},
                                                 nlohmann::ordered_json{{"tvFileCount", 4}, {"date", "someday"}}}) {
        auto filled = statsSnapshotFromExportJson(sparse, sampleTime(50));
        ASSERT_TRUE(filled.has_value());
        EXPECT_EQ(filled->date, sampleTime(50));
        EXPECT_EQ(filled->tvFileCount, 4);
        EXPECT_EQ(filled->movieTotalSizeBytes, 0);
    }
}

TEST_F(SnapshotsTest, ACaptureRecordsEveryEpisodeThenEveryFilm) {
    addEpisode(QStringLiteral("/tv/1.mkv"), std::nullopt);
    addEpisode(QStringLiteral("/tv/2.mkv"), 70, sampleTime(-5));
    addMovie(QStringLiteral("/films/a.mkv"), 5000);
    const QDateTime at = sampleTime().addMSecs(250);
    const qint64 batch = capture(at, [](const QString& path) -> std::optional<QDateTime> {
        if (path == QLatin1String("/tv/1.mkv")) return sampleTime(-9);
        return std::nullopt;
    });
    EXPECT_EQ(batch, at.toMSecsSinceEpoch() * 1000);

    auto entries = snapshotBatchEntries(db(), batch);
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ(recordText((*entries)[0]),
              QStringLiteral("LibrarySnapshotEntry(id: 1, batchId: %1, capturedAt: %2, "
                             "filePath: /tv/1.mkv, itemKind: episode, fileSize: 0, mtime: %3, "
                             "hasSubtitle: false, matchStatus: Unknown)")
                  .arg(batch)
                  .arg(isoDateTimeText(sampleTime()), isoDateTimeText(sampleTime(-9))));
    EXPECT_EQ((*entries)[1].mtime, sampleTime(-5));
    EXPECT_EQ((*entries)[2].itemKind, QStringLiteral("movie"));
    EXPECT_TRUE((*entries)[2].hasSubtitle);
    EXPECT_EQ((*entries)[2].fileSize, 5000);
}

TEST_F(SnapshotsTest, OnlyTheFiveNewestCapturesStay) {
    addEpisode(QStringLiteral("/tv/1.mkv"), 1);
    std::vector<qint64> batches;
    for (int i = 0; i < 7; ++i) batches.push_back(capture(sampleTime(i)));
    auto kept = snapshotBatches(db());
    ASSERT_TRUE(kept.has_value());
    std::vector<qint64> keptIds;
    for (const SnapshotBatch& batch : *kept) keptIds.push_back(batch.batchId);
    EXPECT_EQ(keptIds, (std::vector<qint64>{batches[6], batches[5], batches[4], batches[3], batches[2]}));
    EXPECT_EQ(count("SELECT count(*) FROM library_snapshot_entries"), 5);
}

TEST_F(SnapshotsTest, CapturesOfTheSameSecondStayApartAndTheLaterComesFirst) {
    addEpisode(QStringLiteral("/tv/1.mkv"), 1);
    auto none = newestSnapshotBatches(db());
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());

    const qint64 first = capture(sampleTime().addMSecs(900));
    const qint64 second = capture(sampleTime().addMSecs(100));  // a clock that stepped back within the second
    EXPECT_GT(second, first);
    const qint64 third = capture(sampleTime().addMSecs(100));
    EXPECT_EQ(third, second + 1);
    auto newest = newestSnapshotBatches(db());
    ASSERT_TRUE(newest.has_value());
    ASSERT_EQ(newest->size(), 2u);
    EXPECT_EQ((*newest)[0].batchId, third);
    EXPECT_EQ((*newest)[1].batchId, second);
    EXPECT_EQ((*newest)[0].capturedAt, sampleTime());
}

TEST_F(SnapshotsTest, TheEntryRecordHasValueEqualityItsJsonMapAndItsInsertValues) {
    LibrarySnapshotEntry entry = VLX_TEST_FILLED(LibrarySnapshotEntry, VLX_LIBRARY_SNAPSHOT_ENTRIES_COLUMNS);
    entry.id = 4;
    entry.mtime = std::nullopt;
    entry.matchStatus = std::nullopt;
    const LibrarySnapshotEntriesCompanion values = LibrarySnapshotEntries::asCompanion(entry);
    EXPECT_TRUE(values.mtime.isAbsent());
    EXPECT_TRUE(values.matchStatus.isAbsent());
    ASSERT_TRUE(insertRow(db(), LibrarySnapshotEntries::definition(), LibrarySnapshotEntries::cells(values),
                          InsertMode::Plain));

    const LibrarySnapshotEntry first = onlyRow<LibrarySnapshotEntries>();
    const LibrarySnapshotEntry second = onlyRow<LibrarySnapshotEntries>();
    EXPECT_EQ(first, entry);
    EXPECT_EQ(first, second);
    EXPECT_EQ(qHash(first), qHash(second));
    LibrarySnapshotEntry other = first;
    other.fileSize += 1;
    EXPECT_NE(other, first);

    const nlohmann::ordered_json json = toJsonMap(first);
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"id", "batchId", "capturedAt", "filePath", "itemKind", "fileSize",
                                                      "mtime", "hasSubtitle", "matchStatus"}));
    EXPECT_EQ(json["capturedAt"], sampleTime(2).toMSecsSinceEpoch());
    EXPECT_TRUE(json["mtime"].is_null());
    EXPECT_EQ(json["hasSubtitle"], true);
    EXPECT_TRUE(recordText(first).startsWith(QStringLiteral("LibrarySnapshotEntry(id: 4, batchId: 101, ")));
    EXPECT_TRUE(recordText(first).endsWith(QStringLiteral(", hasSubtitle: true, matchStatus: null)")));
}

}  // namespace
