/*
 * Decides which unmatched library files are really home videos, moves them to home media, and
 * brings them back. Tests name the misses as film ids and show names; the routing then weighs each
 * file against its neighbours, its file name and its show's identified files before it moves
 * anything. Snapshots written on the way out restore the rows on the way back. The one-time
 * backfill feeds recorded misses through the same rules and leaves a settings flag so that it does
 * not run again.
 */
#include "app/catalog/names/home_video_routing.h"
#include "app/catalog/roots/library_row_operations.h"
#include "tests/catalog/identify_fixture.h"

#include <nlohmann/json.hpp>

namespace vlx::test {
namespace {

class RoutingTest : public IdentifyDbTest {
protected:
    // Each call builds a fresh object, so whatever carries over between two calls in a test has to
    // come from the database or the settings. The callback counts on the fixture and captures
    // this.
    HomeVideoRouting routing() {
        return HomeVideoRouting({*database, *settings, clock, [this] { ++statsRefreshes; }});
    }
    QString tv(const QString& relative) const { return QStringLiteral("/lib/TV/") + relative; }

    ManualClock clock;
    int statsRefreshes = 0;
};

TEST_F(RoutingTest, AHolidayVideoMovesToHomeMediaWithItsTitleAlbumAndReason) {
    addEpisode(tv(QStringLiteral("Holiday/IMG_0412.mov")), QStringLiteral("Holiday"),
               {{"resolution", QStringLiteral("1080p")}, {"file_size", qint64{4096}}});
    EXPECT_EQ(*routing().routeUnmatchedToHomeVideos({}, {QStringLiteral("Holiday")}), 1);

    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes"), 0);
    const std::vector<LibraryMediaItem> items = mediaItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].mediaType, QStringLiteral("HomeVideo"));
    // The title comes from the file name with the underscore turned into a space, while the album
    // comes from the folder.
    EXPECT_EQ(items[0].title, QStringLiteral("IMG 0412"));
    EXPECT_EQ(items[0].album, QStringLiteral("Holiday"));
    EXPECT_EQ(items[0].description,
              QStringLiteral("Nothing matched \"Holiday\" and nothing else in its folder matched."));
    EXPECT_EQ(items[0].resolution, QStringLiteral("1080p"));
    EXPECT_EQ(items[0].fileSize, 4096);
    EXPECT_EQ(count("SELECT COUNT(*) FROM home_move_snapshots WHERE source = 'episode'"), 1);
    // The audit entry is filed under the folder, not under the moved file, and its details hold
    // the number of files.
    const auto details = nlohmann::ordered_json::parse(
        text("SELECT details FROM audit_log_entries WHERE operation = 'move_to_home_videos' AND target_path = ?",
             {tv(QStringLiteral("Holiday"))})
            .toStdString());
    EXPECT_EQ(details["files"], 1);
    EXPECT_EQ(statsRefreshes, 1);
}

TEST_F(RoutingTest, AFolderWithMoreThanFourLibraryFilesKeepsEveryFile) {
    // The clip itself counts too: 3 others make 4 files and it moves, 4 others make 5 and it
    // stays.
    for (const int others : {3, 4}) {
        SCOPED_TRACE(others);
        exec("DELETE FROM library_episodes");
        exec("DELETE FROM library_movies");
        exec("DELETE FROM library_media_items");
        const QString folder = QStringLiteral("Trip%1/").arg(others);
        addEpisode(tv(folder + QStringLiteral("clip.mov")), QStringLiteral("Trip"));
        // The other files count whether they are episodes or films, missed or not.
        for (int i = 0; i < others; ++i) {
            // Even indexes become films and odd ones episodes, so 3 others are two films and one
            // episode. Counting a single table would come out below the limit in both rounds.
            if (i % 2 == 0) {
                addFilm(tv(folder + QStringLiteral("other%1.mov").arg(i)));
            } else {
                addEpisode(tv(folder + QStringLiteral("other%1.mov").arg(i)), QStringLiteral("Other"));
            }
        }
        const int moved = *routing().routeUnmatchedToHomeVideos({}, {QStringLiteral("Trip")});
        // The result is 1 and not 4, since the neighbours were not named as misses: they weigh in
        // the decision but do not move.
        EXPECT_EQ(moved, others + 1 <= 4 ? 1 : 0);
    }
}

TEST_F(RoutingTest, FilesNamedLikeReleasesAndTheirFolderNeighboursStay) {
    addEpisode(tv(QStringLiteral("Mixed/Show.Name.S01E02.mkv")), QStringLiteral("Show Name"));
    // The name is plain and the row is a named miss, so what holds this file back is the
    // release-style neighbour in the same folder.
    addEpisode(tv(QStringLiteral("Mixed/beach.mov")), QStringLiteral("Show Name"));
    addFilm(tv(QStringLiteral("Films/Film 1080p.mkv")));
    const qint64 film = addFilm(tv(QStringLiteral("Films/birthday.mov")), {{"title", QStringLiteral("birthday")}});
    // The 1080p film is not passed as a miss and still keeps "birthday.mov" in place, so
    // neighbours are looked up in the library and not among the candidates.
    EXPECT_EQ(*routing().routeUnmatchedToHomeVideos({film}, {QStringLiteral("Show Name")}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_media_items"), 0);
}

TEST_F(RoutingTest, ASeasonFolderFileStaysWhenItsShowHasAnIdentifiedFile) {
    // The identified file sits in Season 1 and the miss in Season 2, so they have only the show
    // folder above in common. A check limited to the file's own folder would move the miss.
    addEpisode(tv(QStringLiteral("Show/Season 1/pilot.mov")), QStringLiteral("Show"),
               {{"series_tvdb_id", qint64{81189}}});
    addEpisode(tv(QStringLiteral("Show/Season 2/extra.mov")), QStringLiteral("Show extra"));
    // Same show name, but no identified file nearby. This one moves while its namesake stays,
    // which shows that the decision is made by folder and not once for the show name.
    addEpisode(tv(QStringLiteral("Elsewhere/extra.mov")), QStringLiteral("Show extra"));
    EXPECT_EQ(*routing().routeUnmatchedToHomeVideos({}, {QStringLiteral("Show extra")}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE file_path = ?",
                    {tv(QStringLiteral("Show/Season 2/extra.mov"))}),
              1);
}

TEST_F(RoutingTest, AFileWithAHomeItemKeepsItAndStillLeavesTheFilms) {
    const QString path = tv(QStringLiteral("Garden/VID_20230102_131415.mov"));
    insertFileRow("library_media_items", path,
                  {{"media_type", QStringLiteral("HomeVideo")}, {"title", QStringLiteral("Grandma's garden")}});
    const qint64 film = addFilm(path, {{"title", QStringLiteral("Garden")}});
    // Counts 1 although no new item is written: the film row leaves, and the existing item keeps
    // its title.
    EXPECT_EQ(*routing().routeUnmatchedToHomeVideos({film}, {}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_movies"), 0);
    const std::vector<LibraryMediaItem> items = mediaItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].title, QStringLiteral("Grandma's garden"));
}

TEST_F(RoutingTest, AMovedVideoTakesTheDateInItsNameAndALimitMovesTheFirstRows) {
    const qint64 first = addEpisode(tv(QStringLiteral("Cam/VID_20230102_131415.mov")), QStringLiteral("Cam"));
    const qint64 second = addEpisode(tv(QStringLiteral("Cam/clip.mov")), QStringLiteral("Cam"));
    const qint64 film = addFilm(tv(QStringLiteral("Cam/film.mov")));
    // The ids are given as second, first, yet the row inserted first is the one moved, so the
    // limit does not follow the order of the list. Episodes use up the limit before films, which
    // leaves the film where it is.
    EXPECT_EQ(*routing().moveToHomeVideos(QStringLiteral("Chosen by hand."), {second, first}, {film}, 1), 1);
    const std::vector<LibraryMediaItem> items = mediaItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].fileName, QStringLiteral("VID_20230102_131415.mov"));
    // The digits in the name read as a date and a time: 20230102 is 2 January 2023 and 131415 is
    // 13:14:15.
    EXPECT_EQ(items[0].dateTaken, QDateTime(QDate(2023, 1, 2), QTime(13, 14, 15)));
    EXPECT_EQ(items[0].description, QStringLiteral("Chosen by hand."));
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_movies"), 1);
}

TEST_F(RoutingTest, ARoutedFileComesBackAsItWasFromItsSnapshot) {
    const QString path = tv(QStringLiteral("Holiday/IMG_0412.mov"));
    addEpisode(path, QStringLiteral("Holiday"),
               {{"season", qint64{3}},
                {"episode", qint64{7}},
                {"match_status", QStringLiteral("Unidentified")},
                {"match_notes", QStringLiteral("Looked up twice")},
                {"file_size", qint64{4096}}});
    ASSERT_EQ(routing().routeMissesToHomeMedia({QStringLiteral("Holiday")}, {}), 1);
    // The row has to be gone at this point, or the checks after the restore could pass on the
    // original.
    ASSERT_EQ(count("SELECT COUNT(*) FROM library_episodes"), 0);

    auto restored = database->run([&](DbSession& session) { return restoreHomeVideosFromSnapshots(session, {path}); });
    ASSERT_TRUE(restored) << restored.error().message.toStdString();
    EXPECT_EQ(*restored, QStringList{path});
    const std::vector<LibraryEpisode> rows = episodes();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].showName, QStringLiteral("Holiday"));
    // Nothing in "IMG_0412.mov" gives season 3 or episode 7, so these values can only have come
    // from the snapshot.
    EXPECT_EQ(rows[0].season, 3);
    EXPECT_EQ(rows[0].episode, 7);
    EXPECT_EQ(rows[0].matchNotes, QStringLiteral("Looked up twice"));
    EXPECT_EQ(rows[0].fileSize, 4096);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_media_items"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM home_move_snapshots"), 0);
}

TEST_F(RoutingTest, MovingRoutedItemsBackToTheLibraryRestoresTheirRows) {
    const QString routed = tv(QStringLiteral("Holiday/IMG_0412.mov"));
    addEpisode(routed, QStringLiteral("Holiday"), {{"season", qint64{2}}, {"episode", qint64{5}}});
    ASSERT_EQ(routing().routeMissesToHomeMedia({QStringLiteral("Holiday")}, {}), 1);
    // Inserted straight into home media, so it has no snapshot. Its episode row has to be worked
    // out from the file name: show "Show", episode 2.
    insertFileRow("library_media_items", tv(QStringLiteral("Other/Show.S01E02.mkv")),
                  {{"media_type", QStringLiteral("HomeVideo")}});

    auto moved =
        database->run([&](DbSession& session) { return moveHomeItemsToLibrary(session, mediaItems(), clock.now()); });
    // Both ways back count alike: one item restored from its snapshot and one built from its name.
    ASSERT_EQ(moved.value_or(-1), 2);
    EXPECT_TRUE(mediaItems().empty());
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM library_episodes WHERE file_path = ? AND show_name = 'Holiday' AND season = 2 "
              "AND episode = 5",
              {routed}),
        1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE show_name = 'Show' AND episode = 2"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM home_move_snapshots"), 0);
}

TEST_F(RoutingTest, TheBackfillMarksAndRoutesTheRecordedMissesOnce) {
    // Each miss meets a different rule. A show name that is just a season label is marked
    // "Suspect", the two in the crowded folder stay in the library, and the picnic clip, alone in
    // its folder, is moved.
    addEpisode(tv(QStringLiteral("Season 2/a.mov")), QStringLiteral("Season 2"));
    addEpisode(tv(QStringLiteral("Crowd/b.mov")), QStringLiteral("Walk"),
               {{"match_status", QStringLiteral("Matched")}});
    addEpisode(tv(QStringLiteral("Picnic/c.mov")), QStringLiteral("Picnic"));
    const qint64 film = addFilm(tv(QStringLiteral("Crowd/d.mov")));
    // With b.mov and d.mov these five bring the folder to seven files, above the limit of four, so
    // neither miss there can be moved.
    for (int i = 0; i < 5; ++i) addFilm(tv(QStringLiteral("Crowd/e%1.mov").arg(i)));
    // A show attempt is keyed by the show name, a film attempt by the full file path.
    for (const auto& [kind, key] : {std::pair{"show", QStringLiteral("Season 2")},
                                    {"show", QStringLiteral("Walk")},
                                    {"show", QStringLiteral("Picnic")},
                                    {"movie", tv(QStringLiteral("Crowd/d.mov"))}}) {
        exec("INSERT INTO identify_attempts (kind, item_key, attempted_at) VALUES (?, ?, 0)",
             {QString::fromLatin1(kind), key});
    }
    routing().homeVideoBackfill();

    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE show_name = 'Season 2' AND match_status = 'Suspect'"),
              1);
    // The backfill does not overwrite a status of "Matched", even with an attempt recorded for the
    // show.
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE show_name = 'Walk' AND match_status = 'Matched'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_movies WHERE id = ? AND match_status = 'Unidentified'", {film}), 1);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM library_media_items WHERE file_path = ?", {tv(QStringLiteral("Picnic/c.mov"))}), 1);
    EXPECT_EQ(settings->getBool(kHomeVideoBackfillDoneKey), true);

    // This row would qualify as well: its show has a recorded attempt and it is alone in its
    // folder. That it stays shows that the flag stops the second run.
    addEpisode(tv(QStringLiteral("Later/f.mov")), QStringLiteral("Picnic"));
    routing().homeVideoBackfill();
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE show_name = 'Picnic'"), 1);
}

TEST_F(RoutingTest, TheBackfillWithOnlyMissesWhoseFilesLeftWritesNothing) {
    exec("INSERT INTO identify_attempts (kind, item_key, attempted_at) VALUES ('movie', '/lib/gone.mkv', 0)");
    routing().homeVideoBackfill();
    // The check is for no value at all, not for a stored false. With the flag unwritten, a later
    // run can still do the work once the library has rows for recorded misses.
    EXPECT_FALSE(settings->getBool(kHomeVideoBackfillDoneKey).has_value());
}

}  // namespace
}  // namespace vlx::test
