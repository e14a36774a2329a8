/*
 * Loading goes through setFactor, so a stored factor is checked, limited and announced like any
 * other; saving is a separate call.
 */
#include "app/ui_kit/ui_scale_state.h"

#include "app/core/settings_store.h"

#include <algorithm>
#include <cmath>

namespace vlx {

UiScaleState::UiScaleState(QObject* parent) : QObject(parent) {}

void UiScaleState::setFactor(double factor) {
    // Must precede the clamp, which would pass NaN through.
    if (!std::isfinite(factor)) return;
    const double limited = std::clamp(factor, kMinimum, kMaximum);
    // Compared after limiting: at 2.0, asking for 3.0 emits nothing.
    if (limited == factor_) return;
    factor_ = limited;
    Q_EMIT changed();
}

void UiScaleState::load(const SettingsStore& store) {
    if (const std::optional<double> stored = store.getDouble(kUiScaleFactorKey)) setFactor(*stored);
}

void saveUiScaleFactor(SettingsStore& store, const UiScaleState& state) {
    store.setDouble(kUiScaleFactorKey, state.factor());
}

}  // namespace vlx
