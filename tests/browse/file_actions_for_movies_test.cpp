// What a film gives the file actions, the name chooser, the "Copy" menu and
// the Movies page's bulk actions.
#include "app/browse/movies/file_actions_for_movies.h"

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The title carries spaces and the file is marked missing, so tests can see where text is trimmed
// and where the missing state is passed on.
LibraryMovie heat() {
    LibraryMovie movie;
    movie.id = 42;
    movie.filePath = QStringLiteral("/films/Heat (1995)/Heat.1995.mkv");
    movie.fileName = QStringLiteral("Heat.1995.mkv");
    movie.title = QStringLiteral("  Heat ");
    movie.year = QStringLiteral("1995");
    movie.matchStatus = QStringLiteral("Matched");
    movie.tmdbId = 949;
    movie.subtitlePath = QStringLiteral("/films/Heat (1995)/Heat.1995.en.srt");
    movie.tracksJson = QStringLiteral("[]");
    movie.isMissing = true;
    return movie;
}

TEST(FileActionsForMoviesTest, FilmTargetCarriesItsRowAndTheShownTitle) {
    const FileActionTarget target = movieFileActionTarget(heat(), QStringLiteral("Heat (Director's Cut)"));
    EXPECT_EQ(target.path, u"/films/Heat (1995)/Heat.1995.mkv"_s);
    EXPECT_EQ(target.rowId, 42);
    EXPECT_FALSE(target.isEpisode);
    // The name comes from the title handed in; the row's own "  Heat " is not used.
    EXPECT_EQ(target.displayName, u"Heat (Director's Cut)"_s);
    EXPECT_EQ(target.fileName, u"Heat.1995.mkv"_s);
    EXPECT_TRUE(target.fileMissing);
    EXPECT_EQ(target.subtitlePath, heat().subtitlePath);
    EXPECT_EQ(target.tracksJson, QStringLiteral("[]"));
}

TEST(FileActionsForMoviesTest, OnlyAMatchedFilmWithAnIdCanBeNamed) {
    LibraryMovie movie = heat();
    // A naming target needs the status "Matched" and a TMDB or TVDB id. The row's title is trimmed
    // on the way, and the unset TVDB id stays empty.
    auto target = movieNamingTarget(movie);
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(*target,
              (MovieNamingTarget{u"movie"_s, u"Heat"_s, std::nullopt, 949, movie.filePath, QStringLiteral("1995")}));

    // A blank title falls back to the file name without its last extension, so "Heat.1995.mkv"
    // gives "Heat.1995". A blank year becomes no year, and a TVDB id is enough without a TMDB id.
    movie.title = QStringLiteral("  ");
    movie.year = QStringLiteral(" ");
    movie.tmdbId.reset();
    movie.tvdbId = 7;
    target = movieNamingTarget(movie);
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->name, u"Heat.1995"_s);
    EXPECT_EQ(target->year, std::nullopt);
    EXPECT_EQ(target->tvdbId, 7);

    movie.tvdbId.reset();
    EXPECT_FALSE(movieNamingTarget(movie).has_value());
    // Back to the full film, so that the status is the one thing that can refuse it.
    movie = heat();
    movie.matchStatus = QStringLiteral("Suspect");
    EXPECT_FALSE(movieNamingTarget(movie).has_value());
}

TEST(FileActionsForMoviesTest, YearInTextIsTheLastStandAloneYear) {
    // The digits must not touch other digits: "12001" holds 2001 but gives nothing. 1899 is too
    // early to count while 2099 is accepted. With 1999 and 2012 in one name, the later position
    // wins and the result is 2012.
    const std::pair<std::optional<QString>, std::optional<int>> cases[] = {
        {std::nullopt, std::nullopt}, {QString(), std::nullopt}, {u"Blade.Runner.1999.remake.2012.mkv"_s, 2012},
        {u"12001"_s, std::nullopt},   {u"1899"_s, std::nullopt}, {u"2099"_s, 2099},
        {u"Alien 1979"_s, 1979},
    };
    for (const auto& [text, year] : cases)
        EXPECT_EQ(yearInText(text), year) << text.value_or(u"(none)"_s).toStdString();
}

TEST(FileActionsForMoviesTest, CopyMenuOffersTheTmdbIdOnlyWhenThereIsOne) {
    LibraryMovie movie = heat();
    EXPECT_EQ(movieCopyValues(movie, QStringLiteral("Heat")),
              (std::vector<MovieCopyValue>{
                  {u"Title"_s, u"Heat"_s, u"title"_s},
                  {u"Filename"_s, u"Heat.1995.mkv"_s, u"filename"_s},
                  {u"Full path"_s, u"/films/Heat (1995)/Heat.1995.mkv"_s, u"full path"_s},
                  {u"TMDB ID (949)"_s, u"949"_s, u"TMDB ID"_s},
              }));
    // An id of 0 is treated like an unset one: the fourth entry is dropped and the other three
    // stay.
    for (const std::optional<qint64> none : {std::optional<qint64>(), std::optional<qint64>(0)}) {
        movie.tmdbId = none;
        EXPECT_EQ(movieCopyValues(movie, QStringLiteral("Heat")).size(), 3u);
    }
}

TEST(FileActionsForMoviesTest, BulkActionsSayWhatTheyDoAndWhyTheyCannot) {
    const auto one = moviesBulkActions(1, {.addToPlaylist = true, .remove = true});
    // The checks below index this list, so its five actions must keep their place whether they are
    // available or not.
    ASSERT_EQ(one.size(), 5u);
    EXPECT_EQ(one[0].label, u"Send to Switching Yard"_s);
    EXPECT_TRUE(one[0].primary);
    // An action that is not available keeps its usual tooltip and gets the reason appended after a
    // dash; enabled() is false with it.
    EXPECT_EQ(one[0].tooltip, u"Look these up and rebuild their names in one pass — Not part of this build yet"_s);
    EXPECT_FALSE(one[0].enabled());
    EXPECT_EQ(one[1].label, u"Add to playlist"_s);
    EXPECT_EQ(one[1].tooltip, u"Add selected movies to a playlist"_s);
    EXPECT_TRUE(one[1].enabled());
    EXPECT_EQ(one[3].tooltip,
              u"Match this movie to a different title, or say it is not a movie. — Not part of this build yet"_s);
    EXPECT_TRUE(one[3].takesHiddenFilms);
    // The count changes the wording, not just a number: one film reads "this movie", three read
    // "the 3 selected movies".
    EXPECT_EQ(
        moviesBulkActions(3, {.addToPlaylist = true, .remove = true})[3].tooltip,
        u"Go through the 3 selected movies one at a time. For each, fix the match, skip it, or stop. — Not part "_s
        u"of this build yet"_s);
    EXPECT_EQ(one[4].label, u"Remove or delete…"_s);
    EXPECT_EQ(one[4].tooltip,
              u"Remove the selected movies from the library, keeping their files, or delete the files."_s);
    EXPECT_TRUE(one[4].enabled());
    EXPECT_FALSE(one[4].takesHiddenFilms);
    // With its flag set the action loses the appended reason.
    const auto sending = moviesBulkActions(2, {.sendToSwitchingYard = true})[0];
    EXPECT_TRUE(sending.enabled());
    EXPECT_EQ(sending.tooltip, u"Look these up and rebuild their names in one pass"_s);
    EXPECT_FALSE(sending.takesHiddenFilms);
    const auto without = moviesBulkActions(3, {});
    EXPECT_FALSE(without[1].enabled());
    EXPECT_EQ(without[4].tooltip,
              u"Remove the selected movies from the library, keeping their files, or delete the "_s
              u"files. — Not part of this build yet"_s);
    EXPECT_FALSE(without[4].enabled());
}

TEST(FileActionsForMoviesTest, FixMatchTakesTheSelectedFilmsInTitleOrder) {
    EXPECT_EQ(moviesBulkActions(2, {.fixMatch = true})[3].tooltip,
              u"Go through the 2 selected movies one at a time. For each, fix the match, skip it, or stop."_s);
    EXPECT_TRUE(moviesBulkActions(2, {.fixMatch = true})[3].enabled());
    // Display titles: an override, a title, a file name; one film not selected.
    const std::pair<QString, QString> films[] = {
        {u"/f/b.mkv"_s, u"beta"_s}, {u"/f/a.mkv"_s, u"Alpha"_s}, {u"/f/g.mkv"_s, u"gamma"_s}, {u"/f/z.mkv"_s, u"Aa"_s}};
    std::vector<MovieListEntry> entries;
    for (const auto& [path, title] : films) {
        MovieListEntry entry;
        entry.movie.filePath = path;
        entry.displayTitle = title;
        entries.push_back(entry);
    }
    QStringList order;
    // The selection arrives as g, b, a and comes back as Alpha, beta, gamma. "/f/gone.mkv" is
    // selected but has no entry, so it is skipped without an error, and "Aa" would sort first but
    // was not selected.
    for (const LibraryMovie& movie :
         filmsToFixInTitleOrder(entries, {u"/f/g.mkv"_s, u"/f/b.mkv"_s, u"/f/a.mkv"_s, u"/f/gone.mkv"_s}))
        order << movie.filePath;
    EXPECT_EQ(order, (QStringList{u"/f/a.mkv"_s, u"/f/b.mkv"_s, u"/f/g.mkv"_s}));
}

}  // namespace
}  // namespace vlx
