#include "app/safety/telemetry_service.h"

#include "app/core/settings_store.h"

#include <QDebug>

namespace vlx {
namespace {

QString flagText(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

TelemetryService::TelemetryService(SettingsStore& settings) : settings_(settings) {}

void TelemetryService::initialize() {
    crashReporting_ = settings_.getBool(QStringLiteral("crash_reporting_opt_in")).value_or(false);
    telemetry_ = settings_.getBool(QStringLiteral("telemetry_opt_in")).value_or(false);
    qInfo().noquote() << QStringLiteral("TelemetryService: initialized (crash=%1, telemetry=%2)")
                             .arg(flagText(crashReporting_), flagText(telemetry_));
}

bool TelemetryService::setTelemetryPreferences(bool crashReporting, bool telemetry) {
    const bool stored = settings_.setBool(QStringLiteral("crash_reporting_opt_in"), crashReporting) &&
                        settings_.setBool(QStringLiteral("telemetry_opt_in"), telemetry);
    if (!stored) return false;
    crashReporting_ = crashReporting;
    telemetry_ = telemetry;
    qInfo().noquote() << QStringLiteral("TelemetryService: preferences updated (crash=%1, telemetry=%2)")
                             .arg(flagText(crashReporting), flagText(telemetry));
    return true;
}

}  // namespace vlx
