/*
 * Turns the stored "pin_length" into the pad's rule: 6 gives six places checked when full, 12
 * gives eight and Enter.
 */
#include "app/safety/lock/pin_pad_length.h"

#include "app/core/settings_store.h"

namespace vlx {

PinPadLength pinPadLength(const SettingsStore& settings) {
    const auto stored = settings.getInt(QStringLiteral("pin_length"));
    if (stored && *stored >= kShortestPin && *stored <= kLongestPin) {
        return PinPadLength{static_cast<int>(*stored), true};
    }
    return PinPadLength{kLongestPin, false};
}

}  // namespace vlx
