#include "app/core/away_clock.h"

namespace vlx {

AwayClock::AwayClock(const Clock& clock) : clock_(clock) {}

std::optional<std::chrono::milliseconds> AwayClock::lifecycleChanged(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) return takeTimeAway();
    noteAway();
    return std::nullopt;
}

void AwayClock::windowMinimized() {
    minimized_ = true;
    noteAway();
}

std::optional<std::chrono::milliseconds> AwayClock::windowRestored() {
    if (!minimized_) return std::nullopt;
    minimized_ = false;
    return takeTimeAway();
}

void AwayClock::noteAway() {
    if (!awaySince_) awaySince_ = clock_.steadyNow();
}

std::chrono::milliseconds AwayClock::takeTimeAway() {
    const auto away = awaySince_
                          ? std::chrono::duration_cast<std::chrono::milliseconds>(clock_.steadyNow() - *awaySince_)
                          : std::chrono::milliseconds(0);
    awaySince_.reset();
    return away;
}

}  // namespace vlx
