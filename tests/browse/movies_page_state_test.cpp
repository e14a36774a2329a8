/*
 * Drives the movies page state without a window: short film descriptions become library rows, are
 * shaped into entries and handed to `setEntries`, and the tests then read back filters, rows,
 * counts and selection. Visible films and list rows are indexes into the current `entries()`, so
 * they go stale with a new list, while selection and duplicates are keyed by file path and can
 * outlive it. Filter choices are passed as the exact option text, counts included. The last test
 * puts `MoviesPageRebuild` in front of the state and decides itself when the shaping work runs.
 */
#include "app/browse/movies/movies_page_state.h"

#include "app/browse/movies/file_actions_for_movies.h"
#include "app/browse/movies/movies_page_rebuild.h"
#include "tests/catalog/qt_printing.h"
#include "tests/support/fixtures.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

// A film with the facts the page filters by.
struct Film {
    QString title;
    // Raw JSON text as the library stores it, so a test can pass malformed text. The default is a
    // valid list with no genres.
    QString genres = QStringLiteral("[]");
    QString status = QStringLiteral("Unknown");
    std::optional<qint64> tmdb = std::nullopt;
    std::optional<qint64> confidence = std::nullopt;
    std::optional<QString> source = std::nullopt;
    std::optional<QString> resolution = std::nullopt;
    std::optional<QString> codec = std::nullopt;
    bool hdr = false;
    std::optional<QString> hdrFormat = std::nullopt;
};

// Ids count up from 1 in list order, and the file path is built from the title. Two films with the
// same title would share a path, and so a selection entry.
std::vector<LibraryMovie> filmRows(const std::vector<Film>& films) {
    std::vector<LibraryMovie> list;
    qint64 id = 0;
    for (const Film& film : films) {
        LibraryMovie movie;
        movie.id = ++id;
        movie.title = film.title;
        movie.fileName = film.title + QStringLiteral(".mkv");
        movie.filePath = QStringLiteral("/films/") + movie.fileName;
        movie.genresJson = film.genres;
        movie.matchStatus = film.status;
        movie.tmdbId = film.tmdb;
        movie.matchConfidence = film.confidence;
        movie.matchSource = film.source;
        movie.resolution = film.resolution;
        movie.videoCodec = film.codec;
        movie.isHdr = film.hdr;
        movie.hdrFormat = film.hdrFormat;
        list.push_back(movie);
    }
    return list;
}

// The films shaped as the page hands them to its state.
MovieEntries filmList(const std::vector<Film>& films) {
    return shapeMovieEntries(filmRows(films), {});
}

// Resolves each visible index through `entries()` at once and keeps the page's order, so
// comparisons check sorting as well as filtering.
QStringList visibleTitles(const MoviesPageState& state) {
    QStringList titles;
    for (int film : state.visible()) titles << state.entries()[static_cast<size_t>(film)].displayTitle;
    return titles;
}

// A null result means the page offers no control with that label, which several tests expect.
// Labels are compared exactly, so "HDR" and "hdr" differ.
const MoviesFilterControl* control(const std::vector<MoviesFilterControl>& controls, const QString& label) {
    for (const MoviesFilterControl& c : controls) {
        if (c.label == label) return &c;
    }
    return nullptr;
}

using vlx::test::texts;

// Must build the same path as `filmRows`. Otherwise selection and duplicate lookups would miss the
// film they name.
QString path(const QString& title) {
    return QStringLiteral("/films/") + title + QStringLiteral(".mkv");
}

TEST(MoviesPageStateTest, NoFilmListYetIsAnEmptyLibraryWithOnlyTheFixedFilters) {
    MoviesPageState state;
    state.setEntries({});
    EXPECT_EQ(state.statusText(), QStringLiteral("Showing 0 of 0 movies"));
    QStringList labels;
    for (const MoviesFilterControl& c : state.filterControls()) labels << c.label;
    // Genre, match status and duplicate status depend on the films at hand, so an empty library
    // leaves them out.
    EXPECT_EQ(labels, texts({"resolution", "codec", "HDR", "group by"}));
}

TEST(MoviesPageStateTest, CountsOfALargeLibraryGroupTheirDigits) {
    std::vector<Film> films;
    // More than 999 films are needed for the digit separator to appear in both the status text and
    // the option count.
    for (int i = 0; i < 1234; ++i) {
        films.push_back({.title = QStringLiteral("Film %1").arg(i), .status = QStringLiteral("Matched")});
    }
    MoviesPageState state;
    state.setEntries(filmList(films));
    EXPECT_EQ(state.statusText(), QStringLiteral("Showing 1,234 of 1,234 movies"));
    const MoviesFilterControl* status = control(state.filterControls(), QStringLiteral("match status"));
    ASSERT_NE(status, nullptr);
    // Statuses that no film has get no option, so "Matched" stands alone beside "All".
    EXPECT_EQ(status->options, texts({"All", "Matched (1,234)"}));
}

TEST(MoviesPageStateTest, MatchCountsFollowStatusIdAndConfidence) {
    struct Case {
        Film film;
        int needsDecision;
        int matched;
    };
    // A film adds to at most one of the two counts. "Unknown" with TMDB id 5 counts as matched,
    // but id 0 is treated as no id. A "Matched" film at 59 from "auto" still needs a decision, and
    // the same film from "user" is settled. "Mismatch" needs a decision even with an id.
    const std::vector<Case> cases{
        {{.title = QStringLiteral("A"), .status = QStringLiteral("Unknown"), .tmdb = 5}, 0, 1},
        {{.title = QStringLiteral("A"), .status = QStringLiteral("Unknown"), .tmdb = 0}, 0, 0},
        {{.title = QStringLiteral("A"), .status = QStringLiteral("Unknown")}, 0, 0},
        {{.title = QStringLiteral("A"), .status = QStringLiteral("Matched"), .confidence = 59,
          .source = QStringLiteral("auto")},
         1, 0},
        {{.title = QStringLiteral("A"), .status = QStringLiteral("Matched"), .confidence = 59,
          .source = QStringLiteral("user")},
         0, 1},
        {{.title = QStringLiteral("A"), .status = QStringLiteral("Mismatch"), .tmdb = 9}, 1, 0},
        {{.title = QStringLiteral("A"), .status = QStringLiteral("Suspect")}, 1, 0},
    };
    for (const Case& c : cases) {
        MoviesPageState state;
        state.setEntries(filmList({c.film}));
        EXPECT_EQ(state.needsDecisionCount(), c.needsDecision) << c.film.status.toStdString();
        EXPECT_EQ(state.matchedCount(), c.matched) << c.film.status.toStdString();
    }
}

TEST(MoviesPageStateTest, FiltersNarrowTheSortedVisibleList) {
    MoviesPageState state;
    state.setEntries(filmList({
        {.title = QStringLiteral("zulu"),
         .resolution = QStringLiteral("1080p"),
         .codec = QStringLiteral("hevc"),
         .hdr = true,
         .hdrFormat = QStringLiteral("Dolby Vision")},
        {.title = QStringLiteral("Alpha"), .resolution = QStringLiteral("4K"), .codec = QStringLiteral("h264")},
        {.title = QStringLiteral("beta"), .resolution = QStringLiteral("1080p")},
        {.title = QStringLiteral("Gamma"), .status = QStringLiteral("Unmatched"), .hdrFormat = QStringLiteral("None")},
    }));
    // Sorting ignores letter case, so "beta" stands between "Alpha" and "Gamma" and "zulu" comes
    // last, although it was given first.
    EXPECT_EQ(visibleTitles(state), texts({"Alpha", "beta", "Gamma", "zulu"}));
    // "hevc" stands before "h264", so these options are not in alphabetical order. The two films
    // without a codec add no entry here.
    EXPECT_EQ(state.codecOptions(), texts({"All", "hevc", "h264"}));
    // A format stored as "None" adds no option, so Gamma leaves "Dolby Vision" as the one named
    // format.
    EXPECT_EQ(state.hdrOptions(), texts({"All", "HDR", "SDR", "Dolby Vision"}));

    struct Case {
        QString label;
        QString choice;
        QStringList visible;
    };
    // "Unknown" picks the films without a codec. "SDR" means the HDR flag is off, and "HDR" covers
    // Dolby Vision too. The match status choice carries its count, so its "(1)" has to change if
    // another film here comes to need a decision.
    const std::vector<Case> cases{
        {QStringLiteral("resolution"), QStringLiteral("1080p"), texts({"beta", "zulu"})},
        {QStringLiteral("codec"), QStringLiteral("Unknown"), texts({"beta", "Gamma"})},
        {QStringLiteral("codec"), QStringLiteral("hevc"), texts({"zulu"})},
        {QStringLiteral("HDR"), QStringLiteral("HDR"), texts({"zulu"})},
        {QStringLiteral("HDR"), QStringLiteral("SDR"), texts({"Alpha", "beta", "Gamma"})},
        {QStringLiteral("HDR"), QStringLiteral("Dolby Vision"), texts({"zulu"})},
        {QStringLiteral("match status"), QStringLiteral("Needs a match decision (1)"), texts({"Gamma"})},
    };
    for (const Case& c : cases) {
        // Each case gets its own state, because a chosen filter stays active and would narrow the
        // next case as well.
        MoviesPageState fresh;
        fresh.setEntries(filmList({
            {.title = QStringLiteral("zulu"),
             .resolution = QStringLiteral("1080p"),
             .codec = QStringLiteral("hevc"),
             .hdr = true,
             .hdrFormat = QStringLiteral("Dolby Vision")},
            {.title = QStringLiteral("Alpha"), .resolution = QStringLiteral("4K"), .codec = QStringLiteral("h264")},
            {.title = QStringLiteral("beta"), .resolution = QStringLiteral("1080p")},
            {.title = QStringLiteral("Gamma"), .status = QStringLiteral("Unmatched")},
        }));
        fresh.chooseFilter(c.label, c.choice);
        EXPECT_EQ(visibleTitles(fresh), c.visible) << c.label.toStdString() << "=" << c.choice.toStdString();
    }

    // No filter was chosen on this state, so the search alone narrows the list. It ignores letter
    // case and matches inside a title: "ET" is found in "beta". The total in the status text stays
    // at 4.
    state.setSearchText(QStringLiteral("ET"));
    EXPECT_EQ(visibleTitles(state), texts({"beta"}));
    EXPECT_EQ(state.statusText(), QStringLiteral("Showing 1 of 4 movies"));
}

TEST(MoviesPageStateTest, GenreFilterShowsOnlyWhenSomeFilmHasAGenre) {
    MoviesPageState state;
    // An empty genre list and unreadable genre text both count as no genre.
    state.setEntries(
        filmList({{.title = QStringLiteral("A")}, {.title = QStringLiteral("B"), .genres = QStringLiteral("bad")}}));
    EXPECT_EQ(control(state.filterControls(), QStringLiteral("genre")), nullptr);

    state.setEntries(filmList(
        {{.title = QStringLiteral("A"), .genres = QStringLiteral("[\"Drama\"]")}, {.title = QStringLiteral("B")}}));
    const MoviesFilterControl* genre = control(state.filterControls(), QStringLiteral("genre"));
    ASSERT_NE(genre, nullptr);
    EXPECT_EQ(genre->options, texts({"All", "Drama"}));
}

// A stored choice that the control can no longer show is not applied either,
// so the user never looks at "All" while films are hidden.
TEST(MoviesPageStateTest, ChoicesThatLostTheirOptionStopFiltering) {
    MoviesPageState state;
    state.setEntries(filmList({{.title = QStringLiteral("A"), .genres = QStringLiteral("[\"Drama\"]")},
                               {.title = QStringLiteral("B"), .genres = QStringLiteral("[\"Comedy\"]")}}));
    // The value 2 is given for one path, yet the option chosen below reads "(1)": it counts the
    // films listed, not their copies.
    state.setDuplicates({{path(QStringLiteral("A")), 2}});
    state.chooseFilter(QStringLiteral("genre"), QStringLiteral("Drama"));
    state.chooseFilter(QStringLiteral("duplicate status"), QStringLiteral("Duplicates only (1)"));
    EXPECT_EQ(visibleTitles(state), texts({"A"}));

    // The Drama film is gone, and with it the last duplicate.
    state.setDuplicates({});
    state.setEntries(filmList({{.title = QStringLiteral("B"), .genres = QStringLiteral("[\"Comedy\"]")},
                               {.title = QStringLiteral("C"), .genres = QStringLiteral("[\"Comedy\"]")}}));
    const auto controls = state.filterControls();
    // With no duplicates left the control is gone, so a choice still in force would have no
    // visible way to be undone.
    EXPECT_EQ(control(controls, QStringLiteral("duplicate status")), nullptr);
    ASSERT_NE(control(controls, QStringLiteral("genre")), nullptr);
    // The genre control survives because of "Comedy", but "Drama" is no longer among its options,
    // so it falls back to "All".
    EXPECT_EQ(control(controls, QStringLiteral("genre"))->value, QStringLiteral("All"));
    // Were the old choices still applied, neither B nor C would pass: they are comedies and not
    // duplicates.
    EXPECT_EQ(visibleTitles(state), texts({"B", "C"}));
}

TEST(MoviesPageStateTest, GroupingPutsFilmsUnderTheirFirstGenreWithUnknownLast) {
    MoviesPageState state;
    // Film "b" lists "drama" before "Action", so it must land under "drama": the stored order
    // decides, not the alphabet. "c" has unreadable genres and "e" has none, and both go to
    // "Unknown".
    state.setEntries(filmList({
        {.title = QStringLiteral("b"), .genres = QStringLiteral("[\"drama\", \"Action\"]")},
        {.title = QStringLiteral("c"), .genres = QStringLiteral("not json")},
        {.title = QStringLiteral("a"), .genres = QStringLiteral("[\"Action\"]")},
        {.title = QStringLiteral("d"), .genres = QStringLiteral("[\"Drama\"]")},
        {.title = QStringLiteral("e")},
    }));
    // Genres that differ just in letter case remain separate options, and below they are separate
    // groups.
    EXPECT_EQ(state.genreOptions(), texts({"All", "Action", "drama", "Drama"}));
    state.chooseFilter(QStringLiteral("group by"), QStringLiteral("Genre"));
    QStringList rows;
    // A row is either a header, where `group` indexes `groups()`, or a film, where `film` indexes
    // `entries()`. Check `isHeader()` before using either index.
    for (const MovieListRow& row : state.listRows()) {
        rows << (row.isHeader() ? QStringLiteral("# ") + state.groups()[static_cast<size_t>(row.group)].name
                                : state.entries()[static_cast<size_t>(row.film)].displayTitle);
    }
    EXPECT_EQ(rows, texts({"# Action", "a", "# drama", "b", "# Drama", "d", "# Unknown", "c", "e"}));

    // Collapsing is by exact name, so "drama" closes while "Drama" stays open.
    state.toggleGenreCollapsed(QStringLiteral("drama"));
    state.toggleGenreCollapsed(QStringLiteral("Unknown"));
    rows.clear();
    for (const MovieListRow& row : state.listRows()) rows << QString::number(row.film);
    // Of the 9 rows before, "drama" hides one film and "Unknown" hides two, which leaves 6.
    // Headers of collapsed groups stay in the list, so the last row is now the "Unknown" header.
    EXPECT_EQ(rows.size(), 6);
    EXPECT_EQ(state.listRows().back().isHeader(), true);
}

TEST(MoviesPageStateTest, SelectAllVisibleTwiceSelectsThenDeselectsOnlyVisibleFilms) {
    MoviesPageState state;
    state.setEntries(filmList(
        {{.title = QStringLiteral("Heat")}, {.title = QStringLiteral("Alien")}, {.title = QStringLiteral("Aliens")}}));
    state.toggleSelected(path(QStringLiteral("Heat")));
    state.setSearchText(QStringLiteral("alien"));
    // The one selected film, Heat, is hidden by the search. The result is still `some`, so
    // selected films out of view are reflected too.
    EXPECT_EQ(state.selectionState(), MoviesSelectionState::some);
    state.selectAllVisible();
    // Selecting all adds the two visible films to the hidden one: 1 + 2 = 3.
    EXPECT_EQ(state.selection().size(), 3);
    EXPECT_EQ(state.selectionState(), MoviesSelectionState::all);
    state.selectAllVisible();
    // Every visible film was selected, so the second call deselects those two and leaves Heat,
    // which the search hides.
    EXPECT_EQ(state.selection(), QSet<QString>{path(QStringLiteral("Heat"))});
    state.clearSelection();
    EXPECT_EQ(state.selectionState(), MoviesSelectionState::none);
}

TEST(MoviesPageStateTest, BulkActionsTakeOnlyVisibleSelectedFilmsInTitleOrder) {
    std::vector<Film> films;
    for (int i = 0; i < 10; ++i) {
        // Titles are given in falling order, "Keep 9" to "Keep 6" and then "Other 5" to "Other 0",
        // so a result in input order would fail the check below.
        films.push_back({.title = (i < 4 ? QStringLiteral("Keep %1") : QStringLiteral("Other %1")).arg(9 - i)});
    }
    MoviesPageState state;
    state.setEntries(filmList(films));
    // Selects all ten films before the search hides six of them. In the other order just the four
    // "Keep" films would be selected, and the test could not tell visible from selected.
    state.selectAllVisible();
    state.setSearchText(QStringLiteral("keep"));
    const std::vector<int> taken = state.filmsForBulkAction();
    QStringList titles;
    for (int film : taken) titles << state.entries()[static_cast<size_t>(film)].displayTitle;
    EXPECT_EQ(titles, texts({"Keep 6", "Keep 7", "Keep 8", "Keep 9"}));
    // Asking for the films of a bulk action leaves the selection alone, so the six hidden ones
    // stay selected.
    EXPECT_EQ(state.selection().size(), 10);
    // The action at index 3 is not one of the two switched on here, so its tooltip carries the
    // reason after the usual text.
    EXPECT_EQ(moviesBulkActions(4, {.addToPlaylist = true, .remove = true})[3].tooltip,
              labelWithReason(QStringLiteral("Go through the 4 selected movies one at a time. For each, fix the match, "
                                             "skip it, or stop."),
                              notInThisBuildReason()));
}

TEST(MoviesPageStateTest, NewFilmListPrunesSelectionAndClosesAVanishedOpenFilm) {
    MoviesPageState state;
    state.setEntries(filmList({{.title = QStringLiteral("A")}, {.title = QStringLiteral("B")}}));
    state.toggleSelected(path(QStringLiteral("A")));
    state.toggleSelected(path(QStringLiteral("B")));
    // Opens by library id, while `openMovieEntry` answers with an index into `entries()`: id 2 is
    // entry 1.
    state.openMovie(2);
    ASSERT_EQ(state.openMovieEntry(), 1);

    state.setEntries(filmList({{.title = QStringLiteral("A")}}));
    EXPECT_EQ(state.selection(), QSet<QString>{path(QStringLiteral("A"))});
    EXPECT_EQ(state.openMovieEntry(), std::nullopt);
    // B returns with the same id and path as before. The open film was forgotten when it vanished,
    // so the page doesn't reopen by itself.
    state.setEntries(filmList({{.title = QStringLiteral("A")}, {.title = QStringLiteral("B")}}));
    EXPECT_EQ(state.openMovieEntry(), std::nullopt);
}

// The rebuild's work waits on a runner of the test's, which runs it in any
// order: an older list that comes back last must not replace a newer one.
TEST(MoviesPageStateTest, RebuildsOffTheCallersThreadAndDropsOvertakenLists) {
    // Work is collected here instead of run, so the test picks the order in which rebuilds finish.
    std::vector<std::function<void(std::stop_token)>> held;
    MoviesPageState state;
    // The rebuild delivers its lists into `state`, so `state` is declared first and destroyed
    // last.
    MoviesPageRebuild rebuild(state,
                              [&held](std::function<void(std::stop_token)> work) { held.push_back(std::move(work)); });
    // Takes indexes into `held`, in the order the work should finish. The default stop token never
    // asks for a stop, so each piece runs to its end, and an old list has to be dropped on
    // delivery. Results reach the state when the deferred work is flushed, not when the work
    // itself returns.
    const auto deliveredInOrder = [&](std::vector<size_t> order) {
        for (size_t work : order) held[work]({});
        held.clear();
        EXPECT_TRUE(flushDeferredWork());
    };

    rebuild.setMovies(filmRows({{.title = QStringLiteral("old")}}));
    rebuild.setMovies(filmRows({{.title = QStringLiteral("zulu")}, {.title = QStringLiteral("Alpha"), .tmdb = 7}}));
    EXPECT_TRUE(rebuild.isRebuilding());
    // Starting a rebuild doesn't touch the state. The page keeps its current list until a finished
    // one is delivered.
    EXPECT_TRUE(state.entries().empty());
    // Runs the newer list first and "old" second, so keeping whichever came back last would show
    // "old".
    deliveredInOrder({1, 0});
    EXPECT_FALSE(rebuild.isRebuilding());
    EXPECT_EQ(visibleTitles(state), texts({"Alpha", "zulu"}));

    // A chosen title shapes the same films again, and sorts by the new name.
    TitleOverrideRow chosen;
    chosen.kind = QStringLiteral("movie");
    chosen.tmdbId = 7;
    chosen.name = QStringLiteral("Omega");
    // Queues work of its own as `held[0]`, ahead of the two film lists that follow as `held[1]`
    // and `held[2]`.
    rebuild.setTitleOverrides(MovieTitleOverrides({chosen}));
    rebuild.setMovies(filmRows({{.title = QStringLiteral("gone")}}));
    rebuild.setMovies(filmRows({{.title = QStringLiteral("zulu")},
                                {.title = QStringLiteral("Alpha"), .tmdb = 7},
                                {.title = QStringLiteral("beta")}}));
    deliveredInOrder({2, 1, 0});
    // The override set earlier also applies to films passed in later. TMDB id 7 turns "Alpha" into
    // "Omega", which sorts between "beta" and "zulu".
    EXPECT_EQ(visibleTitles(state), texts({"beta", "Omega", "zulu"}));

    // One shaped before a newer change began but back after it is dropped too.
    rebuild.setMovies(filmRows({{.title = QStringLiteral("late")}}));
    // The work is finished here, but its result waits for a flush. The next `setMovies` overtakes
    // it in between, so the check for a newer change has to happen at delivery.
    held[0]({});
    rebuild.setMovies(filmRows({{.title = QStringLiteral("later")}}));
    EXPECT_TRUE(flushDeferredWork());
    EXPECT_EQ(visibleTitles(state), texts({"beta", "Omega", "zulu"}));
    // `held` was not cleared after the direct call above, so index 1 is the work for "later".
    deliveredInOrder({1});
    EXPECT_EQ(visibleTitles(state), texts({"later"}));
}

}  // namespace
}  // namespace vlx::test
