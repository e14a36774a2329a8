// Home media items: every column through a real file, and the save that
// replaces a stored row of the same path.
#include "app/db/tables/library_media_items.h"
#include "tests/db/library_table_fixture.h"

namespace {

using namespace vlx;
using namespace vlx::test;

using LibraryMediaItemsTest = LibraryFileTest;

TEST_F(LibraryMediaItemsTest, EveryColumnRoundTrips) {
    LibraryMediaItem item = VLX_TEST_FILLED(LibraryMediaItem, VLX_LIBRARY_MEDIA_ITEMS_COLUMNS);
    ASSERT_TRUE(saveLibraryMediaItem(db(), item));
    EXPECT_EQ(modelText<LibraryMediaItems>(onlyRow<LibraryMediaItems>()), modelText<LibraryMediaItems>(item));
}

// The second record shares only the path with the first and starts without an id; the save fills
// that in. Its larger id shows that the stored row gives way to a newly inserted one instead of
// being updated in place, so whatever still holds first.id no longer finds the row.
TEST_F(LibraryMediaItemsTest, ANewRecordOfAStoredPathReplacesThatRow) {
    LibraryMediaItem first;
    first.filePath = QStringLiteral("/home/clip.mp4");
    ASSERT_TRUE(saveLibraryMediaItem(db(), first));
    // A record saved with nothing but its path reads back with this default type.
    EXPECT_EQ(onlyRow<LibraryMediaItems>().mediaType, QStringLiteral("Other"));
    // QString() equals any empty string, so null and empty both pass here.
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
