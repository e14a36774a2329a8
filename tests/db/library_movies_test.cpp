// Library movies: every column through a real file, and the insert-or-ignore
// save on a file that keeps paths unique.
#include "app/db/tables/library_movies.h"
#include "tests/db/db_test_support.h"
#include "tests/db/library_table_fixture.h"

namespace {

using namespace vlx;
using namespace vlx::test;

using LibraryMoviesTest = LibraryFileTest;

TEST_F(LibraryMoviesTest, EveryColumnRoundTripsAndASecondSaveWritesNullsToo) {
    LibraryMovie movie = VLX_TEST_FILLED(LibraryMovie, VLX_LIBRARY_MOVIES_COLUMNS);
    ASSERT_TRUE(saveLibraryMovie(db(), movie));
    EXPECT_EQ(modelText<LibraryMovies>(onlyRow<LibraryMovies>()), modelText<LibraryMovies>(movie));

    // The first save left the row's id in the record. That id makes the next save an update of the
    // same row, and it has to stay the same afterwards.
    const qint64 id = movie.id;
    // An update that skipped empty optionals would leave the old overview in the file, so the
    // cleared field has to arrive as NULL.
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
    // SQLite remembers the last inserted rowid per connection, and an ignored insert does not
    // change it. These two rows make that value belong to library_roots, so a save that took it
    // without checking whether its own insert went in would give the film a root's id.
    exec(connection(), "INSERT INTO library_roots (path, type) VALUES ('/a', 'Movie'), ('/b', 'TV')");

    LibraryMovie again;
    again.filePath = first.filePath;
    again.title = QStringLiteral("Found again");
    auto ignored = saveLibraryMovie(db(), again);
    ASSERT_TRUE(ignored.has_value());
    EXPECT_EQ(ignored->kind, SaveOutcome::Kind::Ignored);
    EXPECT_FALSE(ignored->stored());
    // The record keeps id 0, so a caller can't take it for a stored row.
    EXPECT_EQ(again.id, 0);
    EXPECT_EQ(modelText<LibraryMovies>(onlyRow<LibraryMovies>()), modelText<LibraryMovies>(first));
}

TEST_F(LibraryMoviesTest, OnlyPathNameAndExtensionAreRequiredOnInsert) {
    LibraryMoviesCompanion companion;
    companion.filePath = QStringLiteral("/films/a.mkv");
    // OrIgnore does not excuse missing values: the insert comes back as an error, and one message
    // names both absent columns.
    auto refused = insertRow(db(), LibraryMovies::definition(), LibraryMovies::cells(companion), InsertMode::OrIgnore);
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(
        refused.error().message.endsWith(QStringLiteral("• fileName: This value was required, but isn't present\n"
                                                        "• extension: This value was required, but isn't present\n")));

    // The same companion goes in again with the two fields added, and every column it leaves unset
    // falls back to its default.
    companion.fileName = QStringLiteral("a.mkv");
    companion.extension = QStringLiteral(".mkv");
    ASSERT_TRUE(insertRow(db(), LibraryMovies::definition(), LibraryMovies::cells(companion), InsertMode::OrIgnore));
    const LibraryMovie stored = onlyRow<LibraryMovies>();
    EXPECT_EQ(stored.matchStatus, QStringLiteral("Unknown"));
    EXPECT_EQ(stored.integrityStatus, QStringLiteral("Unknown"));
    EXPECT_EQ(stored.qualityVerdict, QStringLiteral("unknown"));
    // One expectation covers three flags and fails as soon as one of them is set.
    EXPECT_FALSE(stored.hasSubtitle || stored.isHdr || stored.isMissing);
    EXPECT_EQ(stored.title, std::nullopt);
}

}  // namespace
