// Library movies: declaration, every column through a real file, and the
// insert-or-ignore save on a file that keeps paths unique.
#include "app/db/tables/library_movies.h"
#include "tests/db/db_test_support.h"
#include "tests/db/library_table_fixture.h"

namespace {

using namespace vlx;
using namespace vlx::test;

INSTANTIATE_TEST_SUITE_P(
    Movies, LibraryTableDdl,
    ::testing::Values(DdlCase{
        "library_movies",
        R"(CREATE TABLE IF NOT EXISTS "library_movies" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
        R"("file_path" TEXT NOT NULL, "display_path" TEXT NULL, "file_name" TEXT NOT NULL, "extension" TEXT NOT NULL, )"
        R"("tmdb_id" INTEGER NULL, "tvdb_id" INTEGER NULL, "title" TEXT NULL, "year" TEXT NULL, "overview" TEXT NULL, )"
        R"("runtime_minutes" INTEGER NULL, "genres_json" TEXT NULL, "resolution" TEXT NULL, "file_size" INTEGER NULL, )"
        R"("file_hash" TEXT NULL, "file_identity" TEXT NULL, "link_count" INTEGER NULL, "tracks_json" TEXT NULL, )"
        R"("frame_rate" REAL NULL, "poster_url" TEXT NULL, "backdrop_url" TEXT NULL, )"
        R"("has_subtitle" INTEGER NOT NULL DEFAULT 0 CHECK ("has_subtitle" IN (0, 1)), "subtitle_language" TEXT NULL, )"
        R"("subtitle_path" TEXT NULL, "match_status" TEXT NOT NULL DEFAULT 'Unknown', "suggested_name" TEXT NULL, )"
        R"("match_notes" TEXT NULL, "match_confidence" INTEGER NULL, "match_source" TEXT NULL, )"
        R"("integrity_hash" TEXT NULL, "integrity_status" TEXT NOT NULL DEFAULT 'Unknown', "integrity_detail" TEXT NULL, )"
        R"("integrity_checked_at" INTEGER NULL, "file_data_checked_at" INTEGER NULL, "video_codec" TEXT NULL, )"
        R"("audio_codec" TEXT NULL, "audio_channels" INTEGER NULL, )"
        R"("is_hdr" INTEGER NOT NULL DEFAULT 0 CHECK ("is_hdr" IN (0, 1)), "hdr_format" TEXT NULL, )"
        R"("bitrate_kbps" INTEGER NULL, "quality_verdict" TEXT NOT NULL DEFAULT 'unknown', "quality_score" REAL NULL, )"
        R"("added_at" INTEGER NULL, "file_created_at" INTEGER NULL, "file_modified_at" INTEGER NULL, )"
        R"("server_source" TEXT NULL, "is_missing" INTEGER NOT NULL DEFAULT 0 CHECK ("is_missing" IN (0, 1)), )"
        R"("removal_due_at" INTEGER NULL);)",
        {
            "CREATE INDEX IF NOT EXISTS idx_library_movies_file_path ON library_movies (file_path)",
            "CREATE INDEX IF NOT EXISTS idx_library_movies_tmdb_id ON library_movies (tmdb_id)",
            "CREATE INDEX IF NOT EXISTS idx_library_movies_match_status ON library_movies (match_status)",
            "CREATE INDEX IF NOT EXISTS idx_library_movies_integrity_status ON library_movies (integrity_status)",
            "CREATE INDEX IF NOT EXISTS idx_library_movies_is_missing ON library_movies (is_missing)",
            "CREATE INDEX IF NOT EXISTS idx_library_movies_needs_probe ON library_movies (is_missing) WHERE "
            "video_codec IS NULL OR video_codec = '' OR tracks_json IS NULL OR frame_rate IS NULL",
            "CREATE INDEX IF NOT EXISTS idx_movies_added_at ON library_movies (added_at DESC)",
            "CREATE INDEX IF NOT EXISTS idx_movies_resolution ON library_movies (resolution)",
            "CREATE INDEX IF NOT EXISTS idx_movies_video_codec ON library_movies (video_codec)",
            "CREATE INDEX IF NOT EXISTS idx_movies_title ON library_movies (title)",
            "CREATE INDEX IF NOT EXISTS idx_movies_title_summary ON library_movies (title, year, tmdb_id)",
            "CREATE INDEX IF NOT EXISTS idx_movies_quality_verdict ON library_movies (quality_verdict)",
            "CREATE INDEX IF NOT EXISTS idx_movies_match_status_added ON library_movies (match_status, added_at)",
            "CREATE UNIQUE INDEX IF NOT EXISTS idx_library_movies_file_path_unique ON library_movies (file_path)",
        }}));

using LibraryMoviesTest = LibraryFileTest;

TEST_F(LibraryMoviesTest, EveryColumnRoundTripsAndASecondSaveWritesNullsToo) {
    LibraryMovie movie = VLX_TEST_FILLED(LibraryMovie, VLX_LIBRARY_MOVIES_COLUMNS);
    ASSERT_TRUE(saveLibraryMovie(db(), movie));
    EXPECT_EQ(modelText<LibraryMovies>(onlyRow<LibraryMovies>()), modelText<LibraryMovies>(movie));

    const qint64 id = movie.id;
    movie.overview = std::nullopt;
    movie.year = QStringLiteral("1999");
    auto saved = saveLibraryMovie(db(), movie);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->kind, SaveOutcome::Kind::Updated);
    EXPECT_EQ(movie.id, id);
    const LibraryMovie stored = onlyRow<LibraryMovies>();
    EXPECT_EQ(stored.overview, std::nullopt);
    EXPECT_EQ(stored.year, QStringLiteral("1999"));
}

TEST_F(LibraryMoviesTest, AnIgnoredInsertNeverTakesAnotherRowsId) {
    // Film paths are unique through an index of their own, in new and upgraded files alike.
    LibraryMovie first = VLX_TEST_FILLED(LibraryMovie, VLX_LIBRARY_MOVIES_COLUMNS);
    ASSERT_TRUE(saveLibraryMovie(db(), first));
    exec(connection(), "INSERT INTO library_roots (path, type) VALUES ('/a', 'Movie'), ('/b', 'TV')");

    LibraryMovie again;
    again.filePath = first.filePath;
    again.title = QStringLiteral("Found again");
    auto ignored = saveLibraryMovie(db(), again);
    ASSERT_TRUE(ignored.has_value());
    EXPECT_EQ(ignored->kind, SaveOutcome::Kind::Ignored);
    EXPECT_FALSE(ignored->stored());
    EXPECT_EQ(again.id, 0);
    EXPECT_EQ(modelText<LibraryMovies>(onlyRow<LibraryMovies>()), modelText<LibraryMovies>(first));
}

TEST_F(LibraryMoviesTest, OnlyPathNameAndExtensionAreRequiredOnInsert) {
    LibraryMoviesCompanion companion;
    companion.filePath = QStringLiteral("/films/a.mkv");
    auto refused = insertRow(db(), LibraryMovies::definition(), LibraryMovies::cells(companion), InsertMode::OrIgnore);
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(
        refused.error().message.endsWith(QStringLiteral("• fileName: This value was required, but isn't present\n"
                                                        "• extension: This value was required, but isn't present\n")));

    companion.fileName = QStringLiteral("a.mkv");
    companion.extension = QStringLiteral(".mkv");
    ASSERT_TRUE(insertRow(db(), LibraryMovies::definition(), LibraryMovies::cells(companion), InsertMode::OrIgnore));
    const LibraryMovie stored = onlyRow<LibraryMovies>();
    EXPECT_EQ(stored.matchStatus, QStringLiteral("Unknown"));
    EXPECT_EQ(stored.integrityStatus, QStringLiteral("Unknown"));
    EXPECT_EQ(stored.qualityVerdict, QStringLiteral("unknown"));
    EXPECT_FALSE(stored.hasSubtitle || stored.isHdr || stored.isMissing);
    EXPECT_EQ(stored.title, std::nullopt);
}

}  // namespace
