/*
 * Checks that an estimate survives being written to JSON and read back, and pins which keys may be
 * absent. One test round-trips a full and a nearly empty record; the other starts from a valid
 * document and spoils it one key at a time. The reader answers with an optional, so a refused
 * document shows as an empty result.
 */
#include "app/media/transcode/transcode_estimate.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vlx {
namespace {

// The figures agree with each other: 4.0 GB less 1.6 GB leaves 2.4 GB, which is 60%, and the
// measured 1.5 GB leaves 2.5 GB, which is 62.5%.
TranscodeEstimate fullEstimate() {
    TranscodeEstimate e;
    e.filePath = QStringLiteral("/m/TV/Show/S01E01.mkv");
    e.fileName = QStringLiteral("S01E01.mkv");
    e.currentSizeBytes = 4'000'000'000;
    e.currentCodec = QStringLiteral("h264");
    e.currentResolution = QStringLiteral("1920x1080");
    e.isHdr = true;
    e.hdrFormat = QStringLiteral("hdr10");
    e.estimatedTargetSizeBytes = 1'600'000'000;
    e.estimatedSavingsBytes = 2'400'000'000;
    e.estimatedSavingsPercent = 60.0;
    e.recommendedProfileName = QStringLiteral("Space Saver");
    e.recommendedProfileId = -2;
    e.recommendedTargetCodec = QStringLiteral("hevc");
    e.recommendation = QStringLiteral("H.264 → HEVC saves ~60%");
    e.hardwareNote = QStringLiteral("note");
    e.priority = 2.235;
    e.notWorthwhile = true;
    e.measuredTargetSizeBytes = 1'500'000'000;
    e.measuredSavingsBytes = 2'500'000'000;
    e.measuredSavingsPercent = 62.5;
    e.measuredSampleSeconds = 40;
    e.estimatedTargetMinBytes = 1'200'000'000;
    e.estimatedTargetMaxBytes = 2'000'000'000;
    e.isCalibrated = true;
    e.estimateBasis = QStringLiteral("measured");
    e.kind = QStringLiteral("tv");
    return e;
}

TEST(TranscodeEstimateTest, RoundTripsAndWritesOptionalKeysOnlyWhenPresent) {
    const TranscodeEstimate full = fullEstimate();
    // An empty optional never equals a plain value, so this also fails when the reader refuses the
    // document.
    EXPECT_EQ(transcodeEstimateFromJson(transcodeEstimateJson(full)), full);

    TranscodeEstimate bare;
    bare.filePath = QStringLiteral("/m/a.mkv");
    bare.fileName = QStringLiteral("a.mkv");
    const nlohmann::ordered_json json = transcodeEstimateJson(bare);
    EXPECT_FALSE(json.contains("isCalibrated"));
    EXPECT_FALSE(json.contains("hardwareNote"));
    EXPECT_FALSE(json.contains("measuredTargetSizeBytes"));
    // An ordered_json keeps the order of insertion, so this pins the first key written; a sorting
    // container would put "currentSizeBytes" ahead of it.
    EXPECT_EQ(json.begin().key(), "filePath");
    EXPECT_EQ(transcodeEstimateFromJson(json), bare);
}

TEST(TranscodeEstimateTest, ReadingFillsDefaultsAndRefusesMissingRequiredKeys) {
    nlohmann::ordered_json json = transcodeEstimateJson(fullEstimate());
    for (const char* key : {"isHdr", "notWorthwhile", "isCalibrated", "priority", "kind"}) json.erase(key);
    auto read = transcodeEstimateFromJson(json);
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(read->isHdr);
    EXPECT_FALSE(read->notWorthwhile);
    EXPECT_FALSE(read->isCalibrated);
    EXPECT_EQ(read->priority, 0);
    EXPECT_EQ(read->kind, QStringLiteral("movie"));
    // An unknown kind is read as "movie" rather than refused, while "photo" below is kept.
    json["kind"] = "documentary";
    EXPECT_EQ(transcodeEstimateFromJson(json)->kind, QStringLiteral("movie"));
    json["kind"] = "photo";
    EXPECT_EQ(transcodeEstimateFromJson(json)->kind, QStringLiteral("photo"));

    for (const char* key : {"filePath", "fileName", "currentSizeBytes", "estimatedTargetSizeBytes",
                            "estimatedSavingsBytes", "estimatedSavingsPercent", "recommendedProfileName",
                            "recommendedProfileId", "recommendation"}) {
        SCOPED_TRACE(key);
        // A fresh copy for each key keeps the damage to one key at a time. The empty array is
        // neither text nor a number, so it is the wrong type for every key listed.
        nlohmann::ordered_json missing = json;
        missing.erase(key);
        EXPECT_FALSE(transcodeEstimateFromJson(missing).has_value());
        nlohmann::ordered_json mistyped = json;
        mistyped[key] = nlohmann::ordered_json::array();
        EXPECT_FALSE(transcodeEstimateFromJson(mistyped).has_value());
    }
    json["currentSizeBytes"] = 12.5;  // a size is a whole number
    EXPECT_FALSE(transcodeEstimateFromJson(json).has_value());
}

}  // namespace
}  // namespace vlx
