#include "app/views/ui/dashboard/compliance/check_runs.h"

#include "app/core/clock.h"
#include "app/rename/compliance/compliance_state.h"
#include "app/views/dashboard/compliance/compliance_figures.h"
#include "app/views/dashboard/dashboard_services.h"

#include <QPointer>

namespace vlx {
namespace {

const QString kComplianceRunKey = QStringLiteral("checks.compliance_run");
const QString kIntegrityRunKey = QStringLiteral("checks.integrity_run");

qint64 libraryFileCount(const DashboardSectionContext& context) {
    return context.figures.summary.episodeCount + context.figures.summary.movieCount;
}

QDateTime nowOf(const DashboardSectionContext& context) {
    return context.services.clock != nullptr ? context.services.clock->now() : QDateTime::currentDateTime();
}

ComplianceRunServices complianceServices(const DashboardServices& services) {
    return {services.checkNamingCompliance, services.settings, services.clock, services.runInBackground};
}

IntegrityRunServices integrityServices(const DashboardServices& services) {
    return {services.runIntegrityScan, services.settings, services.clock, services.reloadStatistics,
            services.runInBackground};
}

void startOnce(DashboardCheckRun& run, DashboardSectionContext& context) {
    if (run.started()) return;
    if (context.services.clock != nullptr) run.start(*context.services.clock, context.services.settings);
    QObject::connect(&run, &DashboardCheckRun::changed, &run, [redraw = context.redraw] {
        if (redraw) redraw();
    });
}

}  // namespace

ComplianceRun& complianceRunOf(DashboardSectionContext& context) {
    auto& run = context.states.get<ComplianceRun>(kComplianceRunKey, context.view);
    if (!run.started()) {
        startOnce(run, context);
        QPointer<QWidget> view(context.view);
        QObject::connect(&run, &ComplianceRun::failed, context.view, [view](const QString& error) {
            if (!view) return;
            showTextNotice(view, QStringLiteral("Could not check your library against the naming rules"),
                           {error, std::chrono::seconds(8),
                            QStringLiteral("Check the drives your library lives on are connected, then run the "
                                           "check again.")});
        });
        if (ComplianceState* shared = context.services.compliance) {
            QObject::connect(shared, &ComplianceState::changed, &run, [redraw = context.redraw] {
                if (redraw) redraw();
            });
            if (!shared->value() && context.services.loadCachedCompliance) context.services.loadCachedCompliance();
        }
    }
    run.setLibraryFileCount(libraryFileCount(context));
    return run;
}

IntegrityRun& integrityRunOf(DashboardSectionContext& context) {
    auto& run = context.states.get<IntegrityRun>(kIntegrityRunKey, context.view);
    if (!run.started()) {
        startOnce(run, context);
        QPointer<QWidget> view(context.view);
        QObject::connect(&run, &IntegrityRun::finished, context.view, [view](const IntegrityScanOutcome& outcome) {
            if (!view) return;
            showClosableNotice(view, integrityNoticeTitle(outcome.flagged), outcome.skippedNote,
                               integrityNoticeIsWarning(outcome) ? NoticeSeverity::Warning : NoticeSeverity::Success);
        });
        QObject::connect(&run, &IntegrityRun::failed, context.view, [view](const QString& error) {
            if (!view) return;
            showTextNotice(view, QStringLiteral("Could not finish the integrity scan"),
                           {error, std::chrono::seconds(8),
                            QStringLiteral("Check the drives your library lives on are connected, then run the "
                                           "scan again.")});
        });
    }
    run.setLibraryFileCount(libraryFileCount(context));
    return run;
}

std::shared_ptr<const ComplianceResult> currentComplianceResult(const DashboardSectionContext& context) {
    return context.services.compliance != nullptr ? context.services.compliance->value() : nullptr;
}

ScanRunSpec complianceRunSpec(DashboardSectionContext& context, const QString& label) {
    ComplianceRun& run = complianceRunOf(context);
    const QDateTime now = nowOf(context);
    QPointer<ComplianceRun> held(&run);
    const DashboardServices* services = &context.services;
    return {run.mayRun(now),
            label,
            run.lastScanAt(),
            now,
            [held, services] {
                if (held) held->run(complianceServices(*services));
            },
            run.running()};
}

ScanRunSpec integrityRunSpec(DashboardSectionContext& context, const QString& label) {
    IntegrityRun& run = integrityRunOf(context);
    const QDateTime now = nowOf(context);
    QPointer<IntegrityRun> held(&run);
    const DashboardServices* services = &context.services;
    return {run.mayRun(now),
            label,
            run.lastScanAt(),
            now,
            [held, services] {
                if (held) held->run(integrityServices(*services));
            },
            run.running()};
}

HealthTone complianceTone(const ComplianceResult* result) {
    switch (complianceHealth(compliancePercent(result))) {
        case ComplianceHealth::notChecked:
            return HealthTone::muted;
        case ComplianceHealth::critical:
            return HealthTone::critical;
        case ComplianceHealth::warning:
            return HealthTone::warning;
        case ComplianceHealth::healthy:
            return HealthTone::success;
    }
    return HealthTone::muted;
}

}  // namespace vlx
