#pragma once

#include "app/core/clock.h"

#include <QtGlobal>

#include <chrono>
#include <optional>

namespace vlx {

// Measures how long the application was away (in the background or
// minimised), for the app lock's resume check. The first moment of going away
// counts; later changes while away do not move it.
class AwayClock {
public:
    explicit AwayClock(const Clock& clock);

    // Any state other than active notes the moment of going away; a return to
    // the foreground yields the time away (zero when no moment was noted) and
    // forgets the moment.
    std::optional<std::chrono::milliseconds> lifecycleChanged(Qt::ApplicationState state);

    // The window was minimised: notes the moment (unless one is noted) and
    // remembers the minimise.
    void windowMinimized();

    // The window was restored: after a minimise, yields the time away and
    // forgets moment and minimise; otherwise yields nothing.
    std::optional<std::chrono::milliseconds> windowRestored();

private:
    void noteAway();
    std::chrono::milliseconds takeTimeAway();

    const Clock& clock_;
    std::optional<std::chrono::steady_clock::time_point> awaySince_;
    bool minimized_ = false;
};

}  // namespace vlx
