#pragma once

namespace vlx {

class SettingsStore;

// The user's two opt-ins, crash reporting and weekly usage statistics, both
// off until loaded. Nothing leaves the machine: unexpected errors are kept in
// the error journal either way.
class TelemetryService {
public:
    explicit TelemetryService(SettingsStore& settings);

    // Reads "crash_reporting_opt_in" and "telemetry_opt_in" (off when absent).
    void initialize();
    bool crashReporting() const { return crashReporting_; }
    bool telemetry() const { return telemetry_; }

    // Stores both choices; false when the settings could not be written.
    bool setTelemetryPreferences(bool crashReporting, bool telemetry);

private:
    SettingsStore& settings_;
    bool crashReporting_ = false;
    bool telemetry_ = false;
};

}  // namespace vlx
