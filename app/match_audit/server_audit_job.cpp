/*
 * Supplies the body of a scheduled audit job and the settings that go with it. The body fetches
 * the checker, gives way when a scan or a fix is under way, and otherwise runs the audit and turns
 * its error into an exception. The switch and the time of the last run are kept in the settings
 * store under two keys.
 */
#include "app/match_audit/server_audit_job.h"

#include "app/core/settings_store.h"
#include "app/match_audit/match_checker.h"

#include <QDebug>

#include <stdexcept>

namespace vlx::match_audit {

namespace {

const QString kEnabledKey = QStringLiteral("vlx_bg_job_server_audit_enabled");
const QString kLastRunKey = QStringLiteral("vlx_bg_job_server_audit_last_run_ms");

}  // namespace

MaintenanceJob::Body serverAuditJobBody(std::function<MatchChecker&()> checker) {
    return [checker = std::move(checker)](std::stop_token stop) -> std::optional<qint64> {
        // Fetched at each run rather than when the body is built, so the checker need not exist
        // before the first run.
        MatchChecker& matchChecker = checker();
        const MatchCheckerState before = matchChecker.state();
        if (before.scanning || before.fixing) {
            qInfo().noquote() << u"MatchChecker: scheduled audit skipped — an audit or a fix is running";
            return std::nullopt;
        }
        AuditRunOptions options;
        options.incremental = true;
        options.deepVerify = false;
        options.stop = stop;
        const ScanOutcome outcome = matchChecker.runAudit(options);
        // Without the throw a failed audit would return the same empty value as a finished one.
        if (outcome.error) throw std::runtime_error(outcome.error->toStdString());
        // The Match Checker shows what the audit found; the run reports no count.
        return std::nullopt;
    };
}

bool serverAuditJobEnabled(const SettingsStore& settings) {
    // A store without this key reads as on.
    return settings.getBool(kEnabledKey).value_or(true);
}

bool setServerAuditJobEnabled(SettingsStore& settings, bool on) {
    return settings.setBool(kEnabledKey, on);
}

std::optional<QDateTime> lastServerAuditRun(const SettingsStore& settings) {
    const auto at = settings.getInt(kLastRunKey);
    if (!at) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*at);
}

}  // namespace vlx::match_audit
