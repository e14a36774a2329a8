/*
 * Pins down the JSON form of a StatsSummary in both directions. Writing must give a fixed key
 * order, and reading that text back must give an equal summary. Reading is lenient about absent,
 * null and unknown keys, strict about values of the wrong kind, and clamps numbers that do not
 * fit. These rules matter because the same form is what the cache file holds.
 */
#include "app/core/json.h"
#include "app/views/dashboard/stats/stats_summary_json.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vlx {
namespace {


// Fills some fields and leaves others at their defaults, so the round trip covers both. The byte
// count exceeds 32 bits, and 2160p is added before 1080p so that a breakdown sorted by key would
// be noticed.
StatsSummary sample() {
    StatsSummary s;
    s.episodeCount = 12;
    s.episodeTotalBytes = 10737418241;
    s.movieCount = 3;
    s.homeVideoCount = 2;
    s.resolutionBreakdown.add(QStringLiteral("2160p"), 4);
    s.resolutionBreakdown.add(QStringLiteral("1080p"), 11);
    s.hdrFormatBreakdown.add(QStringLiteral("HDR"), 1);
    s.recentWatchSummary.add(QStringLiteral("episode"), 5);
    s.avgQualityByResolution.add(QStringLiteral("1080p"), 72.5);
    s.totalWatchTimeSeconds = 3600;
    s.snapshotCount = 9;
    return s;
}

TEST(StatsSummaryJson, ASummaryComesBackWholeWithItsKeysInOrder) {
    const Json json = statsSummaryToJson(sample());
    std::vector<std::string> keys;
    // Collects the keys as iteration yields them; the comparison below is order-sensitive, so a
    // new field has to be put at its place in the expected list.
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    const std::vector<std::string> expected = {"episodeCount",
                                               "episodeTotalBytes",
                                               "episodeSubCount",
                                               "episodeHdrCount",
                                               "movieCount",
                                               "movieTotalBytes",
                                               "movieSubCount",
                                               "movieHdrCount",
                                               "homeVideoCount",
                                               "resolutionBreakdown",
                                               "codecBreakdown",
                                               "integrityBreakdown",
                                               "audioCodecBreakdown",
                                               "audioChannelBreakdown",
                                               "hdrFormatBreakdown",
                                               "matchStatusBreakdown",
                                               "storageByResolution",
                                               "recentWatchSummary",
                                               "matchIssuesSummary",
                                               "qualityVerdictBreakdown",
                                               "avgQualityByResolution",
                                               "totalWatchTimeSeconds",
                                               "snapshotCount"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(json["resolutionBreakdown"].dump(), R"({"2160p":4,"1080p":11})");

    // The document passes through text, as it would in a file, so number types have to survive
    // printing and parsing as well.
    auto back = statsSummaryFromJson(Json::parse(json.dump()));
    ASSERT_TRUE(back.has_value()) << back.error().toStdString();
    EXPECT_EQ(*back, sample());
}

TEST(StatsSummaryJson, AbsentAndNullFieldsReadAsZeroAndOtherKeysAreIgnored) {
    // Fractions are cut, not rounded: 4.9 reads as 4. The string under _cachedAt does no harm
    // because the summary reader does not look at that key, which lets it take a cache document as
    // it is.
    auto read = statsSummaryFromJson(Json::parse(
        R"({"episodeCount": null, "codecBreakdown": null, "movieCount": 4.9, "_cachedAt": "yesterday", "extra": []})"));
    ASSERT_TRUE(read.has_value()) << read.error().toStdString();
    StatsSummary expected;
    expected.movieCount = 4;
    EXPECT_EQ(*read, expected);
}

TEST(StatsSummaryJson, AValueOfTheWrongKindFailsTheWholeRead) {
    // Each text has a single fault: a numeric string, an array or number in place of a breakdown,
    // a string inside one, a boolean for a count, or an array at the top. No partly filled summary
    // may come back, even when the remaining fields would read as zero.
    for (const char* text :
         {R"({"episodeCount": "12"})", R"({"resolutionBreakdown": [1, 2]})", R"({"codecBreakdown": {"hevc": "3"}})",
          R"({"avgQualityByResolution": 7})", R"({"snapshotCount": true})", R"([1, 2])"}) {
        EXPECT_FALSE(statsSummaryFromJson(Json::parse(text)).has_value()) << text;
    }
}

// Numbers beyond what a field holds are held at its ends instead of being
// cast out of range.
TEST(StatsSummaryJson, NumbersOutOfRangeAreHeldAtTheNearestValue) {
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    // 9223372036854775808.0 is 2^63, one above the largest qint64. That maximum itself becomes
    // 2^63 when converted to double, so a plain "greater than" test in double would let this value
    // through to an out-of-range cast. Negative fractions are cut towards zero (-7.9 gives -7),
    // infinity goes to the end, and NaN, which has no nearest value, gives 0.
    const struct {
        Json value;
        qint64 expected;
    } cases[] = {
        {Json(1e300), kMax},
        {Json(-1e300), kMin},
        {Json(9223372036854775808.0), kMax},
        {Json(std::uint64_t{18446744073709551615ULL}), kMax},
        {Json(-7.9), -7},
        {Json(std::numeric_limits<double>::infinity()), kMax},
        {Json(std::numeric_limits<double>::quiet_NaN()), 0},
    };
    for (const auto& c : cases) {
        Json json = Json::object();
        // The same number goes in as a plain field and as a breakdown entry, so both ways of
        // reading must clamp alike.
        json["episodeTotalBytes"] = c.value;
        json["storageByResolution"] = Json::object({{"1080p", c.value}});
        // Handed over without a trip through text, because JSON has no infinity or NaN and dump()
        // would write them as null.
        auto read = statsSummaryFromJson(json);
        ASSERT_TRUE(read.has_value()) << c.value.dump();
        EXPECT_EQ(read->episodeTotalBytes, c.expected) << c.value.dump();
        EXPECT_EQ(read->storageByResolution.value(QStringLiteral("1080p")), c.expected) << c.value.dump();
    }
}

}  // namespace
}  // namespace vlx
