/*
 * Moves the library rows below one root into the home media table and back, checking the rows, the
 * snapshots and the audit entry left behind. A snapshot is what lets a row return with its match
 * data, so the tests count snapshots after a move and expect none after a restore. Counts come as
 * a pair with episodes first and films second.
 */
#include "app/catalog/roots/root_rows.h"
#include "app/catalog/scan/home_media_rows.h"
#include "tests/catalog/identify_fixture.h"

#include <nlohmann/json.hpp>

namespace vlx::test {
namespace {

class HomeMovesTest : public IdentifyDbTest {
protected:
    // A failure yields {-1, -1}, so it cannot be taken for a move that found nothing.
    std::pair<int, int> moveToHome(const QString& root) {
        auto moved = database->run([&](DbSession& session) { return moveRootRowsToHome(session, root, clock.now()); });
        EXPECT_TRUE(moved.has_value()) << (moved ? std::string() : moved.error().message.toStdString());
        return moved.value_or(std::pair{-1, -1});
    }
    RestoredFromHome putBack(const QString& root) {
        auto restored =
            database->run([&](DbSession& session) { return restoreRootFromHome(session, root, clock.now()); });
        EXPECT_TRUE(restored.has_value());
        return restored.value_or(RestoredFromHome{-1, -1});
    }

    ManualClock clock;
    const QString root = QStringLiteral("/lib/Media");
    // A fixed time on the rows lets the test see that an item keeps the row's own added time
    // instead of getting the time of the move.
    const QDateTime added = QDateTime(QDate(2024, 5, 1), QTime(8, 0));
};

TEST_F(HomeMovesTest, AutoMatchedRowsMoveWithSnapshotsAndHandMatchedOnesStay) {
    for (int i = 1; i <= 3; ++i) {
        addEpisode(root + QStringLiteral("/Fox/Fox Den - S01E0%1.mkv").arg(i), QStringLiteral("The Fox Den"),
                   {{"match_source", QStringLiteral("auto")},
                    {"series_tvdb_id", qint64{81189}},
                    {"resolution", QStringLiteral("720p")},
                    {"added_at", toSqlValue(added)}});
    }
    addEpisode(root + QStringLiteral("/Fox/Fox Den - S01E04.mkv"), QStringLiteral("The Fox Den"),
               {{"match_source", QStringLiteral("user")}});
    // The path starts with the text of the root but lies in a sibling folder. A prefix test
    // without the separating slash would move it and give {3, 1}.
    addFilm(QStringLiteral("/lib/Media2/x.mkv"));

    EXPECT_EQ(moveToHome(root), (std::pair{3, 0}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE match_source = 'user'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_movies"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM home_move_snapshots WHERE source = 'episode'"), 3);
    const std::vector<LibraryMediaItem> items = mediaItems();
    ASSERT_EQ(items.size(), 3u);
    for (const LibraryMediaItem& item : items) {
        EXPECT_EQ(item.description, QStringLiteral("In a Home media folder."));
        // The album is the name of the folder, "Fox", and not the show name, "The Fox Den".
        EXPECT_EQ(item.album, QStringLiteral("Fox"));
        EXPECT_EQ(item.resolution, QStringLiteral("720p"));
        EXPECT_EQ(item.addedAt, added);
    }

    EXPECT_EQ(putBack(root).episodes, 3);
    // The hand-matched row never left and has neither this series id nor the "auto" source, so
    // exactly the three restored rows count.
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE series_tvdb_id = 81189 AND match_source = 'auto'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_media_items"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM home_move_snapshots"), 0);
}

TEST_F(HomeMovesTest, AnInfiniteFrameRateIsSnapshottedAsNull) {
    addFilm(root + QStringLiteral("/clip.mkv"), {{"frame_rate", std::numeric_limits<double>::infinity()}});
    // Guards the setup: had the database stored NULL in place of infinity, the null check below
    // would pass without testing the conversion.
    ASSERT_EQ(count("SELECT COUNT(*) FROM library_movies WHERE frame_rate > 1e308"), 1);
    EXPECT_EQ(moveToHome(root), (std::pair{0, 1}));
    const auto row = nlohmann::ordered_json::parse(text("SELECT row_json FROM home_move_snapshots").toStdString());
    // JSON has no infinity, so the value has to become null, yet the key must remain. It is
    // asserted first because operator[] on a const JSON object requires the key to exist.
    ASSERT_TRUE(row.contains("frame_rate"));
    EXPECT_TRUE(row["frame_rate"].is_null());
}

TEST_F(HomeMovesTest, AFileWithAHomeItemKeepsItAndItsFilmRowStillGoes) {
    const QString path = root + QStringLiteral("/party.mkv");
    insertFileRow("library_media_items", path,
                  {{"media_type", QStringLiteral("HomeVideo")}, {"title", QStringLiteral("Anna's party")}});
    addFilm(path);
    // The film counts as moved although its file already has a home item and gets no second one.
    EXPECT_EQ(moveToHome(root), (std::pair{0, 1}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_movies"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_media_items WHERE title = 'Anna''s party'"), 1);
}

TEST_F(HomeMovesTest, MoreThanFiveHundredRowsMoveInOneTransaction) {
    // The recursion goes on while i < 612, so its last step turns 611 into 612 and one statement
    // writes 612 rows.
    exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 612) "
        "INSERT INTO library_episodes (file_path, file_name, extension, show_name) "
        "SELECT '/lib/Media/Show/e' || i || '.mkv', 'e' || i || '.mkv', '.mkv', 'Show' FROM n");
    EXPECT_EQ(moveToHome(root), (std::pair{612, 0}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM home_move_snapshots"), 612);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_media_items"), 612);
    // The whole move leaves a single audit entry, however many rows it covers.
    EXPECT_EQ(count("SELECT COUNT(*) FROM audit_log_entries WHERE operation = 'move_root_to_home'"), 1);
}

}  // namespace
}  // namespace vlx::test
