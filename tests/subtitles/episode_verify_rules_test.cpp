// The rules and words of the "Episode verify" tab: which episodes it lists
// in which order, its counts, and what cards, details and notices say.
#include "app/subtitles/manager/episode_verify_rules.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Fills only the fields that the rules under test read; the title stays unset until a test sets
// it.
LibraryEpisode verifyRow(qint64 id, std::optional<QString> show, const QString& file, std::optional<qint64> season,
                         std::optional<qint64> episode) {
    LibraryEpisode row;
    row.id = id;
    row.showName = std::move(show);
    row.fileName = file;
    row.season = season;
    row.episode = episode;
    return row;
}

// The claim is S01E01 in each result, with no detected numbers, no reason and the default
// confidence; tests overwrite what they need.
EpisodeVerificationResult verifyResult(bool mismatch, EpisodeVerificationMethod method) {
    EpisodeVerificationResult result;
    result.claimedSeason = 1;
    result.claimedEpisode = 1;
    result.mismatch = mismatch;
    result.method = method;
    return result;
}

// Reduces rows to their ids in the same order, so one comparison checks both the selection and the
// sorting.
std::vector<qint64> idsOf(const std::vector<LibraryEpisode>& rows) {
    std::vector<qint64> ids;
    for (const LibraryEpisode& row : rows) ids.push_back(row.id);
    return ids;
}

// The rows are stored out of order and differ in one point each: "beta" against "Beta", a row
// without show or numbers, and one with an episode but no season. The ids name them in the
// expected lists below.
const std::vector<LibraryEpisode> kLibrary{
    verifyRow(1, u"beta"_s, u"b.S01E02.mkv"_s, 1, 2),
    verifyRow(2, u"Beta"_s, u"B.S02E01.mkv"_s, 2, 1),
    verifyRow(3, std::nullopt, u"Loose.File.mkv"_s, std::nullopt, std::nullopt),
    verifyRow(4, u"Beta"_s, u"B.S01E03.mkv"_s, 1, 3),
    verifyRow(5, u"Beta"_s, u"B.NoSeason.mkv"_s, std::nullopt, 7),
};

TEST(EpisodeVerifyRules, FilterAndOrder) {
    // Row 4 has a result without a mismatch, which must not move it up: it sorts like the rows
    // that were not verified at all.
    EpisodeVerifyResults results;
    results.insert(1, verifyResult(true, EpisodeVerificationMethod::phase1Keywords));
    results.insert(4, verifyResult(false, EpisodeVerificationMethod::phase1Keywords));
    struct Case {
        QString filter;
        std::vector<qint64> ids;
    };
    // Without a filter, row 1 leads by its mismatch and row 3 follows with its empty show name.
    // The three "Beta" rows then go by season: 5 (none, so 0), 4 (season 1), 2 (season 2). The
    // filter ignores case and also finds text from the file name, as "loose" does.
    const Case cases[] = {
        // Mismatch first; then show name with "" first and upper before lower
        // case, then season (missing as 0), then episode.
        {QString(), {1, 3, 5, 4, 2}},
        {u"BETA"_s, {1, 5, 4, 2}},
        {u"loose"_s, {3}},
        {u"s02e"_s, {2}},
        {u" beta"_s, {}},  // not trimmed
        {u"nothing here"_s, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(idsOf(visibleVerifyEpisodes(kLibrary, c.filter, results)), c.ids) << c.filter.toStdString();
    }
}

// Three results give the counts 2 and 1: a noData result does not count as verified, since nothing
// was compared.
TEST(EpisodeVerifyRules, CountsAndChips) {
    EpisodeVerifyResults results;
    EXPECT_EQ(episodeVerifyCounts(results), (EpisodeVerifyCounts{0, 0}));
    results.insert(1, verifyResult(true, EpisodeVerificationMethod::phase1Keywords));
    results.insert(2, verifyResult(false, EpisodeVerificationMethod::phase1Keywords));
    results.insert(3, verifyResult(false, EpisodeVerificationMethod::noData));
    EXPECT_EQ(episodeVerifyCounts(results), (EpisodeVerifyCounts{2, 1}));

    EXPECT_EQ(verifiedChipText(0), u"0 verified"_s);
    // Only the count 1 takes the singular; 0 is worded as a plural.
    const std::pair<int, QString> chips[] = {{0, u"0 mismatches"_s}, {1, u"1 mismatch"_s}, {2, u"2 mismatches"_s}};
    for (const auto& [count, text] : chips) EXPECT_EQ(mismatchChipText(count), text);
}

// The claimed code prefers the row's numbers and falls back to the result's claim: S02E09 with
// them, S03E04 without. The detected code takes its season from the result's detection, then the
// row, then the claim, and writes a missing episode as 00.
TEST(EpisodeVerifyRules, CardTexts) {
    EpisodeVerificationResult result = verifyResult(true, EpisodeVerificationMethod::phase1Keywords);
    result.claimedSeason = 3;
    result.claimedEpisode = 4;
    result.detectedEpisode = 12;
    // Confidence is clamped before it becomes a percentage, so 1.7 shows as 100% and -0.2 as 0%.
    // Values in between are rounded to whole percent: 0.876 gives 88%.
    result.confidence = 1.7;
    const LibraryEpisode noNumbers = verifyRow(1, u"Show"_s, u"x.mkv"_s, std::nullopt, std::nullopt);
    const LibraryEpisode numbered = verifyRow(1, u"Show"_s, u"x.mkv"_s, 2, 9);
    EXPECT_EQ(claimedCardCode(noNumbers, result), u"S03E04"_s);
    EXPECT_EQ(claimedCardCode(numbered, result), u"S02E09"_s);
    EXPECT_EQ(detectedCardCode(numbered, result), u"S02E12"_s);
    EXPECT_EQ(detectedCardCode(noNumbers, result), u"S03E12"_s);
    result.detectedSeason = 5;
    result.detectedEpisode.reset();
    EXPECT_EQ(detectedCardCode(numbered, result), u"S05E00"_s);
    EXPECT_EQ(confidencePercentText(result), u"100%"_s);
    result.confidence = -0.2;
    EXPECT_EQ(confidencePercentText(result), u"0%"_s);
    result.confidence = 0.876;
    EXPECT_EQ(confidencePercentText(result), u"88%"_s);

    // The result's own reason replaces the general text as soon as there is one.
    EpisodeVerificationResult none = verifyResult(false, EpisodeVerificationMethod::noData);
    EXPECT_EQ(noDataText(none), u"No subtitle data available"_s);
    none.reason = u"No episode list"_s;
    EXPECT_EQ(noDataText(none), u"No episode list"_s);
    EXPECT_EQ(methodBadgeText(EpisodeVerificationMethod::noData), u"No data"_s);
    EXPECT_EQ(methodBadgeText(EpisodeVerificationMethod::phase1Keywords), u"Keywords"_s);
    EXPECT_EQ(decisionBadgeText(EpisodeVerifyDecision::confirmed), u"Confirmed correct"_s);
    EXPECT_EQ(decisionBadgeText(EpisodeVerifyDecision::accepted), u"Fix accepted"_s);
    EXPECT_EQ(decisionBadgeText(EpisodeVerifyDecision::ignored), u"Ignored"_s);
}

TEST(EpisodeVerifyRules, DetailRows) {
    EpisodeVerificationResult result = verifyResult(true, EpisodeVerificationMethod::phase1Keywords);
    result.detectedEpisode = 5;
    result.detectedTitle = u"Harbour"_s;
    result.confidence = 0.4567;
    result.reason = u"Dialogue matches another episode"_s;
    // Neither the result nor the row has a season: the detected row says 01.
    LibraryEpisode row = verifyRow(1, u"Show"_s, u"x.mkv"_s, std::nullopt, 4);
    row.episodeTitle = u"Lighthouse"_s;
    const std::vector<EpisodeVerifyDetailRow> mismatch{{u"Claimed:"_s, u"S00E04 — Lighthouse"_s},
                                                       {u"Detected:"_s, u"S01E05 — Harbour"_s},
                                                       {u"Confidence:"_s, u"45.7%"_s},
                                                       {u"Method:"_s, u"phase1 keywords"_s},
                                                       {u"Reason:"_s, u"Dialogue matches another episode"_s}};
    EXPECT_EQ(episodeVerifyDetailRows(row, result), mismatch);

    // Without a mismatch there is no "Detected:" line, and an empty reason leaves out its line
    // too. An empty title is treated like a missing one, so no dash trails the code.
    EpisodeVerificationResult confirmed = verifyResult(false, EpisodeVerificationMethod::noData);
    row.episodeTitle = u""_s;
    const std::vector<EpisodeVerifyDetailRow> plain{{u"Claimed:"_s, u"S00E04"_s},
                                                    {u"Confidence:"_s, u"0.0%"_s},
                                                    {u"Method:"_s, u"no data"_s}};
    EXPECT_EQ(episodeVerifyDetailRows(row, confirmed), plain);
}

TEST(EpisodeVerifyRules, RunNotice) {
    // The flag is set exactly in the cases with mismatches. Each number picks its own singular or
    // plural, and the last case shows that the two are not checked against each other.
    const std::tuple<int, int, EpisodeVerifyRunNotice> cases[] = {
        {1, 0, {false, u"Verified 1 episode — 0 mismatches detected"_s}},
        {3, 1, {true, u"Verified 3 episodes — 1 mismatch detected"_s}},
        {0, 2, {true, u"Verified 0 episodes — 2 mismatches detected"_s}},
    };
    for (const auto& [episodes, mismatches, notice] : cases) {
        EXPECT_EQ(episodeVerifyRunNotice(episodes, mismatches), notice);
    }
}

}  // namespace
}  // namespace vlx
