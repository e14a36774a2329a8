/*
 * Takes a selection from the list to a running job of moves. organiseItems loads the library roots
 * and items on the database worker, builds the dialog back on the context's thread and opens it;
 * accepting it passes its plan to startOrganiseJob. Loading and moving both outlast the call that
 * started them, so the screen is held in a QPointer and tested again whenever control returns.
 * Failures before the dialog and the result of the run are reported as notices.
 */
#include "app/yard/ui/organise/organise_entry.h"

#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"
#include "app/ui_kit/notices.h"
#include "app/yard/organise/organise_opening.h"
#include "app/yard/organise/organise_run.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QTimer>

namespace vlx {

namespace {

constexpr int kFirstPlanWaitMs = 300;

void showNotice(QWidget* context, const QString& title, const QString& next) {
    TextNoticeOptions options;
    options.next = next;
    showTextNotice(context, title, options);
}

// Only the missing-root case depends on the kind; the other two mean that reading failed, and
// their texts tell the user that no file was moved.
void showOpeningProblem(QWidget* context, OrganiseOpeningProblem problem, OrganiseKind kind) {
    switch (problem) {
        case OrganiseOpeningProblem::NoRootForKind:
            showNotice(context, QStringLiteral("No library folder takes ") + organiseKindNoun(kind),
                       QStringLiteral("Add one under Settings → Library, then organize again."));
            return;
        case OrganiseOpeningProblem::NamesUnreadable:
            showNotice(
                context, QStringLiteral("Could not organize"),
                QStringLiteral("VLX could not read the names you chose for shows and films, so it would have used "
                               "the service's names. Nothing was moved; try again."));
            return;
        case OrganiseOpeningProblem::DatabaseFailed:
            showNotice(context, QStringLiteral("Could not organize"),
                       QStringLiteral("VLX could not read your library folders. Nothing was moved; try again."));
            return;
    }
}

// A run without a problem gets a closable success notice. Otherwise the summary line becomes the
// notice's next step, and the detail is added as its error only when there is one.
void showRunEnd(QWidget* screen, const OrganiseRunResult& result) {
    const OrganiseRunSummary summary = organiseRunSummary(result);
    // The summary in the log too, for a report of a run and for the walkthroughs.
    qInfo().noquote() << QStringLiteral("Organise: \"%1\"").arg(summary.title);
    if (!summary.problem) {
        showClosableNotice(screen, summary.title, summary.line, NoticeSeverity::Success);
        return;
    }
    TextNoticeOptions options;
    options.next = summary.line;
    if (!summary.detail.isEmpty()) options.error = summary.detail;
    showTextNotice(screen, summary.title, options);
}

}  // namespace

void startOrganiseJob(QWidget* screen, const OrganiseEntryServices& services, const OrganisePlan& plan) {
    if (screen == nullptr || !screen->isVisible()) return;
    showClosableNotice(screen, organiseMovingTitle(plan.moveCount()),
                       QStringLiteral("Progress is under Processing; Undo is in Track Record."), NoticeSeverity::Info);
    // Becomes null when the screen is destroyed, so the continuation can test it without touching
    // a deleted widget.
    const QPointer<QWidget> shown(screen);
    // The run goes on when the screen closes; only its notice needs the screen.
    continueOnThreadOf(QCoreApplication::instance(),
                       runOrganise(services.database, plan, services.afterMoves, services.processing),
                       [shown](const OrganiseRunResult& result) {
                           if (shown && shown->isVisible()) showRunEnd(shown, result);
                       });
}

void organiseItems(QWidget* context, const OrganiseEntryServices& services,
                   const QList<OrganiseSelectionItem>& selection) {
    // The emptiness test also guards the first() call below.
    if (context == nullptr || selection.isEmpty() || !services.database) return;
    const OrganiseKind kind = selection.first().kind;
    // The selection is captured by copy, because the worker may run after this function has
    // returned and the caller's list is gone.
    auto loading = runOnDatabaseWorker(
        [selection](LibraryDatabase& database) { return loadOrganiseOpening(database, selection); }, services.database);
    QPointer<QWidget> screen(context);
    // The services are copied into the continuation for the same reason. The copy shares ownership
    // of the database, but choices is a reference, so the copy still points at the caller's store,
    // which must outlive the dialog and its work.
    continueOnThreadOf(
        context, loading,
        [screen, kind, services](const Result<OrganiseOpening, OrganiseOpeningProblem>& opening) {
            if (!screen || !screen->isVisible()) return;
            if (!opening) {
                showOpeningProblem(screen, opening.error(), kind);
                return;
            }
            QStringList rootPaths;
            for (const LibraryRoot& root : opening->roots) rootPaths << root.path;
            OrganiseRootPaths roots(rootPaths, opening->items.first().path);
            auto* dialog = new OrganiseDialog(
                OrganiseDialogSetup{opening->items, std::move(roots), services.choices, services.pickFolder}, screen);
            // Qt deletes the closed dialog later, from the event loop, so the accepted handler
            // below can still read its plan.
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, screen, services] {
                if (dialog->plan() && screen) startOrganiseJob(screen, services, *dialog->plan());
            });
            // Opening waits briefly for the first plan, so a quick one never flashes "Checking…".
            auto opened = std::make_shared<bool>(false);
            // Called by both the planShown signal and the timer, and the shared flag lets only the
            // first call open the dialog. A plan ready after 120 ms opens it at once and the timer
            // then does nothing; one that takes 900 ms finds it already open since 300 ms. The
            // flag also matters later, because planShown fires again for each new plan.
            auto open = [dialog, opened] {
                if (*opened) return;
                *opened = true;
                dialog->open();
            };
            QObject::connect(dialog, &OrganiseDialog::planShown, dialog, open);
            // Passing the dialog as the context drops the timer's call if the dialog is destroyed
            // first, for instance together with its screen.
            QTimer::singleShot(kFirstPlanWaitMs, dialog, open);
        });
}

}  // namespace vlx
