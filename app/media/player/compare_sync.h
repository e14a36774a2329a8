#pragma once

#include <QtGlobal>

#include <optional>

namespace vlx {

// Where B belongs for a position of A: A's position plus the B offset, within
// B's length once that is known (0 while not), never below 0.
qint64 alignedComparePositionB(qint64 positionA, qint64 offsetB, qint64 lengthB);

// Where one alignment step of a comparison sends the players, in whole ms.
struct CompareSyncTargets {
    qint64 a = 0;
    qint64 b = 0;

    bool operator==(const CompareSyncTargets&) const = default;
};

// A's target is the asked position, else where A is now, within A's length
// (0 while that is not known); B's is the aligned position for it.
CompareSyncTargets compareSyncTargets(std::optional<qint64> target, qint64 positionA, qint64 lengthA, qint64 offsetB,
                                      qint64 lengthB);

// A paused pair has landed when each player is within 80 ms of its target.
constexpr qint64 kCompareLandingToleranceMs = 80;
constexpr qint64 kCompareLandingLimitMs = 800;
constexpr qint64 kCompareLandingPollMs = 40;
bool compareSyncLanded(qint64 positionA, qint64 positionB, const CompareSyncTargets& targets);

// Whether the distance a paused pair shows after landing becomes the new
// offset: only after a landing, not before playing on, and only when above
// the drift limit (120 ms) and below 10 s (a larger one is a failed seek).
bool compareSyncAdoptsResidual(bool landed, bool resume, qint64 residualMs);

}  // namespace vlx
