#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

namespace vlx {

class SettingsStore;

// The user's two opt-ins, crash reporting and weekly usage statistics, both
// off until loaded. This build has no crash-report address, so crash reports
// never leave the machine (unexpected errors are kept in the error journal
// either way); the weekly usage snapshot is posted only while its opt-in is on.
// Safe from any thread.
class TelemetryService {
public:
    explicit TelemetryService(SettingsStore& settings);

    // Reads "crash_reporting_opt_in" and "telemetry_opt_in" (off when absent).
    void initialize();
    bool initialized() const { return initialized_; }
    bool crashReporting() const { return crashReporting_; }
    bool telemetry() const { return telemetry_; }

    // Stores both choices; false when the settings could not be written.
    bool setTelemetryPreferences(bool crashReporting, bool telemetry);

    // Told the crash-reporting choice now (once loaded) and at every change:
    // the bug-report sender runs only while it is on.
    void followCrashReporting(std::function<void(bool on)> follower);

    // One renamed file of "tv", "movie" or "unknown", counted only once the
    // choices are loaded and the usage opt-in is on.
    void countRenameForUsage(const QString& kind);

private:
    void startCrashReporting();

    SettingsStore& settings_;
    std::atomic_bool initialized_ = false;
    std::atomic_bool crashReporting_ = false;
    std::atomic_bool telemetry_ = false;
    std::mutex followerMutex_;
    std::function<void(bool)> follower_;
};

}  // namespace vlx
