// Library episodes: every column through a real file, the export form and its
// restore, and the batch save.
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_rows_export_stream.h"
#include "tests/db/db_test_support.h"
#include "tests/db/library_export_objects.h"
#include "tests/db/library_table_fixture.h"

namespace {

using namespace vlx;
using namespace vlx::test;

using LibraryEpisodesTest = LibraryFileTest;

LibraryEpisode newEpisode(const QString& path) {
    LibraryEpisode episode;
    episode.filePath = path;
    episode.fileName = path.section(QLatin1Char('/'), -1);
    episode.extension = QStringLiteral(".mkv");
    return episode;
}

TEST_F(LibraryEpisodesTest, EveryColumnRoundTripsAndASecondSaveRewritesIt) {
    LibraryEpisode episode = VLX_TEST_FILLED(LibraryEpisode, VLX_LIBRARY_EPISODES_COLUMNS);
    auto saved = saveLibraryEpisode(db(), episode);
    ASSERT_TRUE(saved.has_value()) << saved.error().message.toStdString();
    EXPECT_EQ(saved->kind, SaveOutcome::Kind::Inserted);
    ASSERT_GT(episode.id, 0);
    EXPECT_EQ(modelText<LibraryEpisodes>(onlyRow<LibraryEpisodes>()), modelText<LibraryEpisodes>(episode));

    // Storing the record again updates the same row with every column, nulls included.
    const qint64 id = episode.id;
    episode.episodeTitle = std::nullopt;
    episode.isMissing = false;
    saved = saveLibraryEpisode(db(), episode);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->kind, SaveOutcome::Kind::Updated);
    EXPECT_EQ(episode.id, id);
    EXPECT_EQ(modelText<LibraryEpisodes>(onlyRow<LibraryEpisodes>()), modelText<LibraryEpisodes>(episode));
}

TEST_F(LibraryEpisodesTest, ANewRecordTakesTheColumnDefaults) {
    LibraryEpisode episode = newEpisode(QStringLiteral("/tv/Show/S01E01.mkv"));
    ASSERT_TRUE(saveLibraryEpisode(db(), episode));
    const LibraryEpisode stored = onlyRow<LibraryEpisodes>();
    EXPECT_EQ(stored.matchStatus, QStringLiteral("Unknown"));
    EXPECT_EQ(stored.integrityStatus, QStringLiteral("Unknown"));
    EXPECT_EQ(stored.qualityVerdict, QStringLiteral("unknown"));
    EXPECT_FALSE(stored.hasSubtitle || stored.isHdr || stored.isMissing);
    EXPECT_EQ(count("SELECT count(*) FROM library_episodes WHERE display_path IS NULL AND season IS NULL"), 1);
}

TEST_F(LibraryEpisodesTest, TheBatchSaveInsertsAndUpdatesWithoutWritingIdsBack) {
    LibraryEpisode stored = newEpisode(QStringLiteral("/tv/a.mkv"));
    ASSERT_TRUE(saveLibraryEpisode(db(), stored));
    stored.matchStatus = QStringLiteral("Matched");
    std::vector<LibraryEpisode> batch{stored, newEpisode(QStringLiteral("/tv/b.mkv")),
                                      newEpisode(QStringLiteral("/tv/c.mkv"))};
    ASSERT_TRUE(saveLibraryEpisodes(db(), batch));
    EXPECT_EQ(batch[1].id, 0);
    const auto all = rows<LibraryEpisodes>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].matchStatus, QStringLiteral("Matched"));
    EXPECT_EQ(all[2].filePath, QStringLiteral("/tv/c.mkv"));
    ASSERT_TRUE(saveLibraryEpisodes(db(), {}));
    EXPECT_EQ(rows<LibraryEpisodes>().size(), 3u);
}

TEST(LibraryEpisodeExport, KeepsItsMemberOrderAndRestoresEveryValue) {
    vlx::test::CentralEuropeanTime zone;
    LibraryEpisode episode = VLX_TEST_FILLED(LibraryEpisode, VLX_LIBRARY_EPISODES_COLUMNS);
    const nlohmann::ordered_json json = writtenExportObject(appendLibraryEpisodeExportText, episode);
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"filePath",
                                                      "fileName",
                                                      "extension",
                                                      "displayPath",
                                                      "seriesTmdbId",
                                                      "seriesTvdbId",
                                                      "showName",
                                                      "season",
                                                      "episode",
                                                      "episodeTitle",
                                                      "resolution",
                                                      "fileSize",
                                                      "fileHash",
                                                      "hasSubtitle",
                                                      "subtitleLanguage",
                                                      "subtitlePath",
                                                      "matchStatus",
                                                      "suggestedName",
                                                      "matchNotes",
                                                      "integrityHash",
                                                      "integrityStatus",
                                                      "integrityCheckedAt",
                                                      "videoCodec",
                                                      "audioCodec",
                                                      "audioChannels",
                                                      "isHdr",
                                                      "hdrFormat",
                                                      "bitrateKbps",
                                                      "addedAt",
                                                      "serverSource",
                                                      "fileIdentity",
                                                      "linkCount",
                                                      "tracksJson",
                                                      "frameRate",
                                                      "matchConfidence",
                                                      "matchSource",
                                                      "integrityDetail",
                                                      "fileDataCheckedAt",
                                                      "qualityVerdict",
                                                      "qualityScore",
                                                      "fileCreatedAt",
                                                      "fileModifiedAt",
                                                      "isMissing",
                                                      "removalDueAt",
                                                      "id"}));
    EXPECT_EQ(json["addedAt"], "2024-03-03T05:22:05.000+01:00");
    EXPECT_EQ(json["isMissing"], true);

    // Through the document's text, as a backup file carries it.
    auto restored = readThroughExportStream(libraryEpisodeExportStream(), json);
    ASSERT_TRUE(restored.has_value()) << restored.error().toStdString();
    EXPECT_EQ(restored->id, 0);
    EXPECT_EQ(modelText<LibraryEpisodes>(*restored), modelText<LibraryEpisodes>(episode));
}

TEST(LibraryEpisodeExport, MissingOrNullMembersTakeTheRecordDefaults) {
    auto restored = readThroughExportStream(
        libraryEpisodeExportStream(),
        nlohmann::ordered_json{{"filePath", "/tv/x.mkv"}, {"isMissing", nullptr}, {"season", nullptr}});
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->filePath, QStringLiteral("/tv/x.mkv"));
    EXPECT_EQ(restored->fileName, QString());
    EXPECT_FALSE(restored->isMissing);
    EXPECT_EQ(restored->matchStatus, QStringLiteral("Unknown"));
    EXPECT_EQ(restored->season, std::nullopt);

    auto wrongKind =
        readThroughExportStream(libraryEpisodeExportStream(), nlohmann::ordered_json{{"fileSize", "large"}});
    ASSERT_FALSE(wrongKind.has_value());
    EXPECT_EQ(wrongKind.error(),
              QStringLiteral("The library episode has a member \"fileSize\" that is not a whole number."));
}

}  // namespace
