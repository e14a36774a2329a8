// Films in playlists: the entry a film makes, how the picker and the notices
// read, and adding entries to a playlist stored in a real encrypted library.
#include "app/browse/movies/playlist_entries.h"
#include "app/db/queries/feature_queries.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

TEST(PlaylistEntriesTest, AFilmEntryIsAMovieByIdWithItsShownTitle) {
    LibraryMovie movie;
    movie.id = 12;
    movie.title = QStringLiteral("Heat");
    const PlaylistItem entry = moviePlaylistEntry(movie, QStringLiteral("Heat (1995)"));
    // The text is compared character by character, so the order of the keys (type, id, title)
    // counts as well as their values.
    EXPECT_EQ(playlistItemsJson({entry}), uR"x([{"type":"movie","id":12,"title":"Heat (1995)"}])x"_s);
}

TEST(PlaylistEntriesTest, PickerAndNoticesReadRightForOneAndForMany) {
    Playlist playlist;
    playlist.id = 3;
    playlist.name = QStringLiteral("Sunday");
    const std::pair<qint64, QString> counts[] = {{0, u"0 items"_s}, {1, u"1 items"_s}, {2, u"2 items"_s}};
    for (const auto& [count, text] : counts) {
        playlist.itemCount = count;
        EXPECT_EQ(playlistPickerEntry(playlist), (PlaylistPickerEntry{3, u"Sunday"_s, text}));
    }
    EXPECT_EQ(addedToPlaylistNotice(u"Sunday"_s), u"Added to \"Sunday\""_s);
    EXPECT_EQ(noPlaylistsNotice(), u"No playlists. Create one in the Playlists tab first."_s);
    // Each row is added, skipped and the expected text. The skipped part appears only when
    // something was skipped, and with nothing added the text changes form: 3 skipped reads "All 3
    // already", while a single film drops the number.
    const std::tuple<int, int, QString> bulk[] = {
        {3, 0, u"Added 3 to \"Sunday\""_s},
        {2, 1, u"Added 2 to \"Sunday\" (1 already there)"_s},
        {0, 3, u"All 3 already in \"Sunday\""_s},
        {0, 1, u"Already in \"Sunday\""_s},
    };
    for (const auto& [added, skipped, text] : bulk)
        EXPECT_EQ(bulkAddedToPlaylistNotice(u"Sunday"_s, added, skipped), text);
    // Episodes count even a single one that was there already.
    const std::tuple<int, int, QString> episodes[] = {
        {2, 1, u"Added 2 to \"Sunday\" (1 already there)"_s},
        {0, 1, u"All 1 already in \"Sunday\""_s},
    };
    for (const auto& [added, skipped, text] : episodes)
        EXPECT_EQ(episodesAddedToPlaylistNotice(u"Sunday"_s, added, skipped), text);
}

TEST(PlaylistEntriesTest, AnEpisodeEntryIsAnEpisodeByIdWithItsTitle) {
    LibraryEpisode episode;
    episode.id = 40;
    // The episode has only an id here, so the title in the entry must come from the second
    // argument.
    const PlaylistItem entry = episodePlaylistEntry(episode, QStringLiteral("Pilot"));
    EXPECT_EQ(playlistItemsJson({entry}), uR"x([{"type":"episode","id":40,"title":"Pilot"}])x"_s);
}

// Every test starts from one saved playlist, "Sunday", that holds the film with id 1. add() runs
// the change as one database job, and stored() reads the row back, so checks rest on what was
// written and not on the `playlist` member.
class PlaylistStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        playlist.name = QStringLiteral("Sunday");
        // The row is written directly, without addEntriesToPlaylist, so the item list and its
        // count have to be kept in step by hand.
        playlist.itemsJson = QStringLiteral(R"([{"type":"movie","id":1,"title":"Alien"}])");
        playlist.itemCount = 1;
        ASSERT_TRUE(savePlaylist(*database, playlist).has_value());
    }
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // Without an id the entries go to the fixture's playlist; a test passes another id to aim at a
    // playlist that isn't there. The time used is the value of `now` at the moment of the call.
    DbResult<PlaylistAddOutcome> add(const std::vector<PlaylistItem>& entries, PlaylistAddMode mode,
                                     std::optional<qint64> id = std::nullopt) {
        return database->run([&](DbSession& session) {
            return addEntriesToPlaylist(session, id.value_or(playlist.id), entries, mode, now);
        });
    }
    Playlist stored() {
        auto row = database->run([&](DbSession& session) { return playlistById(session, playlist.id); });
        // Two things are checked: that the job succeeded, and that it found a row. If either
        // fails, an empty playlist is returned so that the test goes on without reading a missing
        // value.
        EXPECT_TRUE(row && *row);
        return row && *row ? **row : Playlist{};
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    Playlist playlist;
    // Unlike the playlist itself, the time is changed by a test, to tell a second write from the
    // first.
    QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(5, 0));
};

TEST_F(PlaylistStoreTest, OneFilmIsAppendedEvenWhenItIsThereAlready) {
    const PlaylistItem alien{QStringLiteral("movie"), 1, QStringLiteral("Alien")};
    // appendAll doesn't look for duplicates: the same film is listed twice afterwards and the
    // count goes from 1 to 2.
    auto outcome = add({alien}, PlaylistAddMode::appendAll);
    ASSERT_TRUE(outcome.has_value()) << outcome.error().message.toStdString();
    EXPECT_EQ(outcome->playlistName, u"Sunday"_s);
    const Playlist row = stored();
    EXPECT_EQ(row.itemsJson, uR"([{"type":"movie","id":1,"title":"Alien"},{"type":"movie","id":1,"title":"Alien"}])"_s);
    EXPECT_EQ(row.itemCount, 2);
    EXPECT_EQ(row.lastModified, now);
}

TEST_F(PlaylistStoreTest, BulkAddLeavesOutFilmsAlreadyThereAndWritesNothingWhenAllAre) {
    const PlaylistItem alien{QStringLiteral("movie"), 1, QStringLiteral("Alien")};
    const PlaylistItem heat{QStringLiteral("movie"), 2, QStringLiteral("Heat")};
    // Film 1 is in the playlist from SetUp and film 2 is not, so one is added and one skipped, and
    // the new one goes to the end.
    auto outcome = add({alien, heat}, PlaylistAddMode::skipPresent);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(bulkAddedToPlaylistNotice(outcome->playlistName, outcome->added, outcome->skipped),
              u"Added 1 to \"Sunday\" (1 already there)"_s);
    EXPECT_EQ(stored().itemsJson,
              uR"([{"type":"movie","id":1,"title":"Alien"},{"type":"movie","id":2,"title":"Heat"}])"_s);

    const QDateTime before = *stored().lastModified;
    // The clock moves on a minute before the repeated add. If the add wrote the row although both
    // films are present, lastModified would show the later time.
    now = now.addSecs(60);
    outcome = add({alien, heat}, PlaylistAddMode::skipPresent);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(bulkAddedToPlaylistNotice(outcome->playlistName, outcome->added, outcome->skipped),
              u"All 2 already in \"Sunday\""_s);
    EXPECT_EQ(stored().lastModified, before);
}

TEST_F(PlaylistStoreTest, APlaylistDeletedMeanwhileIsReportedAndNothingIsWritten) {
    // No playlist has the id 999. The add must fail with its message, and the existing playlist
    // must not receive the film in its place.
    auto outcome = add({{QStringLiteral("movie"), 2, QStringLiteral("Heat")}}, PlaylistAddMode::appendAll, 999);
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error().message, u"That playlist no longer exists; nothing was added."_s);
    EXPECT_EQ(stored().itemCount, 1);
}

TEST_F(PlaylistStoreTest, APlaylistWhoseItemsCannotBeReadIsLeftAsItIs) {
    // Three ways to be unreadable: a list cut off in the middle, valid JSON that is an object and
    // not a list, and text that is no JSON at all.
    const QString damaged[] = {u"[{\"type\":\"movie\",\"id\":1"_s, u"{\"type\":\"movie\"}"_s, u"not json"_s};
    const PlaylistItem heat{QStringLiteral("movie"), 2, QStringLiteral("Heat")};
    for (const QString& items : damaged) {
        playlist.itemsJson = items;
        ASSERT_TRUE(savePlaylist(*database, playlist).has_value());
        // Both modes have to refuse. Treating unreadable items as an empty list would overwrite
        // the stored text with just the new film.
        for (const PlaylistAddMode mode : {PlaylistAddMode::appendAll, PlaylistAddMode::skipPresent}) {
            auto outcome = add({heat}, mode);
            ASSERT_FALSE(outcome.has_value()) << items.toStdString();
            EXPECT_EQ(outcome.error().message, u"This playlist could not be read, so nothing was added"_s);
            EXPECT_EQ(stored().itemsJson, items);
            EXPECT_EQ(stored().itemCount, 1);
        }
    }
}

}  // namespace
}  // namespace vlx
