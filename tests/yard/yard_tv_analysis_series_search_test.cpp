#include "app/yard/analysis/series_search.h"
#include "tests/yard/yard_tv_analysis_fixture.h"

namespace {

using vlx::Json;
using vlx::test::YardTvAnalysisTest;

// Puts an optional episode into one comparable string, such as "S2E2 Salt & Stone", without
// padding the numbers. No episode gives "none", and a missing number or name leaves its place
// empty.
QString episodeCode(const std::optional<vlx::SeasonEpisodeRecord>& episode) {
    if (!episode) return QStringLiteral("none");
    const auto number = [](std::optional<qint64> value) { return value ? QString::number(*value) : QString(); };
    // The three values go into a single arg call, which fills the places in one pass; with chained
    // calls, a "%1" inside a value could be replaced in turn.
    return QStringLiteral("S%1E%2 %3")
        .arg(number(episode->fields.seasonNumber), number(episode->fields.episodeNumber),
             episode->fields.name.value_or(QString()));
}

// A title may match in part ("Keeper"), in another case, or with "and" for "&". One that resembles
// no episode finds nothing rather than the nearest.
TEST_F(YardTvAnalysisTest, EpisodesAreFoundByTitleAcrossTheSeasons) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Keeper"), QStringLiteral("S1E1 The Keeper")},
        {QStringLiteral("the keeper"), QStringLiteral("S1E1 The Keeper")},
        {QStringLiteral("Salt and Stone"), QStringLiteral("S2E2 Salt & Stone")},
        {QStringLiteral("Nothing Like It"), QStringLiteral("none")},
    };
    for (const auto& [title, expected] : cases) {
        EXPECT_EQ(episodeCode(vlx::findEpisodeByTitle(*stack.proxy, 81189, title, QStringLiteral("eng"))), expected)
            << title.toStdString();
    }
    // In English the seasons the series lists come in one batch, not one request each.
    EXPECT_EQ(stack.service.requestCount("get_season"), 0u);
    // Counted after all four searches, so the later titles have to be answered from the batch
    // already fetched. The French search follows the counts and cannot disturb them.
    EXPECT_EQ(stack.service.requestCount("get_seasons_batch"), 1u);

    EXPECT_EQ(
        episodeCode(vlx::findEpisodeByTitle(*stack.proxy, 81189, QStringLiteral("Return Tide"), QStringLiteral("fra"))),
        QStringLiteral("S2E1 Return Tide"));
}

TEST_F(YardTvAnalysisTest, EpisodeTitlesChooseASeriesOnlyWithAClearLead) {
    const auto hit = [](qint64 id) { return vlx::searchHitRecordOf(Json{{"tvdb_id", id}, {"name", "Harbour Lights"}}); };
    // The right series stands second, so an answer that merely took the first result would fail.
    const std::vector<vlx::SearchHitRecord> bothSeries{hit(81190), hit(81189)};
    QStringList log;
    // The spaces around the title must not matter; the log below shows it trimmed. The two numbers
    // are the season and the episode whose title is compared in each series.
    const auto chosen = vlx::verifyEpisodeTitles(*stack.proxy, QStringLiteral(" The Keeper "), bothSeries, 1, 1, log);
    ASSERT_TRUE(chosen.has_value());
    // resultIndex points into the list that was passed in, so its range is checked before it is
    // used.
    ASSERT_LT(chosen->resultIndex, bothSeries.size());
    EXPECT_EQ(bothSeries[chosen->resultIndex].tvdbId, 81189);
    EXPECT_EQ(episodeCode(chosen->episode), QStringLiteral("S1E1 The Keeper"));
    // The scores are logged from the highest down, not in the order of the results: 81189 was
    // passed second but leads with 105.
    EXPECT_EQ(
        log,
        (QStringList{
            QStringLiteral("Episode-title verification (S1 E1 \"The Keeper\"): Harbour Lights=105, Harbour Lights=5"),
            QStringLiteral("Episode-title verification: chose 'Harbour Lights' — 'The Keeper' scored 105.")}));

    // Names are put into the log as they stand, even with "%1" in them.
    const std::vector<vlx::SearchHitRecord> oddNames{
        vlx::searchHitRecordOf(Json{{"tvdb_id", 81189}, {"name", "Harbour %1 Lights"}}),
        vlx::searchHitRecordOf(Json{{"tvdb_id", 81190}, {"name", "Harbour %2"}})};
    // The whole list is compared below, so the lines of the first call have to go first.
    log.clear();
    ASSERT_TRUE(vlx::verifyEpisodeTitles(*stack.proxy, QStringLiteral("The Keeper"), oddNames, 1, 1, log).has_value());
    EXPECT_EQ(
        log,
        (QStringList{
            QStringLiteral("Episode-title verification (S1 E1 \"The Keeper\"): Harbour %1 Lights=105, Harbour %2=5"),
            QStringLiteral("Episode-title verification: chose 'Harbour %1 Lights' — 'The Keeper' scored 105.")}));

    // Each row lacks one condition for a choice: a lead over the runner-up (the same series twice
    // scores the same), a title that fits, a second result to compare with, or a title that is
    // more than spaces.
    const struct {
        const char* label;
        std::vector<vlx::SearchHitRecord> results;
        QString title;
    } refusals[] = {
        {"a tie", {hit(81189), hit(81189)}, QStringLiteral("The Keeper")},
        {"no title fits", bothSeries, QStringLiteral("Lighthouse Keeping")},
        {"one result", {hit(81189)}, QStringLiteral("The Keeper")},
        {"no title", bothSeries, QStringLiteral("  ")},
    };
    for (const auto& refusal : refusals) {
        QStringList lines;
        EXPECT_FALSE(vlx::verifyEpisodeTitles(*stack.proxy, refusal.title, refusal.results, 1, 1, lines).has_value())
            << refusal.label;
    }
}

TEST_F(YardTvAnalysisTest, CandidateNamesComeFromTheResultOrTheSeriesInTheLanguage) {
    const vlx::SearchHitRecord withTranslations =
        vlx::searchHitRecordOf(Json{{"tvdb_id", 81189},
                                    {"name", "Harbour Lights"},
                                    {"primary_name", "Harbour Lights"},
                                    {"translations", {{"eng", "Harbour Lights"}, {"fra", "Les Feux du Port"}}}});
    // The result brings its own French name, so this one is taken from its translations.
    EXPECT_EQ(vlx::seriesCandidateName(*stack.proxy, withTranslations, 81189, QStringLiteral("fra")),
              QStringLiteral("Les Feux du Port"));
    const vlx::SearchHitRecord bare = vlx::searchHitRecordOf(Json{{"tvdb_id", 81189}, {"name", "Harbour Lights"}});
    // Without translations in the result, the name comes from the series itself, found by its id.
    EXPECT_EQ(vlx::seriesCandidateName(*stack.proxy, bare, 81189, QStringLiteral("fra")),
              QStringLiteral("Les Feux du Port"));
    // With neither translations nor an id there is nothing to ask for, and the result's own name
    // stays.
    EXPECT_EQ(vlx::seriesCandidateName(*stack.proxy, bare, std::nullopt, QStringLiteral("fra")),
              QStringLiteral("Harbour Lights"));
}

TEST_F(YardTvAnalysisTest, SeriesNamesInALanguageKeepAHeldNameTheSeriesCannotGive) {
    // Joins the language code and the name, so that a test sees which language was really used and
    // not just the one asked for.
    const auto name = [&](qint64 id, const char* language, std::optional<QString> preferred = std::nullopt) {
        const auto answer = vlx::seriesNameInLanguage(*stack.proxy, id, QString::fromUtf8(language), preferred);
        return answer ? answer->first + u':' + answer->second : QStringLiteral("none");
    };
    EXPECT_EQ(name(81189, "fra"), QStringLiteral("fra:Les Feux du Port"));
    // The series has an English name, so that replaces the held one with the year.
    EXPECT_EQ(name(81189, "eng", QStringLiteral("Harbour Lights (2004)")), QStringLiteral("eng:Harbour Lights"));
    EXPECT_EQ(name(72001, "eng"), QStringLiteral("eng:Café Fragments"));
    EXPECT_EQ(name(90210, "eng"), QStringLiteral("eng:Blue Harbour"));
    EXPECT_EQ(name(90210, "jpn"), QStringLiteral("jpn:青い港"));
    // The series gives no German name. Its English one is preferred to the held German name, and
    // the code says "eng" to match.
    EXPECT_EQ(name(90210, "deu", QStringLiteral("Der blaue Hafen")), QStringLiteral("eng:Blue Harbour"));
    EXPECT_EQ(name(12345, "eng"), QStringLiteral("none"));
    // A series with neither a name nor an alias the reader can use.
    stack.service.queueReply({200, R"({"ok":true,"series":{"id":777,"name":"Umi","primary_name":"Umi",)"
                                   R"("nameTranslations":["kor"],"originalLanguage":"jpn"}})"},
                             "get_series");
    // The held name is the last resort: it is trimmed and returned under the language asked for.
    EXPECT_EQ(name(777, "eng", QStringLiteral(" The Sea ")), QStringLiteral("eng:The Sea"));
}

}  // namespace
