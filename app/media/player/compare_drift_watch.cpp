#include "app/media/player/compare_drift_watch.h"

#include "app/media/player/compare_sync.h"

#include <algorithm>
#include <chrono>

namespace vlx {
namespace {

qint64 alignedB(const CompareDriftView& view, qint64 positionA) {
    return alignedComparePositionB(positionA, view.offsetB, view.lengthB);
}

qint64 driftOf(const CompareDriftView& view) { return view.positionB - alignedB(view, view.positionA); }

bool reportedAfter(const std::optional<qint64>& report, qint64 moment) { return report && *report > moment; }

}  // namespace

qint64 compareClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CompareDriftWatch::nudged(qint64 at) {
    nudgeTime_ = at;
    reportWaitTicks_ = 0;
    awaitingReports_ = true;
}

CompareDriftStep CompareDriftWatch::tick(const CompareDriftView& view) {
    if (awaitingReports_) {
        const bool reportsIn = nudgeTime_ && reportedAfter(view.lastReportA, *nudgeTime_) &&
                               reportedAfter(view.lastReportB, *nudgeTime_);
        if (!reportsIn && ++reportWaitTicks_ < kReportWaitTicks) return {};
        return adoptMeasuredOffset(view, reportsIn ? QStringLiteral("after nudge")
                                                   : QStringLiteral("after nudge (timed out waiting for reports)"));
    }
    if (!view.bothPlaying) return {};
    const qint64 drift = driftOf(view);
    if (std::abs(drift) > kDriftLimitMs) {
        if (lastLightRealignAt_ && !reportedAfter(view.lastReportB, *lastLightRealignAt_)) return {};
        if (lightRealignCount_ < kRealignsBeforeAdopting) {
            // The last correction missed by `drift`: aim that much the other way.
            if (lightRealignCount_ > 0) leadMs_ = std::clamp<qint64>(leadMs_ - drift, -kLeadLimitMs, kLeadLimitMs);
            return lightRealign(view, QStringLiteral("drift %1 ms").arg(drift));
        }
        CompareDriftStep adopted =
            adoptMeasuredOffset(view, QStringLiteral("light realign gave up after 3 (drift %1 ms)").arg(drift));
        lightRealignCount_ = 0;
        return adopted;
    }
    lightRealignCount_ = 0;
    return {};
}

CompareDriftStep CompareDriftWatch::lightRealign(const CompareDriftView& view, const QString& reason) {
    qint64 target = alignedB(view, view.positionA) + leadMs_;
    target = view.lengthB > 0 ? std::clamp<qint64>(target, 0, view.lengthB) : std::max<qint64>(0, target);
    ++lightRealignCount_;
    lastLightRealignAt_ = view.now;
    return {CompareDriftStep::Kind::seekB, target,
            QStringLiteral("compare: light realign #%1 → B %2 ms (lead %3 ms) — %4")
                .arg(lightRealignCount_)
                .arg(target)
                .arg(leadMs_)
                .arg(reason)};
}

CompareDriftStep CompareDriftWatch::adoptMeasuredOffset(const CompareDriftView& view, const QString& reason) {
    awaitingReports_ = false;
    lightRealignCount_ = 0;
    const qint64 measured = view.positionB - view.positionA;
    if (measured == view.offsetB) return {};
    return {CompareDriftStep::Kind::adoptOffset, measured,
            QStringLiteral("compare: adopting measured offset %1 ms (was %2) — %3")
                .arg(measured)
                .arg(view.offsetB)
                .arg(reason)};
}

}  // namespace vlx
