#include "app/views/dashboard/compliance/compliance_run.h"

#include "app/core/clock.h"
#include "app/core/guarded_continuation.h"

#include <QDebug>

#include "app/base/result.h"

#include <exception>

namespace vlx {

ComplianceRun::ComplianceRun(QObject* owner)
    : DashboardCheckRun(
          {QString::fromLatin1(kLastComplianceScanMsKey), QString::fromLatin1(kLastComplianceScanFileCountKey)},
          owner) {}

bool ComplianceRun::run(const ComplianceRunServices& services) {
    if (!services.checkNamingCompliance || !services.runInBackground || services.clock == nullptr) return false;
    if (!begin(services.clock->now())) return false;
    using Outcome = Result<CheckRunRecord>;
    // The check has no stop of its own: the runner's owner waits for it.
    auto finished = resultOnRunner<Outcome>(
        services.runInBackground, [services, keys = keys_, fileCount = fileCount_](std::stop_token) -> Outcome {
            try {
                services.checkNamingCompliance();
            } catch (const std::exception& error) {
                const QString text = QString::fromUtf8(error.what());
                qWarning().noquote() << QStringLiteral("StatsDashboardView: compliance check failed — ") + text;
                return tl::make_unexpected(text);
            }
            return recordFinish(*services.clock, services.settings, keys, *fileCount);
        });
    continueOnThreadOf(this, finished, [this](const Outcome& outcome) {
        if (outcome) {
            finishWith(*outcome);
            return;
        }
        finishFailed();
        Q_EMIT failed(outcome.error());
    });
    return true;
}

}  // namespace vlx
