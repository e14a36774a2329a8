// The Match Checker page's local fixes: "Rename the file" gives an issue's
// file the name the scan suggested, in its own folder, after the user agreed;
// "Identify" fixes the library's match of the file in the Fix match dialog.

#include "app/catalog/scan/path_access_guard.h"
#include "app/file_changes/name_taken.h"
#include "app/match_audit/local_match_fix.h"
#include "app/match_audit/ui/checker_notices.h"
#include "app/match_audit/ui/match_checker_view.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/notices.h"

#include <QDebug>
#include <QFileInfo>

namespace vlx {

using match_audit::IssueRenameCheck;
using match_audit::IssueRenameOutcome;
using match_audit::IssueRenamePlan;
using match_audit::IssueRenameStatus;

namespace {

const QString kFileGoneTitle = QStringLiteral("This file is no longer on this computer");
// Serves two moments: planning finds the file already missing, or the rename fails and reports
// that the old path is gone.
const QString kFileGoneNext = QStringLiteral("Scan servers again to clear it, or choose Ignore.");

// Both names are escaped because the body is rich text: "Tom & Jerry.mkv" goes in as "Tom &amp;
// Jerry.mkv" and shows as typed, while a raw "<" could be read as the start of a tag.
bool confirmFileRename(QWidget* parent, const QString& current, const QString& newName) {
    return askToConfirm(parent, QStringLiteral("Rename file"),
                        u"Current: " + current.toHtmlEscaped() + u"<br><b>New: " + newName.toHtmlEscaped() + u"</b>",
                        QStringLiteral("Cancel"), QStringLiteral("Rename"), Qt::RichText);
}

// A taken name can come up twice, in the plan before the user is asked and in the rename itself,
// because another file can get the name while the question is open. Both cases end in this notice.
void tellNameTaken(QWidget* page, const QString& newName) {
    const NameTakenNotice notice = nameTakenNotice(newName);
    showTextNotice(page, notice.title, {std::nullopt, std::chrono::milliseconds(8000), notice.nextStep});
}

void tellRenameOutcome(QWidget* page, const IssueRenamePlan& plan, const IssueRenameOutcome& outcome) {
    switch (outcome.status) {
        case IssueRenameStatus::renamed: {
            const QString title = u"Renamed to " + plan.newName;
            // The file has its new name in both branches. An unrecorded rename is a warning, not a
            // failure, as only the way to undo it is lost.
            if (outcome.recorded) {
                showCheckerNotice(page, title, NoticeSeverity::Success);
            } else {
                showCheckerNotice(page, title, NoticeSeverity::Warning,
                                  QStringLiteral("The change could not be saved to Track Record, so it cannot be "
                                                 "undone from inside the app."));
            }
            return;
        }
        case IssueRenameStatus::taken:
            tellNameTaken(page, plan.newName);
            return;
        case IssueRenameStatus::failed:
            // The error text comes from the rename; oldPathGone picks the next step, because
            // advice to try again is no use for a file that has gone.
            showTextNotice(page, QStringLiteral("Could not rename this file"),
                           {outcome.error, std::chrono::milliseconds(8000),
                            outcome.oldPathGone
                                ? u"This file is no longer on this computer. " + kFileGoneNext
                                : QStringLiteral("Check the file is not open in another program, then try again.")});
            return;
    }
}

}  // namespace

// Drops the result: done runs after a rename, a refusal and a failure alike, so a caller that
// needs to know which it was must use renameIssueFileThen().
void MatchCheckerView::renameIssueFile(const ServerMatchIssue& issue, std::function<void()> done) {
    renameIssueFileThen(issue, [done = std::move(done)](bool) { done(); });
}

// Works in three steps: plan in the background, ask on the page, rename in the background. Each
// way out before the rename reports finished(false); after it, finished gets true only for the
// status renamed.
void MatchCheckerView::renameIssueFileThen(const ServerMatchIssue& issue, std::function<void(bool renamed)> finished) {
    // Copies finished instead of moving it, because the last callback below still needs it for the
    // real result.
    const auto done = [finished] { finished(false); };
    if (!services_.renameFile) return done();
    // The background task keeps this plain pointer, so a guard passed in the services has to live
    // until the planning is over.
    const PathAccessGuard* guard = services_.accessGuard ? services_.accessGuard : &pathAccessGuardInstance();
    // The issue is captured by value: the caller's reference may be gone by the time the task or
    // its callback runs.
    calls_.run<IssueRenamePlan>(
        [issue, guard](std::stop_token) { return match_audit::planIssueRename(issue, *guard); },
        [this, issue, done, finished](const IssueRenamePlan& plan) {
            switch (plan.check) {
                case IssueRenameCheck::fileGone:
                    showTextNotice(this, kFileGoneTitle,
                                   {std::nullopt, std::chrono::milliseconds(8000), kFileGoneNext});
                    return done();
                case IssueRenameCheck::outsideAllowed:
                    showTextNotice(this, QStringLiteral("File is outside allowed directories"));
                    return done();
                // Ends without a notice: there is no suggested name to offer, so the user sees no
                // change.
                case IssueRenameCheck::noName:
                    return done();
                case IssueRenameCheck::taken:
                    tellNameTaken(this, plan.newName);
                    return done();
                // Only this case leaves the switch, so the question below is asked only for a plan
                // that can be carried out.
                case IssueRenameCheck::ready:
                    break;
            }
            // A confirmRename from the services takes the place of the built-in dialog.
            const auto confirm = services_.confirmRename ? services_.confirmRename : &confirmFileRename;
            // Shows the bare file name, so "/films/a.mkv" appears as "a.mkv". A refusal counts as
            // not renamed and gives no notice.
            if (!confirm(this, QFileInfo(plan.file).fileName(), plan.newName)) return done();
            // The task takes its own copy of the renamer and of the plan the user agreed to, so it
            // uses nothing of the page while it runs.
            calls_.run<IssueRenameOutcome>(
                [rename = *services_.renameFile, issue, plan](std::stop_token) { return rename.rename(issue, plan); },
                [this, plan, finished](const IssueRenameOutcome& outcome) {
                    // The caller hears first and the notice follows, so whatever finished changes
                    // on the page is done before the notice is shown.
                    finished(outcome.status == IssueRenameStatus::renamed);
                    tellRenameOutcome(this, plan, outcome);
                });
        });
}

// Finds the file's library row, opens the dialog on it, then clears the issues the fix may have
// settled. Each early exit shows a notice and still calls done.
void MatchCheckerView::fixLocalMatch(const ServerMatchIssue& issue, std::function<void()> done) {
    using Kind = match_audit::LocalFixTarget::Kind;
    // Empty when the issue has no local file. The same text goes into the notice below and picks
    // the issues to clear afterwards.
    const QString path = issue.localFilePath.value_or(QString());
    calls_.run<Result<match_audit::LocalFixTarget>>(
        [database = services_.database, issue](std::stop_token) {
            return match_audit::findLocalFixTarget(*database, issue, match_audit::LocalRowOrder::filmFirst);
        },
        [this, issue, path, done](const Result<match_audit::LocalFixTarget>& target) {
            if (!target) {
                showTextNotice(this, QStringLiteral("Could not read this file's library row"),
                               {target.error(), std::chrono::milliseconds(8000), std::nullopt});
                return done();
            }
            const auto warn = [this](const QString& title, const QString& body) {
                showCheckerNotice(this, title, NoticeSeverity::Warning, body);
            };
            if (target->kind == Kind::noLocalFile) {
                warn(QStringLiteral("VLX has not matched this file to your library"),
                     QStringLiteral("Run a library scan so VLX knows about this file, then try again."));
                return done();
            }
            // The target was found, yet it may still give no request; the dialog is then not
            // opened, as it would have nothing to work on.
            std::optional<FixMatchRequest> request = match_audit::localFixRequest(*target, issue);
            if (!request) {
                warn(QStringLiteral("That file is no longer in your library"),
                     u"VLX has no row for " + path + u". Re-scan and try again.");
                return done();
            }
            services_.fixLocalMatch(this, std::move(*request), [this, path, done] {
                // Whatever the dialog's outcome: the file's "missing_local_id"
                // issues go once its row has an id.
                calls_.run<Result<int>>(
                    [database = services_.database, path](std::stop_token) {
                        return match_audit::clearMissingIdIssues(*database, path);
                    },
                    [done](const Result<int>& cleared) {
                        // A failed clean-up is only logged, since the dialog has already closed;
                        // done runs either way so that the caller can carry on.
                        if (!cleared) qWarning().noquote() << u"Match checker: clear issues failed: " + cleared.error();
                        done();
                    });
            });
        });
}

}  // namespace vlx
