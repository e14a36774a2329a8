#pragma once

#include <QString>

#include <optional>

namespace vlx {

// The monotonic clock of the drift watch, in milliseconds.
qint64 compareClockMs();

// What the compare drift watch sees at one tick, in whole milliseconds; the
// times are of one monotonic clock.
struct CompareDriftView {
    bool bothPlaying = false;
    qint64 positionA = 0;
    qint64 positionB = 0;
    qint64 offsetB = 0;
    qint64 lengthB = 0;  // 0 while B's length is not known
    std::optional<qint64> lastReportA;
    std::optional<qint64> lastReportB;
    qint64 now = 0;
};

// What the surface does after a tick: nothing, seek B alone to `value`, or
// take `value` as the new B offset. `logLine` is written as it stands.
struct CompareDriftStep {
    enum class Kind { none, seekB, adoptOffset };
    Kind kind = Kind::none;
    qint64 value = 0;
    QString logLine;
};

// Keeps two players of a comparison together while they play (the surface
// ticks it every 500 ms): drift above 120 ms seeks B alone, a lead learned
// from corrections that missed is added to B's target (within ±1500 ms), and
// after three corrections the distance on screen becomes the offset. After a
// per-side nudge it waits up to four ticks for both players to report, then
// takes the distance they show as the offset. Pure: the caller seeks and logs.
class CompareDriftWatch {
public:
    static constexpr qint64 kDriftLimitMs = 120;
    static constexpr qint64 kLeadLimitMs = 1500;
    static constexpr int kRealignsBeforeAdopting = 3;
    static constexpr int kReportWaitTicks = 4;

    CompareDriftStep tick(const CompareDriftView& view);
    // Seeks B alone to A's aligned position plus the lead, clamped to B's length.
    CompareDriftStep lightRealign(const CompareDriftView& view, const QString& reason);
    // The offset B − A as the players show it; none when it is the offset already.
    CompareDriftStep adoptMeasuredOffset(const CompareDriftView& view, const QString& reason);
    // A per-side nudge moved one player at `at`: measure once both report again.
    void nudged(qint64 at);
    // The drift is back in bounds, or a sync step ended without adopting.
    void resetRealigns() { lightRealignCount_ = 0; }

    qint64 leadMs() const { return leadMs_; }
    int lightRealignCount() const { return lightRealignCount_; }
    bool awaitingReports() const { return awaitingReports_; }

private:
    bool awaitingReports_ = false;
    std::optional<qint64> nudgeTime_;
    int reportWaitTicks_ = 0;
    int lightRealignCount_ = 0;
    qint64 leadMs_ = 0;
    std::optional<qint64> lastLightRealignAt_;
};

}  // namespace vlx
