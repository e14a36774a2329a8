#include "app/core/once_per_day.h"

#include "app/core/clock.h"
#include "app/core/settings_store.h"

namespace vlx {

bool runOncePerDay(SettingsStore& settings, const QString& key, const Clock& clock, bool forced) {
    if (forced) return true;
    constexpr qint64 kDayMs = 86'400'000;
    const qint64 now = clock.now().toMSecsSinceEpoch();
    if (now - settings.getInt(key).value_or(0) < kDayMs) return false;
    settings.setInt(key, now);
    return true;
}

}  // namespace vlx
