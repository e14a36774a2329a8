/*
 * Exercises the metadata proxy against a fake service and checks the parameters sent, the number
 * of requests and the way answers and errors reach the caller. Results have two layers: the outer
 * one fails when the service cannot be reached, while an empty optional or list inside a success
 * means there is nothing to show. Most tests ask twice and compare request counts to tell a cached
 * answer from a new one, and a manual clock moves entries to their expiry.
 */
#include "tests/identify/metadata_fixture.h"

namespace vlx::test {
namespace {

using namespace std::chrono_literals;
using Json = vlx::Json;

struct LanguageCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::optional<QString> language;
    std::optional<std::string> sent;  // the language parameter on the wire
};

class VlxProxySeriesLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(VlxProxySeriesLanguage, SendsOnlyAValidNonEnglishCode) {
    MetadataStack stack;
    const auto series = stack.proxy->seriesDetails(81189, GetParam().language);
    ASSERT_TRUE(series.has_value());
    ASSERT_TRUE(series->has_value());
    const Json params = stack.service.requests().at(0).params;
    // An expected code is compared through value(), whose empty default turns a missing parameter
    // into a failed check instead of an exception. Without an expected code the parameter must be
    // absent, not merely empty.
    if (GetParam().sent)
        EXPECT_EQ(params.value("language", std::string()), *GetParam().sent);
    else
        EXPECT_FALSE(params.contains("language"));
    EXPECT_EQ(params["tvdb_id"], 81189);
}

// "ENG", "en" and "en-US" all mean English or are no three-letter code, so nothing is sent. " jpn
// " is trimmed and goes out as "jpn".
INSTANTIATE_TEST_SUITE_P(Languages, VlxProxySeriesLanguage,
                         ::testing::Values(LanguageCase{"None", std::nullopt, std::nullopt},
                                           LanguageCase{"UpperEnglish", QStringLiteral("ENG"), std::nullopt},
                                           LanguageCase{"TwoLetters", QStringLiteral("en"), std::nullopt},
                                           LanguageCase{"Locale", QStringLiteral("en-US"), std::nullopt},
                                           LanguageCase{"Japanese", QStringLiteral(" jpn "), std::string("jpn")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VlxProxy, KeepsSeriesRecordsSixHoursPerLanguage) {
    MetadataStack stack;
    ASSERT_TRUE(stack.proxy->seriesDetails(81189, QStringLiteral("ENG")));
    // No language and "ENG" both lead to a request without a language parameter, so they share one
    // entry and the count stays at 1.
    const auto again = stack.proxy->seriesDetails(81189);
    ASSERT_TRUE(again && *again);
    EXPECT_EQ((*again)->nameAsWritten, QStringLiteral("Harbour Lights"));
    EXPECT_EQ(stack.service.requestCount("get_series"), 1u);

    // Another language has its own entry, so this costs a second request although the id is the
    // same.
    const auto french = stack.proxy->seriesDetails(81189, QStringLiteral("fra"));
    ASSERT_TRUE(french && *french);
    EXPECT_EQ((*french)->heading.localizedName, QStringLiteral("Les Feux du Port"));
    EXPECT_EQ(stack.service.requestCount("get_series"), 2u);

    // The clock has not moved since the first request, so the English entry is now one second
    // short of six hours.
    stack.clock.advance(6h - 1s);
    ASSERT_TRUE(stack.proxy->seriesDetails(81189));
    EXPECT_EQ(stack.service.requestCount("get_series"), 2u);
    // At exactly six hours the entry is expired. The read one second earlier did not extend its
    // life.
    stack.clock.advance(1s);
    ASSERT_TRUE(stack.proxy->seriesDetails(81189));
    EXPECT_EQ(stack.service.requestCount("get_series"), 3u);
}

TEST(VlxProxy, AnswersNothingForMissingRecordsAndAsksAgainNextTime) {
    MetadataStack stack;
    LogCapture log;
    const auto unknown = stack.proxy->filmDetails(999);
    ASSERT_TRUE(unknown.has_value());
    EXPECT_FALSE(unknown->has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("[VlxProxy] getMovie(999) failed: not_found")));

    // Applies to a single get_series request: the service reports success but sends no record.
    stack.service.queueReply(FakeMetadataService::Reply{200, R"({"ok":true})"}, "get_series");
    const auto withoutRecord = stack.proxy->seriesDetails(81189);
    ASSERT_TRUE(withoutRecord.has_value());
    EXPECT_FALSE(withoutRecord->has_value());
    const auto next = stack.proxy->seriesDetails(81189);
    ASSERT_TRUE(next && *next);
    // Two requests show that the empty answer was not cached, so a record that turns up later is
    // found at once.
    EXPECT_EQ(stack.service.requestCount("get_series"), 2u);
}

TEST(VlxProxy, PassesNetworkFailuresToTheCaller) {
    MetadataStack stack;
    // With the service stopped, the connection itself fails, which is the case that has to reach
    // the caller as an error.
    stack.service.stop();
    const auto series = stack.proxy->seriesDetails(81189);
    ASSERT_FALSE(series.has_value());
    EXPECT_EQ(series.error().transportError, HttpErrorKind::connection);
    const auto search = stack.proxy->seriesSearchHits(QStringLiteral("harbour"));
    ASSERT_FALSE(search.has_value());
}

TEST(VlxProxy, SearchesSeriesAndCachesTheResultsForThirtyMinutes) {
    MetadataStack stack;
    const auto hits = stack.proxy->seriesSearchHits(QStringLiteral("  Harbour Lights "));
    ASSERT_TRUE(hits.has_value());
    ASSERT_EQ(hits->size(), 2u);  // two shows of the same name
    // The query goes out exactly as typed, blanks included; only the cache key is normalised, as
    // the lower-case search further down shows.
    EXPECT_EQ(stack.service.requests().at(0).params, (Json{{"query", "  Harbour Lights "}}));
    EXPECT_EQ((*hits)[0].tvdbId, 81189);
    EXPECT_EQ((*hits)[0].firstAired, QStringLiteral("2004-01-01"));
    // Text ids are converted for tvdbId, while anyId keeps the form in which the id arrived.
    EXPECT_EQ((*hits)[1].tvdbId, 81190);  // the service sent this id as text
    EXPECT_TRUE((*hits)[1].anyId.isText);
    EXPECT_EQ((*hits)[1].anyId.text, QStringLiteral("81190"));
    EXPECT_EQ(stack.proxy->lastTriedLanguages(), (QStringList{QStringLiteral("eng"), QStringLiteral("fra")}));

    // Emptied on purpose: the next search is answered from the cache and still has to bring the
    // tried languages back.
    stack.proxy->clearTriedLanguages();
    ASSERT_TRUE(stack.proxy->seriesSearchHits(QStringLiteral("harbour lights")));
    EXPECT_EQ(stack.service.requestCount("search_series"), 1u);
    EXPECT_EQ(stack.proxy->lastTriedLanguages().size(), 2);

    // No time has passed since the first search, so the entry is exactly thirty minutes old and
    // already counts as expired.
    stack.clock.advance(30min);
    ASSERT_TRUE(stack.proxy->seriesSearchHits(QStringLiteral("harbour lights")));
    EXPECT_EQ(stack.service.requestCount("search_series"), 2u);

    // The query has an accented capital, so it has to survive encoding on the way out, and the
    // name on the way back.
    const auto accented = stack.proxy->seriesSearchHits(QStringLiteral("ÉCLATS"));
    ASSERT_TRUE(accented.has_value());
    ASSERT_EQ(accented->size(), 1u);
    EXPECT_EQ((*accented)[0].names.name, QStringLiteral("Les Éclats du Café"));
}

TEST(VlxProxy, SendsNoSearchWithoutLettersOrDigits) {
    MetadataStack stack;
    const auto hits = stack.proxy->seriesSearchHits(QStringLiteral("???"));
    ASSERT_TRUE(hits.has_value());
    EXPECT_TRUE(hits->empty());
    // The query was turned away before any request was made.
    EXPECT_TRUE(stack.service.requests().empty());

    // "x" passes the proxy's own check, so here the service does the refusing. This error code is
    // treated as an ordinary search without hits: no error code is kept and no failure is logged.
    stack.service.queueServiceError(400, "query_has_no_letters", "No letters.", "search_series");
    LogCapture log;
    const auto refused = stack.proxy->seriesSearchHits(QStringLiteral("x"));
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->empty());
    EXPECT_FALSE(stack.proxy->lastSearchErrorCode().has_value());
    EXPECT_FALSE(log.contains(QStringLiteral("searchSeries failed")));
}

TEST(VlxProxy, RemembersAFailedSearchWithoutCachingIt) {
    MetadataStack stack;
    stack.service.queueServiceError(429, "rate_limited", "Slow down.", "search_series");
    const auto failed = stack.proxy->seriesSearchHits(QStringLiteral("The Office"));
    // An error answer from the service still counts as a successful call with no hits, unlike a
    // broken connection; the reason is available only through the error code.
    ASSERT_TRUE(failed.has_value());
    EXPECT_TRUE(failed->empty());
    EXPECT_EQ(stack.proxy->lastSearchErrorCode(), QStringLiteral("rate_limited"));
    // The key is "ss:" followed by the query in lower case, so "The Office" and "the office" share
    // it.
    EXPECT_EQ(stack.proxy->searchFailure(QStringLiteral("ss:the office")), QStringLiteral("rate_limited"));
    EXPECT_TRUE(stack.proxy->lastTriedLanguages().isEmpty());

    ASSERT_TRUE(stack.proxy->seriesSearchHits(QStringLiteral("the office")));
    // A cached empty list would have left the count at 1. The successful search then clears both
    // the last error code and the failure kept under the key.
    EXPECT_EQ(stack.service.requestCount("search_series"), 2u);
    EXPECT_FALSE(stack.proxy->lastSearchErrorCode().has_value());
    EXPECT_FALSE(stack.proxy->searchFailure(QStringLiteral("ss:the office")).has_value());
}

TEST(VlxProxy, SearchesFilmsWithAYearOnlyWhenItIsPlausible) {
    MetadataStack stack;
    // 1850 is not accepted as a year, so the search is sent without one and finds both films.
    const auto anyYear = stack.proxy->filmSearchHits(QStringLiteral("Northern Signal"), 1850);
    ASSERT_TRUE(anyYear.has_value());
    EXPECT_EQ(anyYear->size(), 2u);
    EXPECT_EQ(stack.service.requests().at(0).params, (Json{{"query", "Northern Signal"}}));

    const auto in1979 = stack.proxy->filmSearchHits(QStringLiteral("Northern Signal"), 1979);
    ASSERT_TRUE(in1979.has_value());
    ASSERT_EQ(in1979->size(), 1u);
    EXPECT_EQ((*in1979)[0].tvdbId, 5001);
    EXPECT_EQ((*in1979)[0].firstAired, QStringLiteral("1979-01-01"));
    EXPECT_EQ(stack.service.requests().at(1).params, (Json{{"query", "Northern Signal"}, {"year", 1979}}));

    ASSERT_TRUE(stack.proxy->filmSearchHits(QStringLiteral("northern signal"), 1850));
    ASSERT_TRUE(stack.proxy->filmSearchHits(QStringLiteral("northern signal"), 1979));
    // Still two requests after four searches: the cache ignores case but keeps a search with a
    // year apart from one without.
    EXPECT_EQ(stack.service.requestCount("search_movie"), 2u);
}

TEST(VlxProxy, GivesLocalizedSeriesTextAndFilmTitles) {
    MetadataStack stack;
    const auto french = stack.proxy->localizedSeriesText(81189, QStringLiteral("fra"));
    ASSERT_TRUE(french && *french);
    EXPECT_EQ((*french)->name, QStringLiteral("Les Feux du Port"));
    EXPECT_EQ((*french)->overview, QStringLiteral("Une famille de gardiens de phare."));
    EXPECT_EQ((*french)->language, QStringLiteral("fra"));

    // A two-letter code is not accepted as a language here, and the answer is empty rather than an
    // error.
    const auto noLanguage = stack.proxy->localizedSeriesText(81189, QStringLiteral("fr"));
    ASSERT_TRUE(noLanguage.has_value());
    EXPECT_FALSE(noLanguage->has_value());

    const auto title = stack.proxy->movieTitleById(5003);
    ASSERT_TRUE(title && *title);
    // The first star unwraps the result, the second the optional inside it.
    EXPECT_EQ(**title, (PreferredTitle{QStringLiteral("eng"), QStringLiteral("Last Summer")}));

    // The same id is asked for again after the switch, so a title chosen under the old preference
    // must not be returned.
    stack.proxy->setTitleOriginalLanguage(true);
    const auto original = stack.proxy->movieTitleById(5003);
    ASSERT_TRUE(original && *original);
    EXPECT_EQ(**original, (PreferredTitle{QStringLiteral("fra"), QStringLiteral("L'Été Dernier")}));
}

TEST(VlxProxy, OfflineModeGivesEmptyAnswersQuietly) {
    MetadataStack stack;
    stack.settings.setBool(QStringLiteral("use_online_mode"), false);
    LogCapture log;
    const auto series = stack.proxy->seriesDetails(81189);
    ASSERT_TRUE(series.has_value());
    EXPECT_FALSE(series->has_value());
    const auto season = stack.proxy->seasonEpisodes(81189, 1);
    ASSERT_TRUE(season.has_value());
    EXPECT_TRUE(season->empty());
    EXPECT_TRUE(stack.service.requests().empty());
    // Unlike a missing record, which is logged, an empty answer in offline mode must leave no line
    // from the proxy.
    EXPECT_FALSE(log.contains(QStringLiteral("[VlxProxy]")));
}

}  // namespace
}  // namespace vlx::test
