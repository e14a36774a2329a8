#include "app/views/dashboard/compliance/compliance_run.h"

#include "app/core/clock.h"
#include "app/core/future_delivery.h"

#include <QDebug>
#include <QtConcurrent>

#include <tl/expected.hpp>

#include <exception>

namespace vlx {

ComplianceRun::ComplianceRun(QObject* owner)
    : DashboardCheckRun(
          {QString::fromLatin1(kLastComplianceScanMsKey), QString::fromLatin1(kLastComplianceScanFileCountKey)},
          owner) {}

bool ComplianceRun::run(const ComplianceRunServices& services) {
    if (!services.checkNamingCompliance || services.clock == nullptr) return false;
    if (!begin(services.clock->now())) return false;
    auto finished =
        QtConcurrent::run([services, keys = keys_, fileCount = fileCount_]() -> tl::expected<CheckRunRecord, QString> {
            try {
                services.checkNamingCompliance();
            } catch (const std::exception& error) {
                const QString text = QString::fromUtf8(error.what());
                qWarning().noquote() << QStringLiteral("StatsDashboardView: compliance check failed — ") + text;
                return tl::make_unexpected(text);
            }
            return recordFinish(*services.clock, services.settings, keys, *fileCount);
        });
    whenFinished(finished, this, [this](const tl::expected<CheckRunRecord, QString>& outcome) {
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
