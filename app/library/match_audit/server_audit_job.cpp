#include "app/library/match_audit/server_audit_job.h"

#include "app/library/match_audit/match_checker.h"

#include <QDebug>

#include <stdexcept>

namespace vlx::match_audit {

MaintenanceJob::Body serverAuditJobBody(std::function<MatchChecker&()> checker) {
    return [checker = std::move(checker)](std::stop_token stop) -> std::optional<qint64> {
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
        if (outcome.error) throw std::runtime_error(outcome.error->toStdString());
        return matchChecker.state().auditedCount;
    };
}

}  // namespace vlx::match_audit
