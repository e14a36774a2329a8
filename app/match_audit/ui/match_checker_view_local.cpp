// The Match Checker page in its "Where VLX and your server disagree" mode:
// the mode selector, the match scan and the actions of the disagreements
// list on the stored issues.

#include "app/catalog/roots/scan_progress_text.h"
#include "app/core/clock.h"
#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/match_audit/audit_list_texts.h"
#include "app/match_audit/match_checker.h"
#include "app/match_audit/match_issue_store.h"
#include "app/match_audit/path_mapping.h"
#include "app/match_audit/push_review_rules.h"
#include "app/match_audit/server_match_fix_runs.h"
#include "app/match_audit/server_match_fixes.h"
#include "app/match_audit/ui/checker_notices.h"
#include "app/match_audit/ui/disagreements_panel.h"
#include "app/match_audit/ui/match_checker_view.h"
#include "app/match_audit/ui/push_review_dialog.h"
#include "app/servers/server_playback.h"
#include "app/servers/server_records.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/notices.h"

#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace vlx {

using match_audit::AdviceAction;
using match_audit::CheckerMode;
using match_audit::IssueFixOutcome;
using match_audit::IssueFixStatus;

namespace {

// applyMode() puts one of these two descriptions into the same label, depending on the mode.
const QString kAuditDescription = QStringLiteral(
    "Reads every item on your server and checks the title it matched against the file name underneath it. Catches "
    "your server having matched the wrong thing.");
const QString kLocalDescription = QStringLiteral(
    "Compares what your server says each file is against what VLX indexed it as. Titles are only held up against "
    "each other where VLX has identified the file itself; where it has not, the row says so instead, because a name "
    "read out of a file is not a second opinion. Each row says what VLX recommends and why; its main button does "
    "that, and More has the other ways out.");

// The confirmation of a fix from the disagreements list.
bool confirmStoredFix(QWidget* parent, const ServerMatchIssue& issue) {
    // Builds the question line by line. The user sees the bare file name, not its path, and just
    // the IDs that exist: with TMDB ID 603 and no TVDB ID, the list goes from "TMDB ID: 603"
    // straight to the title. fixOnServer() has already turned away issues with neither ID, so at
    // least one ID line appears. The empty string before the warning becomes a blank line in the
    // joined text.
    QStringList lines{u"This will update the match on your " + servers::serverLabel(issue.serverType) +
                          u" server for the following item:",
                      QFileInfo(issue.filePath).fileName(), QStringLiteral("The server will be told to match against:")};
    if (issue.localTmdbId) lines << QStringLiteral("  TMDB ID: %1").arg(*issue.localTmdbId);
    if (issue.localTvdbId) lines << QStringLiteral("  TVDB ID: %1").arg(*issue.localTvdbId);
    lines << u"  Title: " + match_audit::fixTitleOf(issue) << QString()
          << QStringLiteral("This changes metadata on your server. The Track Record can put the old match back.");
    return askToConfirm(parent, QStringLiteral("Fix match on server"), lines.join(u'\n'), QStringLiteral("Cancel"),
                        QStringLiteral("Fix on server"));
}

}  // namespace

// Creates the controls that applyMode() later fills in, so it has to run before the first
// applyMode() call. The last scan label and the ignored toggle start with no text and get it
// there. The review button and the ignored toggle are created here but not added to this row; the
// caller has to place them.
void MatchCheckerView::addModeControls(QHBoxLayout* modes) {
    lastScan_ = toneLabel(QString(), 11, TextTone::Muted, 400, nullptr, false);
    auditMode_ = secondaryButton(QStringLiteral("Your server's own matches"));
    localMode_ = secondaryButton(QStringLiteral("Where VLX and your server disagree"));
    auditMode_->setObjectName(QStringLiteral("matchCheckerModeAudit"));
    localMode_->setObjectName(QStringLiteral("matchCheckerModeLocal"));
    for (auto [button, mode] : {std::pair{auditMode_, CheckerMode::serverAudit}, std::pair{localMode_, CheckerMode::vsLocal}}) {
        button->setCheckable(true);
        button->setStyleSheet(QStringLiteral("QPushButton:checked { border: 2px solid palette(highlight); }"));
        // The mode lives in the checker, not in the buttons. A click stores it there first, so
        // that the rebuild already reads the new mode.
        connect(button, &QPushButton::clicked, this, [this, mode] {
            services_.checker.setMode(mode);
            rebuild();
        });
        modes->addWidget(button);
    }
    modes->addWidget(lastScan_);
    modes->addStretch(1);
    // Qt reads a single ampersand in button text as the mark of a shortcut letter and does not
    // draw it. The text therefore goes through literalAmpersands() here and again when applyMode()
    // replaces it.
    review_ = secondaryButton(literalAmpersands(QStringLiteral("Review & push")));
    review_->setToolTip(
        QStringLiteral("Review the local match changes that are ahead of your servers, then push the ones you choose."));
    connect(review_, &QPushButton::clicked, this, &MatchCheckerView::openPushReview);
    ignoredToggle_ = secondaryButton(QString());
    ignoredToggle_->setObjectName(QStringLiteral("matchCheckerIgnoredToggle"));
    // Switching between open and ignored issues changes the list and this button's own text, not
    // the checker's mode, so applying the current state again is enough.
    connect(ignoredToggle_, &QPushButton::clicked, this, [this] {
        local_->setShowIgnored(!local_->showIgnored());
        applyMode(services_.checker.state());
    });
}

// Connects the panel's advice actions to this view. Each handler receives a done callback and must
// see that it is called when the action ends, also when it is refused or cancelled. The signal
// handlers below reach the panel through local_, so that has to be set by the time either signal
// arrives.
DisagreementsPanel* MatchCheckerView::makeLocalBody() {
    // A confirmation supplied with the services is kept; the dialog in this file is the fallback.
    // After this line fixOnServer() can call it without testing for null.
    if (!services_.confirmStoredFix) services_.confirmStoredFix = &confirmStoredFix;
    DisagreementActionHandlers handlers;
    handlers[AdviceAction::fixOnServer] = [this](const ServerMatchIssue& issue, std::function<void()> done) {
        fixOnServer(issue, std::move(done));
    };
    handlers[AdviceAction::ignore] = [this](const ServerMatchIssue& issue, std::function<void()> done) {
        ignoreStoredIssue(issue, std::move(done));
    };
    // Renaming, identifying and watching depend on optional services. An action whose service is
    // not set gets no entry in the map, so its handler can use the service without a test of its
    // own.
    if (services_.renameFile) {
        handlers[AdviceAction::renameFile] = [this](const ServerMatchIssue& issue, std::function<void()> done) {
            renameIssueFile(issue, std::move(done));
        };
    }
    if (services_.fixLocalMatch) {
        handlers[AdviceAction::identify] = [this](const ServerMatchIssue& issue, std::function<void()> done) {
            fixLocalMatch(issue, std::move(done));
        };
    }
    // Watching needs both: the connections to ask the server for playback, and the player to open
    // the answer.
    if (services_.openPlayer && services_.connections) {
        handlers[AdviceAction::watchHere] = [this](const ServerMatchIssue& issue, std::function<void()> done) {
            watchHere(issue, std::move(done));
        };
    }
    auto* panel = new DisagreementsPanel(
        {services_.database, services_.checker, services_.settings, services_.runInBackground, std::move(handlers),
         [this](qint64 serverId, const QString& prefix) { saveMediaPathPrefix(serverId, prefix); },
         [this] {
             // Unlike the optional actions above, this service is tested at the click, so with
             // none set the request does nothing.
             if (services_.openServerSettings) services_.openServerSettings(this);
         }});
    connect(panel, &DisagreementsPanel::ignoredCountChanged, this,
            [this] { applyMode(services_.checker.state()); });
    // The open issues feed two places: the pushable count on the review button, and the review
    // dialog if one is open. Without the second step the dialog would go on offering issues that
    // have since been fixed or ignored.
    connect(panel, &DisagreementsPanel::openIssuesChanged, this, [this] {
        applyMode(services_.checker.state());
        if (pushReview_) pushReview_->setOpenIssues(local_->openIssues());
    });
    return panel;
}

// Brings the controls in line with the checker's state and the panel's counts. It can be called
// again at any time, as it sets the controls from what it reads and does not toggle them.
void MatchCheckerView::applyMode(const match_audit::MatchCheckerState& state) {
    const bool local = state.mode == CheckerMode::vsLocal;
    const bool busy = state.scanning || state.fixing;
    // A checkable button flips itself when clicked, so clicking the active mode would release it.
    // Setting both from the state keeps exactly one pressed.
    auditMode_->setChecked(!local);
    localMode_->setChecked(local);
    auditMode_->setEnabled(!busy);
    localMode_->setEnabled(!busy);
    description_->setText(local ? kLocalDescription : kAuditDescription);
    audit_->setText(local ? QStringLiteral("Scan servers") : QStringLiteral("Audit servers"));
    // The label belongs to the disagreements mode and stays hidden until there has been a scan.
    // The text below is set in either mode, so it is ready when the user switches over.
    lastScan_->setVisible(local && state.lastScanAt);
    if (state.lastScanAt) lastScan_->setText(lastScanLabel(state.lastScanAt, services_.clock.now()));
    fullAudit_->setVisible(!local);
    pull_->setVisible(!local);
    const int ignored = local_->ignoredCount();
    // The second condition keeps the way back open. If the user is looking at the ignored issues
    // and the last one leaves, the count drops to 0, but the button stays and reads "Back to the
    // list".
    ignoredToggle_->setVisible(local && (ignored > 0 || local_->showIgnored()));
    ignoredToggle_->setText(local_->showIgnored() ? QStringLiteral("Back to the list")
                                                  : QStringLiteral("Ignored (%1)").arg(ignored));
    review_->setVisible(!local);
    review_->setEnabled(!busy);
    // The count comes from the disagreements panel although the button shows in the audit mode, so
    // the panel must exist and hold its issues even while it is hidden.
    const int pushable = static_cast<int>(match_audit::pushableIssues(local_->openIssues()).size());
    review_->setText(literalAmpersands(match_audit::reviewAndPushLabel(pushable)));
    auditBody_->setVisible(!local);
    local_->setVisible(local);
    // A hidden panel is not refreshed here. The panel's change signals lead back into this method,
    // so a refresh must not emit them when nothing changed, or the two would keep calling each
    // other.
    if (local) local_->refresh();
}

// Fixes the pushable open issues in one run. Online mode, a non-empty selection and the user's
// consent are checked in that order, and failing any of them leaves before the fixing state is set
// or a server is contacted.
void MatchCheckerView::autoFixOpenIssues() {
    if (!readUseOnlineMode(services_.settings)) {
        showCheckerNotice(this, QStringLiteral("Auto-fix requires online mode"), NoticeSeverity::Warning);
        return;
    }
    std::vector<ServerMatchIssue> fixable;
    // The matching issues are copied, so the run works on the list the user agreed to even if the
    // panel's own list changes meanwhile.
    for (const ServerMatchIssue& issue : local_->openIssues())
        if (issue.isPushable()) fixable.push_back(issue);
    if (fixable.empty()) {
        showCheckerNotice(this, QStringLiteral("No fixable issues — need local TVDB/TMDB IDs"),
                          NoticeSeverity::Warning);
        return;
    }
    const int n = static_cast<int>(fixable.size());
    const QString issues = n == 1 ? QStringLiteral("issue") : QStringLiteral("issues");
    const QString text = QStringLiteral(
                             "This will call fixMatch on your media servers for %1 %2. Each server will be told to "
                             "re-match using your local TVDB/TMDB IDs.\n\nThis changes metadata on your servers.")
                             .arg(n)
                             .arg(issues);
    if (!services_.confirmFixAll(this, QStringLiteral("Auto-fix all issues"), text,
                                 QStringLiteral("Fix %1 %2").arg(n).arg(issues)))
        return;
    // Set before the work starts, so that the mode and review buttons, which applyMode() disables
    // while fixing, do not leave a gap for a second action.
    services_.checker.setFixing(true);
    // The first function does the work and captures the fixes service and the copied issues but
    // not the view; the second receives the result and shows it.
    calls_.run<match_audit::AuditFixOutcome>(
        [&fixes = services_.fixes, fixable](std::stop_token) { return fixes.fixOpenIssues(fixable); },
        [this, n](const match_audit::AuditFixOutcome& outcome) {
            // A run with nothing to explain gets the default duration; one with details or with
            // failures stays for 45 seconds so that it can be read. With 4 issues, 4 fixed and an
            // empty body give a short success notice, while 3 fixed give a warning that stays.
            const QString body = match_audit::fixRunNoticeBody(outcome);
            const bool all = outcome.fixed >= n;
            showCheckerNotice(this, QStringLiteral("Fixed %1 of %2 issues on servers").arg(outcome.fixed).arg(n),
                              all ? NoticeSeverity::Success : NoticeSeverity::Warning, body,
                              body.isEmpty() && all ? NoticeHost::kDefaultDuration : std::chrono::milliseconds(45000));
        });
}

// Keeps to one review dialog at a time: a second request brings the open one to the front.
void MatchCheckerView::openPushReview() {
    if (pushReview_) {
        pushReview_->raise();
        return;
    }
    pushReview_ = new PushReviewDialog(
        local_->openIssues(),
        [this](PushReviewDialog* review, std::vector<ServerMatchIssue> chosen) {
            pushStagedMatches(review, std::move(chosen));
        },
        this);
    // The dialog deletes itself when closed, and the tests of pushReview_ in this class rely on
    // that pointer turning null then.
    pushReview_->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once and does not wait for the dialog, so the user's choice comes back
    // through the callback given above.
    pushReview_->open();
}

// Pushes the issues chosen in the review dialog and reports progress into it. With an empty
// choice, offline or when the user declines, nothing is sent and the dialog is not put into its
// pushing state.
void MatchCheckerView::pushStagedMatches(PushReviewDialog* review, std::vector<ServerMatchIssue> issues) {
    if (issues.empty()) return;
    if (!readUseOnlineMode(services_.settings)) {
        showCheckerNotice(this, QStringLiteral("Pushing to servers requires online mode"), NoticeSeverity::Warning);
        return;
    }
    const int n = static_cast<int>(issues.size());
    const QString plural = n == 1 ? QString() : QStringLiteral("s");
    // The plural ending is used twice in the text and follows the number of items: 1 gives "media
    // server to re-match 1 item", and 3 gives "media servers to re-match 3 items".
    if (!services_.confirmFixAll(this, QStringLiteral("Push matches to servers"),
                                 QStringLiteral("This tells your media server%1 to re-match %2 item%1 using your "
                                                "local IDs. It changes metadata on your servers.")
                                     .arg(plural)
                                     .arg(n),
                                 QStringLiteral("Push %1").arg(n)))
        return;
    QPointer<PushReviewDialog> shown(review);
    if (!shown) return;
    shown->startPush(n);
    const GuardedPost& post = calls_.poster();
    calls_.run<match_audit::IssueFixRun>(
        [&fixes = services_.fixes, issues, post, shown](std::stop_token) {
            // The service reports progress while it works, so the callback does not touch the
            // dialog itself but posts a small function that does. The dialog may be closed in the
            // middle of a push, so the pointer is tested inside that posted function, at the
            // moment of use. The push itself goes on without the dialog.
            return fixes.pushStagedMatches(issues, [post, shown](int done, int) {
                post([shown, done] {
                    if (shown) shown->pushProgress(done);
                });
            });
        },
        [this, shown](const match_audit::IssueFixRun& run) {
            // Ends the pushing state before the outcome is looked at, so a failed push releases
            // the dialog as a full one does.
            if (shown) shown->endPush();
            // A run of 0 out of 0 also lands here and is shown as a warning, not as a success.
            // Otherwise 3 of 5 takes the other branch and reads "Pushed 3 of 5 — 2 failed", still
            // with success severity, since a warning is kept for runs in which none went through.
            if (run.fixed == run.total) {
                showCheckerNotice(this,
                                  QStringLiteral("Pushed %1 match%2 to your servers")
                                      .arg(run.fixed)
                                      .arg(run.fixed == 1 ? QString() : QStringLiteral("es")),
                                  run.fixed == 0 ? NoticeSeverity::Warning : NoticeSeverity::Success);
            } else {
                showCheckerNotice(this,
                                  QStringLiteral("Pushed %1 of %2 — %3 failed (left staged to retry)")
                                      .arg(run.fixed)
                                      .arg(run.total)
                                      .arg(run.total - run.fixed),
                                  run.fixed == 0 ? NoticeSeverity::Warning : NoticeSeverity::Success);
            }
        });
}

// Runs the scan and turns its outcome into one notice. saveMediaPathPrefix() uses it too, so the
// online check sits here and covers both ways in.
void MatchCheckerView::runMatchScanWithNotices() {
    if (!readUseOnlineMode(services_.settings)) {
        showCheckerNotice(this, QStringLiteral("Match checking requires online mode"), NoticeSeverity::Warning,
                          QStringLiteral("Enable Online Mode in Settings to scan media servers."));
        return;
    }
    // The stop token is passed on to the checker, so a scan can be asked to end early.
    calls_.run<match_audit::ScanOutcome>(
        [&checker = services_.checker](std::stop_token stop) { return checker.runMatchScan(stop); },
        [this](const match_audit::ScanOutcome& outcome) {
            // An error ends the report here, so any counts that came with it are not shown.
            if (outcome.error) {
                showTextNotice(this, QStringLiteral("Could not finish the match scan"),
                               {*outcome.error, std::chrono::milliseconds(8000),
                                QStringLiteral("Check you are online, then try again.")});
                return;
            }
            // Only counts above zero are mentioned: 2 new and 1 cleared read "Scan finished: 2 new
            // issues, cleared 1 that no longer apply". With both at zero the list stays empty and
            // the notice says that nothing changed.
            QStringList parts;
            if (outcome.issues > 0)
                parts << QStringLiteral("%1 new issue%2").arg(outcome.issues).arg(outcome.issues == 1 ? QString() : QStringLiteral("s"));
            if (outcome.cleared > 0) parts << QStringLiteral("cleared %1 that no longer apply").arg(outcome.cleared);
            // The severity depends on new issues alone, so a scan that just cleared old ones
            // counts as a success.
            showCheckerNotice(this,
                              parts.isEmpty() ? QStringLiteral("Nothing changed — no new issues")
                                              : u"Scan finished: " + parts.join(QStringLiteral(", ")),
                              outcome.issues > 0 ? NoticeSeverity::Warning : NoticeSeverity::Success);
        });
}

// Stores the prefix and then scans again, because stored issues were found under the old mapping.
void MatchCheckerView::saveMediaPathPrefix(qint64 serverId, const QString& prefix) {
    calls_.run<DbResult<bool>>(
        [database = services_.database, serverId, prefix](std::stop_token) {
            return match_audit::saveMediaPathPrefix(*database, serverId, prefix);
        },
        [this, prefix](const DbResult<bool>& saved) {
            // The result has two layers. A failed database call is reported with its message; a
            // call that worked but returned false ends below without a notice and without a scan.
            if (!saved) {
                showTextNotice(this, QStringLiteral("Could not save the path mapping"),
                               {saved.error().message, std::chrono::milliseconds(8000),
                                QStringLiteral("Check both paths are spelled the way they appear on disk, then save "
                                               "again.")});
                return;
            }
            if (!*saved) return;
            showCheckerNotice(this, QStringLiteral("Path mapping saved"), NoticeSeverity::Success,
                              u"Re-scanning so we can see whether \"" + prefix + u"\" lines up with your library.");
            // When offline, the prefix stays saved and this call shows its own online mode notice
            // in place of a scan.
            runMatchScanWithNotices();
        });
}

// Asks one server to match one item again. The done callback is called on each early way out and
// first thing when the outcome arrives, so the caller is released before any notice appears.
void MatchCheckerView::fixOnServer(const ServerMatchIssue& issue, std::function<void()> done) {
    // One of the two IDs is enough; the issue is turned away when both are absent.
    if (!issue.localTmdbId && !issue.localTvdbId) {
        showCheckerNotice(this, QStringLiteral("Cannot fix: no local TVDB/TMDB ID available"), NoticeSeverity::Warning);
        return done();
    }
    // The item's ID on the server is optional and may also be an empty string. Both are stopped
    // here, before the user is asked to confirm a fix that could not be addressed to an item.
    if (!issue.serverGuid || issue.serverGuid->isEmpty()) {
        showCheckerNotice(this, QStringLiteral("Cannot fix: no server item ID available"), NoticeSeverity::Warning);
        return done();
    }
    if (!services_.confirmStoredFix(this, issue)) return done();
    calls_.run<IssueFixOutcome>(
        [&fixes = services_.fixes, issue](std::stop_token) { return fixes.fixStoredIssue(issue); },
        [this, issue, done](const IssueFixOutcome& outcome) {
            done();
            const QString label = servers::serverLabel(issue.serverType);
            switch (outcome.status) {
                case IssueFixStatus::fixed:
                    // The fix worked in both branches. Without a record the Track Record has
                    // nothing to restore from, so the user gets a warning although the match is
                    // now right.
                    if (outcome.recorded) {
                        showCheckerNotice(this, u"Match fixed on " + label + u" server", NoticeSeverity::Success);
                    } else {
                        showCheckerNotice(this, u"Match fixed on " + label + u" server", NoticeSeverity::Warning,
                                          QStringLiteral("The change was made on the server but not recorded, so it "
                                                         "cannot be put back from Track Record."));
                    }
                    break;
                case IssueFixStatus::refused: {
                    // The server's message may be absent or empty. The details row is made just
                    // when there is text to show; otherwise the notice gets a null widget and
                    // stands on its title alone.
                    const QString error = outcome.message.value_or(QString());
                    showCheckerNotice(this, QStringLiteral("Server rejected the change — match not updated"),
                                      NoticeSeverity::Error, error.isEmpty() ? nullptr : new ErrorDetailsRow(error, 12),
                                      std::chrono::seconds(12));
                    break;
                }
                // For this status and the next two, the outcome's message is the notice title
                // itself, so an outcome without one would give an empty title.
                case IssueFixStatus::noConnection:
                    showCheckerNotice(this, outcome.message.value_or(QString()), NoticeSeverity::Error);
                    break;
                case IssueFixStatus::noAnswer:
                case IssueFixStatus::unconfirmed:
                    showCheckerNotice(this, outcome.message.value_or(QString()), NoticeSeverity::Warning);
                    break;
                // The service can come to this result even though the IDs were checked above, so
                // it gets the same words as that check.
                case IssueFixStatus::needsManualMatch:
                    showCheckerNotice(this, QStringLiteral("Cannot fix: no local TVDB/TMDB ID available"),
                                      NoticeSeverity::Warning);
                    break;
            }
        });
}

// Marks the stored issue as ignored; no server is involved, so there is no online check. Success
// shows no notice, and the bool inside a successful result is not looked at.
void MatchCheckerView::ignoreStoredIssue(const ServerMatchIssue& issue, std::function<void()> done) {
    // Just the issue's id is captured, and the store object is made inside the work function, so
    // nothing here refers to the caller's issue once this method returns.
    calls_.run<Result<bool>>(
        [database = services_.database, id = issue.id](std::stop_token) {
            return match_audit::MatchIssueStore(database).setIssueStatus(id, match_audit::MatchIssueStatus::ignored);
        },
        [this, done](const Result<bool>& ignored) {
            done();
            if (!ignored) {
                showTextNotice(this, QStringLiteral("Could not ignore this issue"),
                               {ignored.error(), std::chrono::milliseconds(8000), std::nullopt});
            }
        });
}

// Asks the server how to play the item and opens the player with the answer. Absent titles and IDs
// become empty strings, so the lookup gets plain values and has to cope with empty ones.
void MatchCheckerView::watchHere(const ServerMatchIssue& issue, std::function<void()> done) {
    const servers::ServerPlaybackItem item{issue.serverType, issue.serverName, issue.serverGuid.value_or(QString()),
                                           issue.serverTitle.value_or(QString()), issue.localTitle.value_or(QString())};
    // The online setting is read in the capture, before the work starts, so the work function does
    // not touch the settings. Being offline is not refused here as in the other server actions; it
    // comes back as a kind of playback with its own notice text.
    calls_.run<servers::ServerPlayback>(
        [connections = services_.connections, online = readUseOnlineMode(services_.settings), item](std::stop_token) {
            return servers::playFromServer(*connections, online, item);
        },
        [this, done](const servers::ServerPlayback& playback) {
            done();
            if (playback.kind == servers::ServerPlaybackKind::play) {
                services_.openPlayer(this, playback);
                return;
            }
            // Being offline is a state the user chose, so it is shown as information; any other
            // kind that is not play is a warning that stays for 8 seconds.
            if (playback.kind == servers::ServerPlaybackKind::offline) {
                showCheckerNotice(this, playback.noticeTitle, NoticeSeverity::Info, playback.noticeText);
                return;
            }
            showCheckerNotice(this, playback.noticeTitle, NoticeSeverity::Warning, playback.noticeText,
                              std::chrono::milliseconds(8000));
        });
}

}  // namespace vlx
