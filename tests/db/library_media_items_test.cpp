// Home media items: declaration, every column through a real file, and the
// save that replaces a stored row of the same path.
#include "app/db/tables/library_media_items.h"
#include "tests/db/library_table_fixture.h"

namespace {

using namespace vlx;
using namespace vlx::test;

INSTANTIATE_TEST_SUITE_P(
    HomeMedia, LibraryTableDdl,
    ::testing::Values(DdlCase{
        "library_media_items",
        R"(CREATE TABLE IF NOT EXISTS "library_media_items" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
        R"("file_path" TEXT NOT NULL, "display_path" TEXT NULL, "file_name" TEXT NOT NULL, "extension" TEXT NOT NULL, )"
        R"("media_type" TEXT NOT NULL, "title" TEXT NULL, "album" TEXT NULL, "artist" TEXT NULL, )"
        R"("description" TEXT NULL, "genre" TEXT NULL, "file_size" INTEGER NULL, "resolution" TEXT NULL, )"
        R"("duration" TEXT NULL, "tags_json" TEXT NULL, "date_taken" INTEGER NULL, "added_at" INTEGER NULL, )"
        R"("is_missing" INTEGER NOT NULL DEFAULT 0 CHECK ("is_missing" IN (0, 1)), UNIQUE ("file_path"));)",
        {"CREATE INDEX IF NOT EXISTS idx_library_media_items_media_type ON library_media_items (media_type)",
         "CREATE UNIQUE INDEX IF NOT EXISTS idx_library_media_items_file_path_unique ON library_media_items "
         "(file_path)"}}));

using LibraryMediaItemsTest = LibraryFileTest;

TEST_F(LibraryMediaItemsTest, EveryColumnRoundTrips) {
    LibraryMediaItem item = VLX_TEST_FILLED(LibraryMediaItem, VLX_LIBRARY_MEDIA_ITEMS_COLUMNS);
    ASSERT_TRUE(saveLibraryMediaItem(db(), item));
    EXPECT_EQ(modelText<LibraryMediaItems>(onlyRow<LibraryMediaItems>()), modelText<LibraryMediaItems>(item));
}

TEST_F(LibraryMediaItemsTest, ANewRecordOfAStoredPathReplacesThatRow) {
    LibraryMediaItem first;
    first.filePath = QStringLiteral("/home/clip.mp4");
    ASSERT_TRUE(saveLibraryMediaItem(db(), first));
    EXPECT_EQ(onlyRow<LibraryMediaItems>().mediaType, QStringLiteral("Other"));
    EXPECT_EQ(onlyRow<LibraryMediaItems>().fileName, QString());

    LibraryMediaItem second;
    second.filePath = first.filePath;
    second.mediaType = QStringLiteral("HomeVideo");
    second.duration = QStringLiteral("about 3 minutes");
    ASSERT_TRUE(saveLibraryMediaItem(db(), second));
    EXPECT_GT(second.id, first.id);
    const LibraryMediaItem stored = onlyRow<LibraryMediaItems>();
    EXPECT_EQ(stored.id, second.id);
    EXPECT_EQ(stored.mediaType, QStringLiteral("HomeVideo"));
    EXPECT_EQ(stored.duration, QStringLiteral("about 3 minutes"));
}

}  // namespace
