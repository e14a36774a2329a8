/*
 * Keeps the compliance and integrity runs in the view's state store and turns them into run
 * controls, results and notices. The first request for a run wires its signals to redraws and
 * notices; later requests find it started and only refresh its file count. The full naming result
 * is reached in two ways, by status for a section being drawn and by callback for an action. Both
 * take it from the shared ComplianceState, and if it is not there they have the cache read and
 * look there again.
 */
#include "app/views/ui/dashboard/compliance/check_runs.h"

#include "app/core/clock.h"
#include "app/core/guarded_continuation.h"
#include "app/naming/compliance/compliance_state.h"
#include "app/views/dashboard/compliance/compliance_figures.h"
#include "app/views/dashboard/dashboard_services.h"

#include <QPointer>

namespace vlx {
namespace {

const QString kComplianceRunKey = QStringLiteral("checks.compliance_run");
const QString kIntegrityRunKey = QStringLiteral("checks.integrity_run");
const QString kComplianceListKey = QStringLiteral("checks.compliance_list");

// How far this view got with reading the cached result's list.
class ComplianceListRead : public QObject {
public:
    explicit ComplianceListRead(QObject* owner) : QObject(owner) {}
    // Goes from reading to unreadable at most. It never becomes held, because a held result is
    // returned before this object is looked at.
    ComplianceListStatus status = ComplianceListStatus::reading;
    // Set before the read begins and never cleared, so redraws during the read start no second
    // one, and a cache that held nothing is not read again for this view.
    bool asked = false;
};

// Episodes and movies together: 1200 episodes and 300 movies make 1500 files.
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
    // The redraw callback is copied into the slot, since the context is only a reference to the
    // caller's object.
    QObject::connect(&run, &DashboardCheckRun::changed, &run, [redraw = context.redraw] {
        if (redraw) redraw();
    });
}

}  // namespace

ComplianceRun& complianceRunOf(DashboardSectionContext& context) {
    auto& run = context.states.get<ComplianceRun>(kComplianceRunKey, context.view);
    // Everything in this block is wired once per run. Done on each draw, it would add another
    // connection every time, and one failure would then show several notices.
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
            // The shared result can change without this run being the cause, for example when the
            // cached one is loaded, so it needs a redraw of its own. The connection ends with the
            // run.
            QObject::connect(shared, &ComplianceState::changed, &run, [redraw = context.redraw] {
                if (redraw) redraw();
            });
            // The overview is what the cards draw; the list stays on disk until a section or a tap asks for it.
            if (!shared->overview() && context.services.loadCachedComplianceOverview)
                context.services.loadCachedComplianceOverview();
        }
    }
    // Outside the block above because the library can grow or shrink between two draws.
    run.setLibraryFileCount(libraryFileCount(context));
    return run;
}

IntegrityRun& integrityRunOf(DashboardSectionContext& context) {
    auto& run = context.states.get<IntegrityRun>(kIntegrityRunKey, context.view);
    if (!run.started()) {
        startOnce(run, context);
        QPointer<QWidget> view(context.view);
        // Unlike the compliance run, a finished integrity scan is announced too, as a warning or a
        // success depending on its outcome.
        QObject::connect(&run, &IntegrityRun::finished, context.view, [view](const IntegrityScanOutcome& outcome) {
            if (!view) return;
            showClosableNotice(view, integrityNoticeTitle(outcome.flagged), integrityNoticeText(outcome),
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

std::optional<ComplianceOverview> currentComplianceOverview(const DashboardSectionContext& context) {
    return context.services.compliance != nullptr ? context.services.compliance->overview() : std::nullopt;
}

// Tries the held result first, then the cache. Without a loader the list counts as unreadable at
// once; otherwise the first call starts the read and returns reading, and later draws return
// whatever status the read has reached.
ComplianceList complianceResultForList(DashboardSectionContext& context) {
    if (std::shared_ptr<const ComplianceResult> held = currentComplianceResult(context))
        return {ComplianceListStatus::held, std::move(held)};
    if (!context.services.loadCachedCompliance) return {ComplianceListStatus::unreadable, nullptr};
    auto& read = context.states.get<ComplianceListRead>(kComplianceListKey, context.view);
    if (!read.asked) {
        read.asked = true;
        ComplianceState* state = context.services.compliance;
        QPointer<ComplianceListRead> reading(&read);
        // The loaded value itself is dropped; the continuation only needs to know that the read is
        // over and then looks in the shared state.
        continueOnThreadOf(&read, context.services.loadCachedCompliance().then([] { return true; }),
                           [reading, state, redraw = context.redraw](bool) {
                               // If the state now has a result, nothing is left to do here: the
                               // redraw comes from the state's changed signal, connected in
                               // complianceRunOf.
                               if (!reading || state == nullptr || state->value()) return;
                               reading->status = ComplianceListStatus::unreadable;
                               if (redraw) redraw();
                           });
    }
    return {read.status, nullptr};
}

// `use` may run before this function returns, when the result is held, or later on the view's
// thread, after the cache was read. It is not called when the view has gone, when no result turns
// up, or when there is no shared state or loader.
void withComplianceResult(QWidget* view, const DashboardServices& services,
                          std::function<void(const std::shared_ptr<const ComplianceResult>&)> use) {
    ComplianceState* state = services.compliance;
    if (state == nullptr) return;
    if (const std::shared_ptr<const ComplianceResult> held = state->value()) {
        use(held);
        return;
    }
    if (!services.loadCachedCompliance) return;
    QPointer<QWidget> shown(view);
    // The continuation keeps a plain pointer to the state, which therefore has to outlive the
    // read.
    continueOnThreadOf(
        view, services.loadCachedCompliance().then([] { return true; }), [shown, state, use = std::move(use)](bool) {
            if (!shown) return;
            if (const std::shared_ptr<const ComplianceResult> held = state->value()) {
                use(held);
                return;
            }
            showTextNotice(shown, QStringLiteral("Could not read the last naming check"),
                           {QStringLiteral("Its saved list of files is gone or damaged."), std::chrono::seconds(8),
                            QStringLiteral("Run the compliance check again to list the files.")});
        });
}

// A snapshot for one draw: whether a run is allowed, the last scan and the running flag all belong
// to this moment, so the controls must be built again when the run changes. Asking for it also
// makes and wires the run if that has not happened yet.
ScanRunSpec complianceRunSpec(DashboardSectionContext& context, const QString& label) {
    ComplianceRun& run = complianceRunOf(context);
    const QDateTime now = nowOf(context);
    QPointer<ComplianceRun> held(&run);
    // The click handler keeps this address and builds the run's services from it on each click, so
    // the services object must outlive the button. The run itself is guarded by the QPointer.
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

// Works as complianceRunSpec does, with the integrity run and its services.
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

HealthTone complianceTone(const std::optional<ComplianceOverview>& result) {
    // There is no default case, so a compiler can point out a state added later without a tone;
    // the return after the switch covers values outside the enum.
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
