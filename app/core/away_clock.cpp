#include "app/core/away_clock.h"

namespace vlx {

AwayClock::AwayClock(const Clock& clock) : clock_(clock) {}

std::optional<TimeAway> AwayClock::lifecycleChanged(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) return takeTimeAway();
    noteAway(state == Qt::ApplicationInactive);
    return std::nullopt;
}

void AwayClock::systemSleeping() {
    noteAway(false);
}

TimeAway AwayClock::systemWoke() {
    return takeTimeAway();
}

void AwayClock::windowMinimized() {
    minimized_ = true;
    noteAway(false);
}

std::optional<TimeAway> AwayClock::windowRestored() {
    if (!minimized_) return std::nullopt;
    minimized_ = false;
    return takeTimeAway();
}

void AwayClock::noteAway(bool focusOnly) {
    if (!awaySince_) {
        awaySince_ = clock_.sinceBoot();
        focusOnly_ = focusOnly;
        return;
    }
    // Hidden after a loss of focus: the absence is a real one, still counted
    // from its first moment.
    focusOnly_ = focusOnly_ && focusOnly;
}

TimeAway AwayClock::takeTimeAway() {
    TimeAway away;
    away.focusOnly = !awaySince_ || focusOnly_;
    if (awaySince_) away.duration = clock_.sinceBoot() - *awaySince_;
    awaySince_.reset();
    focusOnly_ = true;
    return away;
}

}  // namespace vlx
