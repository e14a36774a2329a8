// One alignment step of a comparison: where it sends A and B, when a paused
// pair counts as landed, and when the distance it keeps becomes the offset.
#include "app/media/player/compare_sync.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

TEST(CompareSync, TargetsFollowTheAskedPositionWithinBothLengths) {
    struct Case {
        std::optional<qint64> target;
        qint64 positionA, lengthA, offsetB, lengthB;
        CompareSyncTargets expected;
    } cases[] = {
        {2000, 0, 60000, 500, 60000, {2000, 2500}},
        {std::nullopt, 7300, 60000, -250, 60000, {7300, 7050}},
        {90000, 0, 60000, 0, 60000, {60000, 60000}},   // past A's end
        {-40, 0, 60000, 0, 0, {0, 0}},                 // before A's start
        {5000, 0, 0, 0, 0, {0, 0}},                    // A's length not known yet
        {59000, 0, 60000, 1500, 59500, {59000, 59500}}, // B ends first
        {100, 0, 60000, -1000, 60000, {100, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compareSyncTargets(c.target, c.positionA, c.lengthA, c.offsetB, c.lengthB), c.expected)
            << c.target.value_or(-1) << " with offset " << c.offsetB;
}

TEST(CompareSync, APausedPairLandsWithin80MsOfEachTarget) {
    const CompareSyncTargets targets{10000, 10500};
    EXPECT_TRUE(compareSyncLanded(10080, 10420, targets));
    EXPECT_FALSE(compareSyncLanded(10081, 10500, targets));
    EXPECT_FALSE(compareSyncLanded(10000, 10419, targets));
}

TEST(CompareSync, OnlyALandedPausedPairsResidualBetween120MsAnd10SBecomesTheOffset) {
    EXPECT_TRUE(compareSyncAdoptsResidual(true, false, 300));
    EXPECT_FALSE(compareSyncAdoptsResidual(true, false, 100));
    EXPECT_FALSE(compareSyncAdoptsResidual(true, false, 120));
    EXPECT_FALSE(compareSyncAdoptsResidual(true, false, 15000));
    EXPECT_FALSE(compareSyncAdoptsResidual(true, true, 300));   // playing on
    EXPECT_FALSE(compareSyncAdoptsResidual(false, false, 300)); // never landed
}

}  // namespace
