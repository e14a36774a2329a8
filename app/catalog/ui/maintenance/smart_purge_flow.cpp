/*
 * Takes a hand-started purge run through its dialogs: a confirmation, a progress dialog while the
 * future is pending, then a notice or the results dialog. Each step returns at once and the next
 * one starts from a signal or a continuation, so the closures carry their own copies of the
 * services. The page can be hidden or destroyed between steps, which is why later steps check it
 * before showing anything. Errors from the run and from resolving a finding go through report.
 */
#include "app/catalog/ui/maintenance/smart_purge_flow.h"

#include "app/catalog/scan/maintenance_row_ops.h"
#include "app/catalog/ui/maintenance/smart_purge_results_dialog.h"
#include "app/catalog/ui/root_question_dialog.h"
#include "app/core/guarded_continuation.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/notices.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace vlx {

namespace {

// Shared by the confirmation and the progress dialog, so that one follows the other with the same
// width limit.
constexpr int kNarrowDialogWidth = 368;

// The handler is optional: without one the message goes to the log, so a failure still leaves a
// trace.
void report(const SmartPurgeFlowServices& services, const QString& error) {
    if (services.reportError) {
        services.reportError(error);
    } else {
        qWarning().noquote() << QStringLiteral("smartPurge: ") + error;
    }
}

// Closing this dialog doesn't cancel the run, as Dismiss is connected to nothing but close.
// WA_DeleteOnClose then deletes it, so a caller that keeps the pointer has to hold it in a
// QPointer.
QDialog* progressDialog(QWidget* page) {
    auto* dialog = new QDialog(page);
    dialog->setObjectName(QStringLiteral("SmartPurgeProgress"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->setWindowTitle(QStringLiteral("Running Smart Purge…"));
    dialog->setMaximumWidth(kNarrowDialogWidth);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    column->addWidget(toneLabel(QStringLiteral("Running Smart Purge…"), 16, TextTone::Primary, 600));
    auto* line = new QHBoxLayout;
    line->addWidget(new ProgressRing(20, 2.5));
    line->addWidget(
        toneLabel(QStringLiteral("Scanning library for moved, renamed, or missing files…"), 13, TextTone::Secondary),
        1);
    column->addLayout(line);
    auto* dismiss = secondaryButton(QStringLiteral("Dismiss"));
    dismiss->setObjectName(QStringLiteral("SmartPurgeDismiss"));
    QObject::connect(dismiss, &QPushButton::clicked, dialog, &QDialog::close);
    column->addWidget(dismiss, 0, Qt::AlignRight);
    return dialog;
}

// Expects a page that is still there and visible, which startRun checks first. The result is taken
// by value so that it can be moved into the dialog.
void showResults(QWidget* page, const SmartPurgeFlowServices& services, SmartPurgeResult result) {
    if (result.total() == 0) {
        // No findings doesn't prove a clean library if some folders were skipped, so the success
        // notice needs both: a total of 0 and nothing skipped.
        const std::optional<QString> skipped = describeSkipped(result);
        if (skipped) {
            showClosableNotice(page, QStringLiteral("Smart Purge complete"), skipped, NoticeSeverity::Warning);
        } else {
            showClosableNotice(page, QStringLiteral("Smart Purge complete — library is clean"), std::nullopt,
                               NoticeSeverity::Success);
        }
        return;
    }
    QPointer<QWidget> shown(page);
    SmartPurgeResultsDialog::Actions actions;
    actions.resolve = [services, shown](const SmartPurgeFinding& finding, bool accept, std::function<void(bool)> done) {
        // Returning here leaves `done` uncalled, so the dialog keeps the finding in its list.
        if (!shown || !services.resolveFinding) return;
        continueOnThreadOf(shown.data(), services.resolveFinding(finding, accept),
                           [services, done = std::move(done)](const DbResult<bool>& changed) {
                               // Two answers are nested here: `changed` tells whether the call
                               // worked, `*changed` what it decided. A refused removal arrives as
                               // done(false). An error is reported and `done` isn't called, so the
                               // row stays in the dialog even after Accept.
                               if (changed) {
                                   done(*changed);
                               } else {
                                   report(services, changed.error().message);
                               }
                           });
    };
    actions.scheduleRemoval = [services, shown](std::vector<SmartPurgeFinding> findings) {
        if (shown && services.scheduleMissingRemoval) services.scheduleMissingRemoval(shown, std::move(findings));
    };
    actions.removalRefused = [shown] {
        // The answer comes from a background call, and the page may have been hidden or destroyed
        // in the meantime.
        if (!shown || !shown->isVisible()) return;
        showClosableNotice(shown, QStringLiteral("Entry kept"),
                           QStringLiteral("Its folder can't be reached right now, so VLX left it alone. Try again "
                                          "when the folder is back."),
                           NoticeSeverity::Warning);
    };
    auto* dialog = new SmartPurgeResultsDialog(std::move(result), std::move(actions), page);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the dialog has to live on the heap and delete itself on closing.
    dialog->open();
}

void startRun(QWidget* page, const SmartPurgeFlowServices& services) {
    // The user may dismiss the dialog long before the run ends, which deletes it. The QPointer is
    // null from then on, and the continuation skips the close.
    QPointer<QDialog> progress = progressDialog(page);
    progress->open();
    continueOnThreadOf(page, services.startSmartPurge(),
                       [page, services, progress](const DbResult<SmartPurgeResult>& result) {
                           if (!result) {
                               // The progress dialog stays until the user dismisses it.
                               report(services, result.error().message);
                               return;
                           }
                           if (!page->isVisible()) return;
                           if (progress) progress->close();
                           // The continuation gets the result as const, so this passes a copy,
                           // which showResults can move on.
                           showResults(page, services, *result);
                       });
}

}  // namespace

// Returns as soon as the confirmation is open. startSmartPurge has to be set, because startRun
// calls it without a check; the other services are tested before use.
void runSmartPurgeFlow(QWidget* page, SmartPurgeFlowServices services) {
    RootQuestionText question;
    question.title = QStringLiteral("Run Smart Purge?");
    question.text = QStringLiteral(
        "This will scan your library for moved, renamed, or missing files.\n\nThe scan runs in the background. "
        "You'll be shown results before any changes are made.");
    question.primaryLabel = QStringLiteral("Start scan");
    auto* confirm = new RootQuestionDialog(question, page);
    confirm->setObjectName(QStringLiteral("SmartPurgeConfirm"));
    confirm->setAttribute(Qt::WA_DeleteOnClose);
    confirm->setMaximumWidth(kNarrowDialogWidth);
    QPointer<QWidget> shown(page);
    // finished is emitted for a refusal as well as for a confirmation, so the answer has to be
    // read from the dialog. With the page as context object, the connection ends when the page is
    // destroyed.
    QObject::connect(confirm, &QDialog::finished, page, [confirm, shown, services = std::move(services)] {
        if (confirm->answer() != RootQuestionAnswer::primary || !shown || !shown->isVisible()) return;
        startRun(shown, services);
    });
    confirm->open();
}

void showMissingRemovalScheduled(QWidget* page, const DbResult<int>& scheduled) {
    if (!page->isVisible()) return;
    // The value may be read only on success, so the failure is dealt with and left before the
    // count is used.
    if (!scheduled) {
        showTextNotice(page, QStringLiteral("Could not schedule the removal"),
                       {scheduled.error().message, std::chrono::seconds(8),
                        QStringLiteral("Try again from Cleanup → Missing entries.")});
        return;
    }
    // Each arg() fills the lowest marker left: the count, the noun, then the days. A count of 1
    // gives "1 entry", while 0 and 2 give "0 entries" and "2 entries".
    showClosableNotice(page,
                       QStringLiteral("%1 %2 scheduled for removal in %3 days")
                           .arg(*scheduled)
                           .arg(*scheduled == 1 ? QStringLiteral("entry") : QStringLiteral("entries"))
                           .arg(kRemovalGraceDays),
                       QStringLiteral("Entries restore automatically if their files come back before then."),
                       NoticeSeverity::Success);
}

// `onPressed` has to hold a function, since the click handler calls it without a check.
QPushButton* smartPurgeButton(std::function<void()> onPressed, QWidget* parent) {
    auto* button = secondaryButton(QStringLiteral("Smart Purge"), parent);
    button->setObjectName(QStringLiteral("SmartPurgeButton"));
    button->setToolTip(QStringLiteral("Run Smart Purge — detect moved/renamed/missing files"));
    QObject::connect(button, &QPushButton::clicked, button, [onPressed = std::move(onPressed)] { onPressed(); });
    return button;
}

}  // namespace vlx
