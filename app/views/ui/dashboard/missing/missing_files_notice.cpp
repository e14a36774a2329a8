/*
 * Builds the dashboard box that reports missing library files and runs the purge behind its
 * button. Each redraw turns the context's figures into a summary and then into text; without text
 * the caller gets a zero-size widget. The purge itself lives in a run object kept in the context's
 * states, so it is shared by successive boxes. A click passes a deferred confirmation before the
 * run starts, and the run's change signal asks for the redraw that swaps button and progress ring.
 */
#include "app/views/ui/dashboard/missing/missing_files_notice.h"

#include "app/core/clock.h"
#include "app/trash/ui/cleanup/delete_credential.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/ui/dashboard/compliance/scan_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vlx {
namespace {

const QString kSmartPurgeRunKey = QStringLiteral("checks.smart_purge_run");

// Smart Purge deletes index rows whose files are gone, so it asks the app
// lock first, as every removal does. The question waits for the button's
// click to end: a redraw during it replaces the button.
void runSmartPurgeFromDashboard(QWidget* view, SmartPurgeRun& run, const DashboardServices& services) {
    // A click that arrives while a purge is under way is dropped before any question is asked.
    if (run.running()) return;
    QPointer<QWidget> shown(view);
    QPointer<SmartPurgeRun> held(&run);
    // Both functions are copied now because the deferred step runs after this call has returned
    // and must not reach back through the services reference.
    SmartPurgeRun::Purge purge = services.smartPurge;
    BackgroundRunner runner = services.runInBackground;
    // A zero timer fires once control is back in the event loop. With the view as its context, the
    // step is dropped if the view is destroyed first.
    QTimer::singleShot(0, view, [shown, held, purge, runner] {
        if (!shown || !held) return;
        if (!confirmProtectedRemoval(shown, QStringLiteral("run Smart Purge"), QStringLiteral("Nothing was purged")))
            return;
        // The run is checked a second time because it may have been destroyed while the
        // confirmation was open.
        if (held) held->run(purge, runner);
    });
}

}  // namespace

SmartPurgeRun& smartPurgeRunOf(DashboardSectionContext& context) {
    auto& run = context.states.get<SmartPurgeRun>(kSmartPurgeRunKey, context.view);
    // The mark sits on the run itself, so later redraws that fetch the same run return here.
    // Without it each redraw would add another set of connections, and one finished purge would
    // show several notices.
    if (run.property("wired").toBool()) return run;
    run.setProperty("wired", true);
    QObject::connect(&run, &SmartPurgeRun::changed, &run, [redraw = context.redraw] {
        if (redraw) redraw();
    });
    QPointer<QWidget> view(context.view);
    QObject::connect(&run, &SmartPurgeRun::finished, context.view, [view](const SmartPurgeNoticeText& notice) {
        if (!view) return;
        showClosableNotice(view, notice.title, notice.text,
                           notice.clean ? NoticeSeverity::Success : NoticeSeverity::Warning);
    });
    QObject::connect(&run, &SmartPurgeRun::failed, context.view, [view](const QString& error) {
        if (!view) return;
        showTextNotice(view, QStringLiteral("Could not finish the smart purge"),
                       {error, std::chrono::seconds(8),
                        QStringLiteral("Check the drives your library lives on are connected, then run it again.")});
    });
    return run;
}

QWidget* buildMissingFilesNotice(DashboardSectionContext& context) {
    const QDateTime now =
        context.services.clock != nullptr ? context.services.clock->now() : QDateTime::currentDateTime();
    const MissingRowsSummary missing = missingFilesSummaryOf(context.figures);
    const std::optional<MissingFilesNoticeText> text = missingFilesNoticeText(missing, now);
    // Callers add the result to a layout without a null check, so having nothing to report still
    // yields a widget.
    if (!text) {
        auto* empty = new QWidget;
        empty->setFixedSize(0, 0);
        return empty;
    }
    SmartPurgeRun& run = smartPurgeRunOf(context);
    const QColor critical = statusColour(HealthTone::critical, paletteOf(context.view));
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("MissingFilesNotice"));
    // The rule names the box by its object name, which keeps the border and background off the
    // labels inside it.
    box->setStyleSheet(
        QStringLiteral("#MissingFilesNotice { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(statusTintCss(HealthTone::critical, paletteOf(context.view), 0.08),
                 statusTintCss(HealthTone::critical, paletteOf(context.view), 0.4)));
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(14, 12, 14, 12);
    line->setSpacing(12);
    auto* icon = new QLabel;
    icon->setPixmap(glyphPixmap(Glyph::Warning, critical, 18));
    line->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = toneLabel(text->title, 14, TextTone::Primary, 600);
    title->setObjectName(QStringLiteral("MissingFilesTitle"));
    texts->addWidget(title);
    auto* explanation = toneLabel(text->explanation, 12, TextTone::Muted);
    explanation->setObjectName(QStringLiteral("MissingFilesExplanation"));
    texts->addWidget(explanation);
    line->addLayout(texts, 1);
    // The ring and the button exclude each other, so no second purge can be started from a box
    // drawn during a run.
    if (run.running()) {
        line->addWidget(new ProgressRing(16, 2));
        line->addWidget(toneLabel(QStringLiteral("Scanning…"), 12, TextTone::Muted));
    } else if (text->offersSmartPurge) {
        auto* purge = secondaryButton(QStringLiteral("Run Smart Purge"));
        QPointer<QWidget> view(context.view);
        QPointer<SmartPurgeRun> held(&run);
        // The click reads the services through a plain pointer, so they have to outlive the
        // button; the view and the run are guarded instead.
        const DashboardServices* services = &context.services;
        QObject::connect(purge, &QPushButton::clicked, purge, [view, held, services] {
            if (view && held) runSmartPurgeFromDashboard(view, *held, *services);
        });
        line->addWidget(purge, 0, Qt::AlignVCenter);
    }
    return box;
}

}  // namespace vlx
