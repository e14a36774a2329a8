#pragma once

#include "app/core/clock.h"

#include <QtGlobal>

#include <chrono>
#include <optional>

namespace vlx {

// How long the application was away, and whether it only lost the keyboard
// focus (another window in front, a file dialog of the desktop) without being
// hidden, minimised or suspended.
struct TimeAway {
    std::chrono::milliseconds duration{0};
    bool focusOnly = false;

    bool operator==(const TimeAway&) const = default;
};

// Measures how long the application was away (in the background or
// minimised), for the app lock's resume check. The first moment of going away
// counts; later changes while away do not move it. Time is taken since boot,
// so a night of suspend counts in full.
class AwayClock {
public:
    explicit AwayClock(const Clock& clock);

    // Any state other than active notes the moment of going away (inactive as
    // a mere loss of focus); a return to the foreground yields the time away
    // and forgets the moment. A return with no moment noted yields zero, as a
    // loss of focus only.
    std::optional<TimeAway> lifecycleChanged(Qt::ApplicationState state);

    // The machine goes to sleep: away, as when suspended; waking is a return
    // and yields the time away.
    void systemSleeping();
    TimeAway systemWoke();

    // The window was minimised: notes the moment (unless one is noted) and
    // remembers the minimise.
    void windowMinimized();

    // The window was restored: after a minimise, yields the time away and
    // forgets moment and minimise; otherwise yields nothing.
    std::optional<TimeAway> windowRestored();

private:
    void noteAway(bool focusOnly);
    TimeAway takeTimeAway();

    const Clock& clock_;
    std::optional<std::chrono::milliseconds> awaySince_;
    bool focusOnly_ = true;
    bool minimized_ = false;
};

}  // namespace vlx
