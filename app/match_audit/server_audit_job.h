#pragma once

#include "app/core/maintenance_scheduler.h"

#include <QDateTime>

#include <functional>
#include <optional>

namespace vlx {
class SettingsStore;
}

namespace vlx::match_audit {

class MatchChecker;

// The work of the daily "server_audit" job: the incremental audit of every
// server without Deep verify. It reports no count (the Match Checker shows
// what it found); a failed audit throws its sentence for the scheduler to log. An audit or a
// fix already running (from the Match Checker page) is left alone: the run
// is skipped with a log line and counts as a run.
MaintenanceJob::Body serverAuditJobBody(std::function<MatchChecker&()> checker);

// The job's switch ("vlx_bg_job_server_audit_enabled", on unless switched
// off), which the scheduler honours, and its last successful run.
bool serverAuditJobEnabled(const SettingsStore& settings);
bool setServerAuditJobEnabled(SettingsStore& settings, bool on);
std::optional<QDateTime> lastServerAuditRun(const SettingsStore& settings);

}  // namespace vlx::match_audit
