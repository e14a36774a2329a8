/*
 * Runs the regeneration of proposed names over stored rows and checks which rows change and how. A
 * test builds episode or film items, adds them to a fresh database, regenerates under chosen
 * settings and reads the rows back by id. Between them the tests fix what gives an item its name
 * and folder, which items are passed over, and how the status follows from the outcome. The last
 * one takes the steps singly, to place another writer's save between the read and the write.
 */
#include "app/naming/regeneration/name_regeneration.h"
#include "app/db/library_database.h"
#include "app/db/row_writes.h"
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/media_items.h"
#include "tests/catalog/test_database.h"
#include "tests/support/stored_words.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vlx::MediaItem;
using vlx::NamingSettingsSnapshot;

// The layout is a list of pairs, one for episodes and one for films. "in_place" gives no
// destination folder, so tests about names alone can use the default.
NamingSettingsSnapshot plexSettings(const QString& organiseKey = QStringLiteral("tv=in_place;movie=in_place")) {
    // Filled by position, so the order has to match the snapshot's fields. The three bare booleans
    // would still compile if they were swapped.
    return NamingSettingsSnapshot{
        QStringLiteral("Plex"),  QStringLiteral("Plex"),      QStringLiteral("en-US"), organiseKey, true, false, true,
        QStringLiteral("first"), QStringLiteral("as_matched")};
}

// Switching Yard rows in a real encrypted library.
class NameRegenerationTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<vlx::LibraryDatabase> database = vlx::test::openTestDatabase(dir.path());

    // An item with the show name among its candidates but no season or episode, so those have to
    // come from the file name.
    static MediaItem episode(const QString& fileName, const QString& status = QStringLiteral("Ready")) {
        MediaItem item;
        item.originalPath = QStringLiteral("/media/in/") + fileName;
        item.fileName = fileName;
        item.extension = QStringLiteral(".mkv");
        item.type = vlx::YardItemType::Tv;
        item.status = vlx::StoredYardStatus::fromText(status);
        item.candidatesJson = QStringLiteral(R"([{"name":"The Show"}])");
        return item;
    }

    // A film whose proposal is already set. Its title, year and genre come from the JSON text,
    // which a test can also make unusable.
    static MediaItem film(const QString& namePartsJson, const QString& status = QStringLiteral("Ready")) {
        MediaItem item;
        item.originalPath = QStringLiteral("/media/in/Heat.1995.mkv");
        item.fileName = QStringLiteral("Heat.1995.mkv");
        item.extension = QStringLiteral(".mkv");
        item.type = vlx::YardItemType::Movie;
        item.status = vlx::StoredYardStatus::fromText(status);
        item.newName = QStringLiteral("Heat (1995).mkv");
        item.namePartsJson = namePartsJson;
        return item;
    }

    // Takes a copy: saving fills in the new id there, and the caller's own item is left without
    // one.
    qint64 add(MediaItem item) {
        auto saved = vlx::saveMediaItem(*database, item);
        EXPECT_TRUE(saved.has_value());
        return item.id;
    }

    MediaItem row(qint64 id) {
        auto rows = database->run([id](vlx::DbSession& s) {
            return s.select<vlx::MediaItems>("SELECT * FROM media_items WHERE id = ?", {vlx::toSqlValue(id)});
        });
        EXPECT_TRUE(rows && rows->size() == 1);
        return rows->front();
    }

    // Works on the whole table, not on one row, so a test with several items sees them handled in
    // the same run.
    vlx::NameRegenerationCounts regenerate(const NamingSettingsSnapshot& settings) {
        auto counts = vlx::regenerateNames(*database, settings);
        EXPECT_TRUE(counts.has_value()) << (counts ? std::string() : counts.error().toStdString());
        // After a failure, already reported above, zero counts let the test go on.
        return counts.value_or(vlx::NameRegenerationCounts{});
    }
};

TEST_F(NameRegenerationTest, EpisodesAreNamedAgainUnderTheNewSettings) {
    const qint64 id = add(episode(QStringLiteral("the.show.s01e02.720p.mkv")));
    NamingSettingsSnapshot scene = plexSettings();
    scene.format = QStringLiteral("Scene");
    regenerate(scene);
    // The "720p" in the file name does not reach the proposal, and the row now also has the season
    // and episode that were read from it.
    EXPECT_EQ(row(id).newName, QStringLiteral("The.Show.S01E02.mkv"));
    EXPECT_EQ(row(id).season, 1);
    EXPECT_EQ(row(id).episode, 2);

    // The second run starts from the row the first one left, so an existing proposal is no reason
    // to keep it.
    regenerate(plexSettings());
    EXPECT_EQ(row(id).newName, QStringLiteral("The Show - S01E02.mkv"));
}

TEST_F(NameRegenerationTest, ItemsInErrorAndItemsTheUserNamedAreLeftAlone) {
    MediaItem failed = episode(QStringLiteral("The Show S01E03.mkv"), QStringLiteral("Error"));
    failed.newName = QStringLiteral("Old.mkv");
    failed.destinationPath = QStringLiteral("Old folder");
    const qint64 error = add(failed);
    MediaItem typed = episode(QStringLiteral("The Show S01E04.mkv"));
    typed.newName = QStringLiteral("My own name.mkv");
    typed.customNameApplied = true;
    const qint64 custom = add(typed);
    MediaItem typedFilm = film(QStringLiteral(R"({"title":"Heat","year":"1995"})"));
    typedFilm.customNameApplied = true;
    const qint64 customFilm = add(typedFilm);

    // Both layouts ask for folders. An item that was wrongly included would therefore get a
    // destination path, even if its name happened to come out the same.
    const auto counts = regenerate(plexSettings(QStringLiteral("tv=show_season;movie=title_folder")));
    EXPECT_EQ(counts.saved, 0);
    EXPECT_EQ(row(error).newName, QStringLiteral("Old.mkv"));
    EXPECT_EQ(row(error).destinationPath, QStringLiteral("Old folder"));
    EXPECT_EQ(row(custom).newName, QStringLiteral("My own name.mkv"));
    EXPECT_FALSE(row(custom).destinationPath.has_value());
    EXPECT_FALSE(row(customFilm).destinationPath.has_value());
}

TEST_F(NameRegenerationTest, AnEpisodeWhoseNameGivesNoEpisodeKeepsItsProposal) {
    // Nothing in this file name reads as a season or episode.
    MediaItem clip = episode(QStringLiteral("Holiday clip.mkv"));
    clip.newName = QStringLiteral("The Show - S01E09.mkv");
    clip.season = 1;
    clip.episode = 9;
    const qint64 id = add(clip);
    // The stored 1 and 9 are not used to build a name, as manualOverride is not set. The row keeps
    // its old proposal and gets no folder, although the layout asks for one.
    regenerate(plexSettings(QStringLiteral("tv=show_season;movie=in_place")));
    EXPECT_EQ(row(id).newName, QStringLiteral("The Show - S01E09.mkv"));
    EXPECT_FALSE(row(id).destinationPath.has_value());
}

TEST_F(NameRegenerationTest, AnEpisodeMarkerIsNoEpisodeTitle) {
    MediaItem marked = episode(QStringLiteral("The Show S01E05.mkv"));
    // The text only repeats the show and the episode number, so it is left out of the name and
    // also cleared from the row.
    marked.episodeTitle = QStringLiteral("The Show - E05");
    const qint64 id = add(marked);
    regenerate(plexSettings());
    EXPECT_EQ(row(id).newName, QStringLiteral("The Show - S01E05.mkv"));
    EXPECT_FALSE(row(id).episodeTitle.has_value());
}

TEST_F(NameRegenerationTest, ATwoEpisodeFileLosesItsTitleOnlyWhenMultiEpisodeTitlesAreOff) {
    MediaItem twoParts = episode(QStringLiteral("The Show S01E01E02.mkv"));
    twoParts.episodeTitle = QStringLiteral("Pilot");
    const qint64 id = add(twoParts);
    // The three modes run one after another on the same row, with "none" last, so each run starts
    // from the name the previous one gave.
    for (const QString& mode : {QStringLiteral("first"), QStringLiteral("all"), QStringLiteral("none")}) {
        NamingSettingsSnapshot settings = plexSettings();
        settings.multiEpisodeTitleMode = mode;
        regenerate(settings);
        const MediaItem now = row(id);
        // "S01E01E02" is a range: it begins at episode 1 and ends at episode 2.
        EXPECT_EQ(now.episodeEnd, 2);
        EXPECT_EQ(now.newName->contains(QStringLiteral("Pilot")), mode != QLatin1String("none"))
            << mode.toStdString() << ": " << now.newName->toStdString();
        // Even with "none" the title stays in the row and is missing from the name alone. Another
        // mode can bring it back later.
        EXPECT_EQ(now.episodeTitle, QStringLiteral("Pilot"));
    }
}

TEST_F(NameRegenerationTest, ASeasonLayoutGivesEpisodesThreeFoldersAndLeavesFilmNamesAlone) {
    const qint64 tv = add(episode(QStringLiteral("The Show S02E03.mkv")));
    const qint64 movie = add(film(QStringLiteral(R"({"title":"Heat","year":"1995"})")));
    regenerate(plexSettings(QStringLiteral("tv=show_season;movie=in_place")));
    // The season is padded to two digits in the folder name, as it is in the file name.
    EXPECT_EQ(row(tv).destinationPath, QStringLiteral("TV Shows/The Show/Season 02"));
    EXPECT_EQ(row(movie).newName, QStringLiteral("Heat (1995).mkv"));
    EXPECT_EQ(row(movie).status, QStringLiteral("Ready"));
}

TEST_F(NameRegenerationTest, AFilmFollowsItsLayoutFolder) {
    const QString parts = QStringLiteral(R"({"title":"Heat","year":"1995","genre":"Crime"})");
    // The three films differ in one respect each: this one has no folder yet, the next is already
    // bound for the right one, and the last has no usable name parts.
    MediaItem inPlace = film(parts, QStringLiteral("No Action"));
    const qint64 moving = add(inPlace);
    MediaItem settled = film(parts, QStringLiteral("Review"));
    settled.destinationPath = QStringLiteral("Movies/Crime/Heat (1995)");
    const qint64 already = add(settled);
    // Valid JSON, but a list where the name parts need an object.
    const qint64 unreadable = add(film(QStringLiteral("[]"), QStringLiteral("No Action")));

    const auto counts = regenerate(plexSettings(QStringLiteral("tv=in_place;movie=genre_title")));
    // Only the first film counts. The second already has this destination, so nothing is written
    // and its "Review" stays.
    EXPECT_EQ(counts.saved, 1);
    EXPECT_EQ(row(moving).destinationPath, QStringLiteral("Movies/Crime/Heat (1995)"));
    // A new folder means there is work to do again, so "No Action" cannot stand.
    EXPECT_EQ(row(moving).status, QStringLiteral("Ready"));
    EXPECT_EQ(row(moving).newName, QStringLiteral("Heat (1995).mkv"));
    EXPECT_EQ(row(already).status, QStringLiteral("Review"));
    EXPECT_EQ(row(unreadable).status, QStringLiteral("No Action"));
}

TEST_F(NameRegenerationTest, TheStatusFollowsWhetherTheFileIsAlreadyAtItsTarget) {
    // Starts as "Ready", although the file already bears the name it is about to be given.
    const qint64 inPlace = add(episode(QStringLiteral("The Show - S01E02.mkv")));
    // Named under the old settings, so nothing was to be done; the new ones rename it.
    const qint64 stale = add(episode(QStringLiteral("The.Show.S01E03.mkv"), QStringLiteral("No Action")));
    NamingSettingsSnapshot plex = plexSettings();
    regenerate(plex);
    // The name matches and the layout moves nothing, so the status goes from "Ready" to "No
    // Action". The other row goes the opposite way.
    EXPECT_EQ(row(inPlace).status, QStringLiteral("No Action"));
    EXPECT_EQ(row(stale).newName, QStringLiteral("The Show - S01E03.mkv"));
    EXPECT_EQ(row(stale).status, QStringLiteral("Ready"));
}

// A season and episode set by hand are the user's: the file name is not read over them.
TEST_F(NameRegenerationTest, ASeasonAndEpisodeSetByHandSurviveTheReParse) {
    MediaItem matched = episode(QStringLiteral("The Show S01E07.mkv"));
    // Without this flag the file name would be read again and give season 1. With it the stored
    // season 2 goes into both the name and the folder.
    matched.manualOverride = true;
    matched.season = 2;
    matched.episode = 7;
    const qint64 id = add(matched);
    regenerate(plexSettings(QStringLiteral("tv=show_season;movie=in_place")));
    const MediaItem now = row(id);
    EXPECT_EQ(now.season, 2);
    EXPECT_EQ(now.episode, 7);
    EXPECT_EQ(now.newName, QStringLiteral("The Show - S02E07.mkv"));
    EXPECT_EQ(now.destinationPath, QStringLiteral("TV Shows/The Show/Season 02"));
}

TEST_F(NameRegenerationTest, AChosenShowNameNamesTheEpisode) {
    MediaItem item = episode(QStringLiteral("The Show S01E02.mkv"));
    // The chosen name is found through this id, so it has to equal the one in the override row
    // below.
    item.tvdbId = 42;
    const qint64 id = add(item);
    ASSERT_TRUE(database->run([](vlx::DbSession& s) -> vlx::DbResult<void> {
        vlx::TitleOverrideRow chosen;
        chosen.kind = QStringLiteral("show");
        chosen.tvdbId = 42;
        chosen.name = QStringLiteral("My Show");
        chosen.origin = QStringLiteral("user");
        chosen.updatedAt = QDateTime::currentDateTimeUtc();
        qint64 newId = 0;
        auto saved = vlx::saveRow(s, vlx::TitleOverrides::definition(),
                                  vlx::TitleOverrides::cells(vlx::TitleOverrides::asCompanion(chosen)), newId);
        if (!saved) return tl::make_unexpected(saved.error());
        // An empty result means success. ASSERT_TRUE around the run then passes, while an error
        // returned above would stop the test.
        return {};
    }));
    regenerate(plexSettings());
    EXPECT_EQ(row(id).newName, QStringLiteral("My Show - S01E02.mkv"));
}

// A row another writer changed while the run worked keeps that newer version.
TEST_F(NameRegenerationTest, ARowChangedMeanwhileIsNotWrittenOver) {
    const qint64 id = add(episode(QStringLiteral("The Show S01E02.mkv"), QStringLiteral("Pending")));
    // The state from which the regeneration starts. The later save compares the stored row with
    // it.
    const MediaItem read = row(id);
    MediaItem regenerated = read;
    // Changes the item in memory only, so the database still holds the row as it was read.
    ASSERT_TRUE(vlx::regenerateItemName(regenerated, plexSettings(), std::nullopt));

    MediaItem approved = read;
    approved.status = vlx::StoredYardStatus::fromText(QStringLiteral("Approved"));
    approved.newName = QStringLiteral("Chosen.mkv");
    // Carries the id of the row that was read, so this updates that row and does not add a second
    // one.
    ASSERT_TRUE(vlx::saveMediaItem(*database, approved));

    // The stored row no longer equals the one read, so the save is refused and both the approval
    // and the chosen name survive.
    EXPECT_EQ(vlx::saveRegeneratedItem(*database, read, regenerated), false);
    EXPECT_EQ(row(id).status, QStringLiteral("Approved"));
    EXPECT_EQ(row(id).newName, QStringLiteral("Chosen.mkv"));
    // The same regenerated item is accepted once the row given for comparison is the current one.
    // What refused it before was the stale read, not its content.
    EXPECT_EQ(vlx::saveRegeneratedItem(*database, row(id), regenerated), true);
    EXPECT_EQ(row(id).newName, QStringLiteral("The Show - S01E02.mkv"));
}

}  // namespace
