#include "app/media/player/compare_sync.h"

#include "app/media/player/compare_drift_watch.h"

#include <algorithm>
#include <cstdlib>

namespace vlx {

qint64 alignedComparePositionB(qint64 positionA, qint64 offsetB, qint64 lengthB) {
    const qint64 aligned = positionA + offsetB;
    return lengthB > 0 ? std::clamp<qint64>(aligned, 0, lengthB) : std::max<qint64>(0, aligned);
}

CompareSyncTargets compareSyncTargets(std::optional<qint64> target, qint64 positionA, qint64 lengthA, qint64 offsetB,
                                      qint64 lengthB) {
    const qint64 a = std::clamp<qint64>(target.value_or(positionA), 0, std::max<qint64>(0, lengthA));
    return {a, alignedComparePositionB(a, offsetB, lengthB)};
}

bool compareSyncLanded(qint64 positionA, qint64 positionB, const CompareSyncTargets& targets) {
    return std::abs(positionA - targets.a) <= kCompareLandingToleranceMs &&
           std::abs(positionB - targets.b) <= kCompareLandingToleranceMs;
}

bool compareSyncAdoptsResidual(bool landed, bool resume, qint64 residualMs) {
    return landed && !resume && residualMs > CompareDriftWatch::kDriftLimitMs && residualMs < 10000;
}

}  // namespace vlx
