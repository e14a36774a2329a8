#pragma once

#include <QObject>

namespace vlx {

class SettingsStore;

inline constexpr QLatin1StringView kUiScaleFactorKey{"ui_scale_factor"};

// The app-wide UI scale factor that the responsive scale multiplies into
// every length: 1.0 at first, always within 0.6 to 2.0.
class UiScaleState : public QObject {
    Q_OBJECT
public:
    static constexpr double kMinimum = 0.6;
    static constexpr double kMaximum = 2.0;

    explicit UiScaleState(QObject* parent = nullptr);

    double factor() const { return factor_; }
    // Sets the factor, limited to 0.6 to 2.0; emits `changed` when it differs.
    void setFactor(double factor);
    // Takes the stored factor, limited the same way, when one is stored.
    void load(const SettingsStore& store);

Q_SIGNALS:
    void changed();

private:
    double factor_ = 1.0;
};

// Writes the current factor to the store as a floating-point number. A failed
// write is not reported (the store logs it); the factor still applies.
void saveUiScaleFactor(SettingsStore& store, const UiScaleState& state);

}  // namespace vlx
