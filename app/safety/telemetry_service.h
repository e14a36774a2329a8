#pragma once

#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

namespace vlx {

class SettingsStore;

// The user's two opt-ins, crash reporting and weekly usage statistics, both
// off until loaded. Crash reports can be sent only with a crash-report
// address; this build carries none, so they never leave the machine
// (unexpected errors are kept in the error journal either way) and the
// screens do not offer the choice. The weekly usage snapshot is posted only
// while its opt-in is on. Safe from any thread.
class TelemetryService {
public:
    // `crashReportAddress`: where crash reports would go; absent in this build.
    explicit TelemetryService(SettingsStore& settings, std::optional<QUrl> crashReportAddress = std::nullopt);

    // Whether crash reports can be sent at all: a crash-report address is
    // configured. The stored opt-in is kept either way.
    bool canSendCrashReports() const { return crashReportAddress_.has_value(); }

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
    const std::optional<QUrl> crashReportAddress_;
    std::atomic_bool initialized_ = false;
    std::atomic_bool crashReporting_ = false;
    std::atomic_bool telemetry_ = false;
    std::mutex followerMutex_;
    std::function<void(bool)> follower_;
};

}  // namespace vlx
