/*
 * Checks how files picked in the library become items of the Switching Yard through
 * `admitLibraryFiles`. Each test puts files on disk, stores library rows, roots or Yard items
 * about them, admits the paths and reads the resulting items back. The tests cover which library
 * matches travel with a file, how a library root decides between TV and film, and how files are
 * counted that are already in the Yard or no longer on disk.
 */
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/yard/intake/library_send.h"
#include "tests/support/stored_words.h"
#include "tests/yard/yard_intake_fixture.h"

#include <nlohmann/json.hpp>

namespace vlx::test {
namespace {

class LibrarySendTest : public YardIntakeTest {
protected:
    // The ASSERT in this helper ends just the helper when the save fails; the calling test is
    // marked as failed but runs on.
    void addFilm(const QString& path, const QString& matchSource, qint64 tvdbId) {
        LibraryMovie film;
        film.filePath = path;
        film.fileName = QFileInfo(path).fileName();
        film.matchSource = matchSource;
        film.tvdbId = tvdbId;
        film.title = QStringLiteral("Heat");
        film.year = QStringLiteral("1995");
        ASSERT_TRUE(saveLibraryMovie(*database, film).has_value());
    }
    // The row is stored as a match made by the user. With no display path given, the file is known
    // by `filePath` alone.
    void addEpisode(const QString& path, int season, int episode, const std::optional<QString>& displayPath = {}) {
        LibraryEpisode row;
        row.filePath = path;
        row.displayPath = displayPath;
        row.fileName = QFileInfo(path).fileName();
        row.matchSource = QStringLiteral("user");
        row.seriesTvdbId = 7070;
        row.showName = QStringLiteral("The Show");
        row.season = season;
        row.episode = episode;
        ASSERT_TRUE(saveLibraryEpisode(*database, row).has_value());
    }
    LibraryAdmission admit(const QStringList& paths) {
        auto admitted = admitLibraryFiles(*database, paths);
        // The error may be read only when there is one, so the message falls back to an empty
        // string on success.
        EXPECT_TRUE(admitted.has_value()) << (admitted ? std::string() : admitted.error().toStdString());
        return admitted.value_or(LibraryAdmission{});
    }
};

TEST_F(LibrarySendTest, UserMatchesOfFilmsAndEpisodesAreCarriedOver) {
    // Four cases in one call: a film matched by the user, an episode whose name (S01E02)
    // contradicts its library row (season 2, episode 7), an episode whose name agrees with its
    // row, and a film matched by "auto".
    const QString film = put(QStringLiteral("Films/heat.mkv"), "film");
    const QString moved = put(QStringLiteral("Shows/The Show - S01E02.mkv"), "moved");
    const QString agrees = put(QStringLiteral("Shows/The Show - S01E03.mkv"), "agrees");
    const QString unmatched = put(QStringLiteral("Films/Other (2001).mkv"), "other");
    addFilm(film, QStringLiteral("user"), 555);
    addFilm(unmatched, QStringLiteral("auto"), 556);
    addEpisode(moved, 2, 7);
    addEpisode(agrees, 1, 3);

    EXPECT_EQ(admit({film, moved, agrees, unmatched}).added, 4);

    const MediaItem filmItem = *itemWithPath(film);
    EXPECT_EQ(filmItem.type, QStringLiteral("Movie"));
    EXPECT_EQ(filmItem.tvdbId, 555);
    // The library's id goes to the TVDB field alone; 555 must not turn up as a TMDB id as well.
    EXPECT_FALSE(filmItem.tmdbId.has_value());
    EXPECT_TRUE(filmItem.manualOverride);
    EXPECT_EQ(filmItem.status, QStringLiteral("Pending"));
    // Both sides are parsed before they are compared, so key order and spacing in the stored text
    // do not matter.
    const auto candidates = nlohmann::json::parse(filmItem.candidatesJson->toStdString());
    EXPECT_EQ(candidates, nlohmann::json::parse(R"([{"id":555,"title":"Heat","release_date":"1995",)"
                                                R"("_tvdbOnly":true,"_userMatch":true}])"));

    const MediaItem movedItem = *itemWithPath(moved);
    EXPECT_EQ(movedItem.type, QStringLiteral("TV"));
    EXPECT_EQ(movedItem.tvdbId, 7070);
    // The user's match wins over the file name: the name reads S01E02, the library row says 2 and
    // 7, and the item keeps 2 and 7.
    EXPECT_EQ(movedItem.season, 2);
    EXPECT_EQ(movedItem.episode, 7);
    EXPECT_EQ(nlohmann::json::parse(movedItem.candidatesJson->toStdString())[0]["name"], "The Show");
    // The file name already says S01E03: the item keeps no season of its own.
    EXPECT_FALSE(itemWithPath(agrees)->season.has_value());
    EXPECT_TRUE(itemWithPath(agrees)->manualOverride);

    // A match made by "auto" is not carried over. The library row holds id 556, yet the item comes
    // in without an id, candidates or override.
    const MediaItem plain = *itemWithPath(unmatched);
    EXPECT_FALSE(plain.manualOverride);
    EXPECT_FALSE(plain.tvdbId.has_value());
    EXPECT_FALSE(plain.candidatesJson.has_value());
}

// A file of a TV or Movies root is what its root says, whatever its name
// reads as; a file in no root is read by its name.
TEST_F(LibrarySendTest, AFileOfALibraryRootTakesTheRootsKind) {
    // The names are chosen to contradict their roots: a film-like name goes under the TV root and
    // an episode-like name under the Movies root. The third has the same film-like name but lies
    // in neither root, so there the name decides.
    const QString inDrive = put(QStringLiteral("Drive/Marsh/Marsh (2019).mkv"), "a");
    const QString inFilms = put(QStringLiteral("Films/Heat/Heat.S01E02.mkv"), "b");
    const QString loose = put(QStringLiteral("Loose/Marsh (2019).mkv"), "c");
    for (const auto& [folder, kind] :
         {std::pair{QStringLiteral("Drive"), RootKind::Tv}, std::pair{QStringLiteral("Films"), RootKind::Movie}}) {
        LibraryRoot root;
        root.path = at(folder);
        root.type = kind;
        ASSERT_TRUE(saveLibraryRoot(*database, root).has_value());
    }

    EXPECT_EQ(admit({inDrive, inFilms, loose}).added, 3);
    EXPECT_EQ(itemWithPath(inDrive)->type, YardItemType::Tv);
    EXPECT_EQ(itemWithPath(inFilms)->type, YardItemType::Movie);
    EXPECT_EQ(itemWithPath(loose)->type, YardItemType::Movie);
}

TEST_F(LibrarySendTest, FilesAlreadyInTheYardOrGoneFromDiskAreCountedNotAdded) {
    const QString a = put(QStringLiteral("Shows/a.S01E01.mkv"), "a");
    const QString b = put(QStringLiteral("Shows/b.S01E01.mkv"), "b");
    const QString c = put(QStringLiteral("Shows/c.S01E01.mkv"), "c");
    // The library knows this file by another path; the user sees it at its display path.
    addEpisode(at(QStringLiteral("old/shown.mkv")), 1, 1, a);
    // This item has no file on disk. It is there so that the batch total differs from the number
    // added: 1 waiting plus 2 new gives 3.
    add(itemAt(at(QStringLiteral("pending.mkv"))));

    // Nothing exists at "old/shown.mkv". The file can be added only because its library row leads
    // to the display path `a`, and the item is then stored under `a`.
    const LibraryAdmission first = admit({at(QStringLiteral("old/shown.mkv")), b});
    EXPECT_EQ(first.added, 2);
    EXPECT_EQ(first.batchTotal, 3);
    EXPECT_TRUE(itemWithPath(a).has_value());
    EXPECT_FALSE(itemWithPath(at(QStringLiteral("old/shown.mkv"))).has_value());

    ASSERT_TRUE(QFile::remove(c));
    // The shown file and `b` are in the Yard, `c` is gone from disk and `b` is given twice. A
    // repeated path counts each time it is given, which makes 3 already there and 1 missing.
    const LibraryAdmission second = admit({at(QStringLiteral("old/shown.mkv")), b, c, b});
    EXPECT_EQ(second.added, 0);
    IntakeCounters expected;
    expected.already = 3;
    expected.missing = 1;
    // The counters are compared as a whole, so the ones not set above must have stayed at their
    // defaults.
    EXPECT_EQ(second.counters, expected);
    EXPECT_EQ(allItems().size(), 3u);
}

}  // namespace
}  // namespace vlx::test
