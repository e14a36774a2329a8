/*
 * Checks the functions that turn a movie's stored fields into genres, titles, match labels, count
 * texts and title overrides. They are called directly with small inputs, mostly from tables that
 * pair an input with its expected result. No state passes from one test to another, so a row can
 * be added to a table without touching the rest.
 */
#include "app/browse/movies/movie_facts.h"
#include "app/browse/movies/movie_title_overrides.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

TEST(MovieFactsTest, GenresAreReadFromJsonListsOnly) {
    // Everything but a JSON array gives an empty list. Inside an array, strings are trimmed, and
    // blank strings, numbers and nulls are dropped, so the mixed case keeps just "Drama" and
    // "Sci-Fi". In the deeply nested case the outer array holds another array, not a string, so it
    // yields no genre either.
    const std::vector<std::pair<std::optional<QString>, QStringList>> cases{
        {std::nullopt, {}},
        {QString(), {}},
        {QStringLiteral("not json"), {}},
        {QStringLiteral("{\"a\":\"Drama\"}"), {}},
        {QStringLiteral("\"Drama\""), {}},
        {QStringLiteral("[\" Drama \", \"\", \"  \", 7, null, \"Sci-Fi\"]"), {QStringLiteral("Drama"), QStringLiteral("Sci-Fi")}},
        {QStringLiteral("[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"x\"]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"),
         {}},
    };
    for (const auto& [json, genres] : cases) EXPECT_EQ(parseGenres(json), genres) << json.value_or(QStringLiteral("<null>")).toStdString();
}

TEST(MovieFactsTest, DisplayTitlePrefersOverrideThenTitleThenFileName) {
    LibraryMovie movie;
    movie.fileName = QStringLiteral("heat.1995.mkv");
    // With no title set, the whole file name is shown, extension included.
    EXPECT_EQ(movieDisplayTitle(movie), QStringLiteral("heat.1995.mkv"));
    movie.title = QStringLiteral("Heat");
    EXPECT_EQ(movieDisplayTitle(movie), QStringLiteral("Heat"));
    EXPECT_EQ(movieDisplayTitle(movie, QStringLiteral("Heat (Director's Cut)")), QStringLiteral("Heat (Director's Cut)"));
    // The order ignores letter case. By character code "B" (66) comes before "a" (97), which would
    // put "Brazil" ahead of "alien".
    EXPECT_TRUE(movieTitleOrder(QStringLiteral("alien"), QStringLiteral("Brazil")));
    EXPECT_FALSE(movieTitleOrder(QStringLiteral("Brazil"), QStringLiteral("alien")));
}

TEST(MovieFactsTest, MatchLabelsAndTextsFollowStatusConfidenceAndSource) {
    struct Case {
        MatchFacts match;
        bool verify;
        std::optional<QString> label;
        QString text;
    };
    // Verification needs the status "Matched", a known confidence below 60 and a source other than
    // "user". So 59 with "auto" or with no source asks for it, while 60, a missing confidence or a
    // user's own choice does not. "Unidentified" at 10 and "Unknown" at 20 show that a low
    // confidence alone isn't enough. A missing label means no badge text, though `matchStatusText`
    // still returns a sentence.
    const std::vector<Case> cases{
        {{QStringLiteral("Mismatch"), std::nullopt, std::nullopt}, false, QStringLiteral("Check match"),
         QStringLiteral("File name and match disagree")},
        {{QStringLiteral("Unmatched"), std::nullopt, std::nullopt}, false, QStringLiteral("Needs match"), QStringLiteral("No match found")},
        {{QStringLiteral("Unidentified"), 10, std::nullopt}, false, QStringLiteral("Needs match"), QStringLiteral("No match found")},
        {{QStringLiteral("Suspect"), std::nullopt, std::nullopt}, false, QStringLiteral("Needs match"),
         QStringLiteral("Looks like a folder name, not a show")},
        {{QStringLiteral("Matched"), 59, QStringLiteral("auto")}, true, QStringLiteral("Needs verification · 59%"),
         QStringLiteral("Needs verification (59% sure)")},
        {{QStringLiteral("Matched"), 59, std::nullopt}, true, QStringLiteral("Needs verification · 59%"),
         QStringLiteral("Needs verification (59% sure)")},
        {{QStringLiteral("Matched"), 59, QStringLiteral("user")}, false, std::nullopt, QStringLiteral("Matched")},
        {{QStringLiteral("Matched"), 60, QStringLiteral("auto")}, false, std::nullopt, QStringLiteral("Matched")},
        {{QStringLiteral("Matched"), std::nullopt, QStringLiteral("auto")}, false, std::nullopt, QStringLiteral("Matched")},
        {{QStringLiteral("Unknown"), 20, std::nullopt}, false, std::nullopt, QStringLiteral("Not checked yet")},
    };
    for (const Case& c : cases) {
        // A missing confidence prints as -1, which keeps the two "Mismatch"-like cases without a
        // number readable in a failure.
        SCOPED_TRACE(c.match.status.toStdString() + " " + std::to_string(c.match.confidence.value_or(-1)));
        EXPECT_EQ(needsVerification(c.match), c.verify);
        EXPECT_EQ(matchStatusLabel(c.match), c.label);
        EXPECT_EQ(matchStatusText(c.match), c.text);
    }
}

TEST(MovieFactsTest, CountTextNamesFilmsFirstAndLeavesOutZeros) {
    // Two zeros give an empty text rather than "0 films", so a caller can test for emptiness.
    EXPECT_EQ(countText(0, 0), QString());
    EXPECT_EQ(countText(1, 0), QStringLiteral("1 episode"));
    EXPECT_EQ(countText(0, 1), QStringLiteral("1 film"));
    EXPECT_EQ(countText(2, 3), QStringLiteral("3 films and 2 episodes"));
}

TEST(MovieFactsTest, TitleOverrideIsFoundByTvdbIdFirstThenByAnAgreeingTmdbId) {
    const auto row = [](const char* kind, std::optional<qint64> tvdb, std::optional<qint64> tmdb, const char* name) {
        TitleOverrideRow override;
        override.kind = QString::fromLatin1(kind);
        override.tvdbId = tvdb;
        override.tmdbId = tmdb;
        override.name = QString::fromLatin1(name);
        return override;
    };
    // The rows cover an override with both ids, one without a TVDB id, one whose TVDB id can
    // contradict the film's, and one of another kind.
    const MovieTitleOverrides overrides({row("movie", 11, 500, "By TVDB"), row("movie", std::nullopt, 600, "Any TVDB"),
                                         row("movie", 12, 700, "Other TVDB"), row("show", 13, 800, "A show")});
    struct Case {
        std::optional<qint64> tmdb;
        std::optional<qint64> tvdb;
        std::optional<QString> name;
    };
    // In {999, 11} the TVDB id decides, although the row's TMDB id is 500. A TMDB match counts
    // when either side lacks a TVDB id: the row does in {600, 55}, the film in {700, none}. In
    // {700, 55} the row's TVDB id is 12, which contradicts 55, so the match is refused. {800, 13}
    // hits just a "show" row, which movies ignore.
    const std::vector<Case> cases{
        {std::nullopt, 11, QStringLiteral("By TVDB")}, {999, 11, QStringLiteral("By TVDB")},
        {600, 55, QStringLiteral("Any TVDB")},         {700, std::nullopt, QStringLiteral("Other TVDB")},
        {700, 55, std::nullopt},                       {700, 12, QStringLiteral("Other TVDB")},
        {800, 13, std::nullopt},                       {0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(movieTitleOverride(overrides, c.tmdb, c.tvdb), c.name)
            << c.tmdb.value_or(-1) << "/" << c.tvdb.value_or(-1);
    }
}

}  // namespace
}  // namespace vlx::test
