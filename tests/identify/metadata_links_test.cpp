/*
 * Tests reading what a user may paste as a match (a number, a prefixed number or a site link) and
 * the list of series that lack a TMDB id. The first part is a table of texts with the expected id
 * or slug and kind, where an empty expectation means the text is refused. The second feeds a
 * handful of cached series through the list builder and checks its counts, order, years and page
 * links.
 */
#include "app/identify/metadata/match_id_text.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

struct IdTextCase {
    const char* text;
    std::optional<MatchIdText> expected;
};

class ParseMatchIdText : public ::testing::TestWithParam<IdTextCase> {};

TEST_P(ParseMatchIdText, ReadsIdentifiersAndSiteLinks) {
    EXPECT_EQ(parseMatchIdText(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

// Expected result for a text that gives a number: the slug stays empty, and so does the kind when
// the text does not name one.
MatchIdText id(qint64 value, const char* kind = nullptr) {
    return MatchIdText{value, std::nullopt, kind ? std::optional<QString>(QString::fromLatin1(kind)) : std::nullopt};
}

MatchIdText slug(const char* value, const char* kind) {
    return MatchIdText{std::nullopt, QString::fromLatin1(value), QString::fromLatin1(kind)};
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseMatchIdText,
    ::testing::Values(IdTextCase{"  12345  ", id(12345)}, IdTextCase{"0", std::nullopt}, IdTextCase{"", std::nullopt},
                      IdTextCase{"Series-81189", id(81189, "series")}, IdTextCase{"movie-42", id(42, "movie")},
                      IdTextCase{"https://thetvdb.com/dereferrer/movie/123", id(123, "movie")},
                      IdTextCase{"https://thetvdb.com/dereferrer/episode/123", std::nullopt},
                      IdTextCase{"https://www.thetvdb.com/dereferrer/series/0", std::nullopt},
                      IdTextCase{"thetvdb.com/series/the-office-us", slug("the-office-us", "series")},
                      IdTextCase{"//thetvdb.com/movies/Northern%2DSignal", slug("northern-signal", "movie")},
                      IdTextCase{"https://thetvdb.com/series/the_office", std::nullopt},
                      IdTextCase{"https://thetvdb.com/people/123", std::nullopt},
                      IdTextCase{"https://thetvdb.com/?tab=series&id=42", id(42, "series")},
                      IdTextCase{"https://example.com/series/thetvdb.com", std::nullopt},
                      IdTextCase{"https://evilthetvdb.com/series/harbour-lights", std::nullopt}));

// Case is ignored and the plural is folded into the singular; a word for another kind of record
// gives no value.
TEST(MatchKindOf, KnowsTheThreeWords) {
    EXPECT_EQ(matchKindOf(QStringLiteral("Movies")), QStringLiteral("movie"));
    EXPECT_EQ(matchKindOf(QStringLiteral("SERIES")), QStringLiteral("series"));
    EXPECT_FALSE(matchKindOf(QStringLiteral("episode")).has_value());
}

TEST(SeriesWithoutTmdbList, ListsCheckedSeriesWithoutTmdbIdsByName) {
    const QDateTime checked(QDate(2026, 1, 2), QTime(3, 4));
    const std::vector<CachedSeriesSummary> cached = {
        {1, std::nullopt, QStringLiteral("harbour Lights"), QStringLiteral("2004-09-12"),
         QStringLiteral("harbour-lights"), checked},
        {2, 1411, QStringLiteral("Has Tmdb"), std::nullopt, std::nullopt, checked},
        {3, std::nullopt, QStringLiteral("Unchecked"), std::nullopt, std::nullopt, std::nullopt},
        {4, std::nullopt, QStringLiteral("Blue Harbour"), QStringLiteral("201"), QStringLiteral("blue harbour"),
         checked},
        {5, std::nullopt, QStringLiteral("Harbour Lights"), QStringLiteral("2019"), std::nullopt, checked},
    };
    // Six ids go in and each is counted once: 2 has a TMDB id, 3 and 6 are not checked yet, and 1,
    // 4 and 5 become entries.
    const SeriesWithoutTmdbList list = buildSeriesWithoutTmdbList({1, 2, 3, 4, 5, 6}, cached);

    EXPECT_EQ(list.withTmdbId, 1);
    EXPECT_EQ(list.notCheckedYet, 2);  // 3 is unchecked, 6 is not cached at all
    ASSERT_EQ(list.entries.size(), 3u);
    // Sorted by name without regard to case: "Blue Harbour" comes first, and "harbour Lights" is
    // not pushed behind the capitals.
    EXPECT_EQ(list.entries[0].seriesId, 4);
    // "201" is too short for a year, so the entry has none. Its slug holds a space and cannot form
    // a link, so the page address falls back to the one built from the id.
    EXPECT_FALSE(list.entries[0].year.has_value());
    EXPECT_EQ(list.entries[0].pageAddress, QStringLiteral("https://thetvdb.com/dereferrer/series/4"));
    EXPECT_EQ(list.entries[1].seriesId, 1);
    EXPECT_EQ(list.entries[1].year, 2004);
    EXPECT_EQ(list.entries[1].pageAddress, QStringLiteral("https://thetvdb.com/series/harbour-lights"));
    EXPECT_EQ(list.entries[2].seriesId, 5);
}

}  // namespace
}  // namespace vlx
