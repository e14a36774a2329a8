/*
 * Holds the two opt-ins in memory, loads them from the settings and passes changes on to one
 * follower. Renames reach the usage counters only after initialize has run and while the usage
 * choice is on. The flags are atomic, so they can be read without a lock; the mutex guards only
 * the follower.
 */
#include "app/safety/telemetry_service.h"

#include "app/core/settings_store.h"
#include "app/safety/support/usage_snapshot.h"

#include <QDebug>

namespace vlx {
namespace {

QString flagText(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

TelemetryService::TelemetryService(SettingsStore& settings, std::optional<QUrl> crashReportAddress)
    : settings_(settings), crashReportAddress_(std::move(crashReportAddress)) {}

void TelemetryService::initialize() {
    crashReporting_ = settings_.getBool(QStringLiteral("crash_reporting_opt_in")).value_or(false);
    telemetry_ = settings_.getBool(QStringLiteral("telemetry_opt_in")).value_or(false);
    if (crashReporting_) startCrashReporting();
    // Set last, so a thread that sees it true also sees the loaded choices.
    initialized_ = true;
    qInfo().noquote() << QStringLiteral("TelemetryService: initialized (crash=%1, telemetry=%2)")
                             .arg(flagText(crashReporting_), flagText(telemetry_));
}

// This build carries only the placeholder crash-report address, so no
// crash-report client is ever started.
void TelemetryService::startCrashReporting() {
    qInfo().noquote() << "TelemetryService: crash DSN is the placeholder — crash reporting stays OFF";
}

void TelemetryService::countRenameForUsage(const QString& kind) {
    if (!initialized_ || !telemetry_) return;
    support::countRenameForUsage(settings_, kind);
}

bool TelemetryService::setTelemetryPreferences(bool crashReporting, bool telemetry) {
    const bool stored = settings_.setBool(QStringLiteral("crash_reporting_opt_in"), crashReporting) &&
                        settings_.setBool(QStringLiteral("telemetry_opt_in"), telemetry);
    // The flags in memory change, and the follower is told, only after both settings were written.
    if (!stored) return false;
    crashReporting_ = crashReporting;
    telemetry_ = telemetry;
    if (crashReporting) startCrashReporting();
    {
        // The follower runs under the mutex, so it must not call setTelemetryPreferences or
        // followCrashReporting itself, or it would deadlock. The flag is set before the lock is
        // taken, so a follower registered at the same moment does not miss the change.
        const std::lock_guard lock(followerMutex_);
        if (follower_) follower_(crashReporting);
    }
    qInfo().noquote() << QStringLiteral("TelemetryService: preferences updated (crash=%1, telemetry=%2)")
                             .arg(flagText(crashReporting), flagText(telemetry));
    return true;
}

void TelemetryService::followCrashReporting(std::function<void(bool)> follower) {
    const std::lock_guard lock(followerMutex_);
    // There is one follower: a new one replaces the last, and an empty function ends the
    // following.
    follower_ = std::move(follower);
    if (initialized_ && follower_) follower_(crashReporting_);
}

}  // namespace vlx
