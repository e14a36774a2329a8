/*
 * Runs the Match Checker page: it starts audits, scans, pulls and fixes, tells how they ended, and
 * lists the issues a server audit found. The checker holds the shared state; its stateChanged
 * signal leads to rebuild, which sets the controls and, in the audit mode, refills the list.
 * Longer work goes through calls_ in two parts, a first function for the background and a second
 * that takes the result and shows a notice on the page. Server-changing fixes ask the user before
 * they set the checker to fixing, which disables the main buttons. In the other mode the same
 * buttons lead to the comparison with the library.
 */
#include "app/match_audit/ui/match_checker_view.h"

#include "app/match_audit/server_sync_rules.h"

#include "app/browse/ui/fix_match/match_id_links_row.h"
#include "app/core/clock.h"
#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/match_audit/audit_list_texts.h"
#include "app/match_audit/disagreement_rules.h"
#include "app/match_audit/finding_card_rules.h"
#include "app/match_audit/match_checker.h"
#include "app/match_audit/server_audit_job.h"
#include "app/match_audit/server_match_fix_runs.h"
#include "app/match_audit/server_match_fixes.h"
#include "app/match_audit/ui/checker_notices.h"
#include "app/match_audit/ui/disagreements_panel.h"
#include "app/platform/file_manager.h"
#include "app/servers/server_records.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/link_button.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/scroll_pane.h"

#include <QCheckBox>
#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace vlx {

using match_audit::IssueFixOutcome;
using match_audit::IssueFixStatus;
using match_audit::MatchCheckerState;

namespace {

bool confirmInDialog(QWidget* parent, const QString& title, const QString& text, const QString& button) {
    return askToConfirm(parent, title, text, QStringLiteral("Cancel"), button);
}

// Joins the lines about this issue with a fixed warning that the server's metadata changes. The
// constructor installs it as the default question, so a caller of the page can supply another one.
bool confirmFixInDialog(QWidget* parent, const ServerMatchIssue& issue) {
    return confirmInDialog(parent, QStringLiteral("Fix match on server"),
                           match_audit::fixConfirmationLines(issue).join(u'\n') +
                               u"\n\nThis changes metadata on your server. The Track Record can put the old match "
                               u"back.",
                           QStringLiteral("Fix on server"));
}

TextTone issueKindTone(match_audit::IssueKindColour colour) {
    switch (colour) {
        case match_audit::IssueKindColour::error:
            return TextTone::Error;
        // Two kinds of colour share one tone here, so warning and amber badges look alike and
        // differ by symbol and label.
        case match_audit::IssueKindColour::warning:
        case match_audit::IssueKindColour::amber:
            return TextTone::Warning;
        case match_audit::IssueKindColour::secondary:
            break;
    }
    return TextTone::Secondary;
}

QString issueKindSymbol(match_audit::IssueKindSymbol symbol) {
    switch (symbol) {
        case match_audit::IssueKindSymbol::seMismatch:
            return QStringLiteral("⇅");
        case match_audit::IssueKindSymbol::idMismatch:
            return QStringLiteral("#");
        case match_audit::IssueKindSymbol::rename:
            return QStringLiteral("✎");
        case match_audit::IssueKindSymbol::noMatch:
            return QStringLiteral("∅");
        case match_audit::IssueKindSymbol::help:
            return QStringLiteral("?");
        // Shares the sign used after the switch, so a kind without a symbol of its own still gets
        // a visible mark.
        case match_audit::IssueKindSymbol::warning:
            break;
    }
    return QStringLiteral("⚠");
}

}  // namespace

void showCheckerNotice(QWidget* page, const QString& title, NoticeSeverity severity, QWidget* content,
                       std::chrono::milliseconds duration) {
    // The log gets the title alone. The content widget, which can hold details about the user's
    // files, stays out of it.
    qInfo().noquote() << u"MatchCheckerView: notice \"" + title + u'"';
    NoticeHost::of(page)->show({title, content, severity, true, true}, duration);
}

void showCheckerNotice(QWidget* page, const QString& title, NoticeSeverity severity, const QString& body,
                       std::chrono::milliseconds duration) {
    // An empty body becomes a null content instead of an empty label, so the notice shows its
    // title alone.
    showCheckerNotice(page, title, severity, body.isEmpty() ? nullptr : toneLabel(body, 12, TextTone::Secondary),
                      duration);
}

// Builds the page once; later changes come through rebuild. calls_ is set up from the services_
// member, not from the parameter, which has been moved from by then, so services_ must be declared
// before calls_.
MatchCheckerView::MatchCheckerView(MatchCheckerViewServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), calls_(this, services_.runInBackground) {
    setObjectName(QStringLiteral("matchCheckerPage"));
    // Both questions get a default here, so the fix methods can call them without a check.
    if (!services_.confirmFix) services_.confirmFix = &confirmFixInDialog;
    if (!services_.confirmFixAll) services_.confirmFixAll = &confirmInDialog;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 12);
    outer->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->addWidget(toneLabel(QStringLiteral("Match Checker"), 20, TextTone::Primary, 700, nullptr, false));
    // The two modes sit on a row of their own: beside the title and the
    // actions they were cut at the window's smallest width.
    auto* modes = new QHBoxLayout;
    // Comes before the header is filled, because ignoredToggle_ and review_ must exist when the
    // header row takes them below.
    addModeControls(modes);
    progress_ = toneLabel(QString(), 12, TextTone::Secondary);
    progress_->setObjectName(QStringLiteral("matchCheckerProgress"));
    header->addWidget(progress_, 1);
    fullAudit_ = secondaryButton(QStringLiteral("Full re-audit"));
    fullAudit_->setToolTip(QStringLiteral("Re-audit every item from scratch (ignores the incremental cache)."));
    connect(fullAudit_, &QPushButton::clicked, this, [this] { runServerCheck(true); });
    audit_ = new PrimaryButton(QStringLiteral("Audit servers"));
    connect(audit_, &QPushButton::clicked, this, [this] {
        // The mode is read at the moment of the click. One button thus serves both modes, and no
        // connection has to change when the user switches.
        if (services_.checker.state().mode == match_audit::CheckerMode::vsLocal) {
            runMatchScanWithNotices();
        } else {
            runServerCheck(false);
        }
    });
    fixAll_ = secondaryButton(QStringLiteral("Auto-fix all"));
    connect(fixAll_, &QPushButton::clicked, this, [this] {
        // The same split as for the audit button: the comparison mode fixes its open issues, the
        // audit mode those of the last audit.
        if (services_.checker.state().mode == match_audit::CheckerMode::vsLocal) {
            autoFixOpenIssues();
        } else {
            fixAllAuditIssues();
        }
    });
    header->addWidget(fixAll_);
    header->addWidget(ignoredToggle_);
    pull_ = secondaryButton(QStringLiteral("Pull from servers"));
    pull_->setToolTip(QStringLiteral("Pull match changes you made in Plex/Jellyfin into your library."));
    connect(pull_, &QPushButton::clicked, this, &MatchCheckerView::pullServerMatchesWithNotice);
    header->addWidget(audit_);
    header->addWidget(fullAudit_);
    header->addWidget(pull_);
    header->addWidget(review_);
    outer->addLayout(header);
    outer->addLayout(modes);
    description_ = toneLabel(QString(), 12, TextTone::Muted);
    outer->addWidget(description_);
    outer->addWidget(divider());
    auditBody_ = new QWidget;
    auto* auditColumn = new QVBoxLayout(auditBody_);
    auditColumn->setContentsMargins(0, 0, 0, 0);

    auto* settingsRow = new QHBoxLayout;
    autoRun_ = new QCheckBox(QStringLiteral("Run automatically (daily)"));
    // Saves the switch as soon as the user changes it. showEvent sets the box with signals
    // blocked, so showing the page does not write the setting back.
    connect(autoRun_, &QCheckBox::toggled, this, [this](bool on) {
        if (!match_audit::setServerAuditJobEnabled(services_.settings, on))
            qWarning().noquote() << QStringLiteral("MatchCheckerView: the daily audit switch could not be saved");
    });
    autoRunLabel_ = toneLabel(QString(), 12, TextTone::Muted, 400, nullptr, false);
    deepVerify_ = new QCheckBox(QStringLiteral("Deep verify"));
    deepVerify_->setToolTip(QStringLiteral(
        "Re-checks every item's ID with a metadata lookup instead of trusting items whose ID and title already agree "
        "with the file name. Catches \"right title, wrong ID\" matches. Slower — one lookup per show/movie."));
    // The choice is kept by the checker; the box only passes it on, and rebuild sets it from the
    // checker's state again.
    connect(deepVerify_, &QCheckBox::toggled, this, [this](bool on) { services_.checker.setDeepVerify(on); });
    deepVerifyNote_ = toneLabel(QStringLiteral("needs Online Mode"), 12, TextTone::Muted, 400, nullptr, false);
    settingsRow->addWidget(autoRun_);
    settingsRow->addWidget(autoRunLabel_);
    settingsRow->addSpacing(16);
    settingsRow->addWidget(deepVerify_);
    settingsRow->addWidget(deepVerifyNote_);
    settingsRow->addStretch(1);
    auditColumn->addLayout(settingsRow);

    // "All", "Movies" and "TV" with their counts, once an audit found issues.
    filterRow_ = new ChoiceChipRow<match_audit::MediaFilter>({});
    filterRow_->setObjectName(QStringLiteral("mediaFilters"));
    auditColumn->addWidget(filterRow_);

    auto* pane = new ScrollPane;
    auto* content = new QWidget;
    list_ = new QVBoxLayout(content);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(8);
    pane->setWidget(content);
    auditColumn->addWidget(pane, 1);
    outer->addWidget(auditBody_, 1);
    local_ = makeLocalBody();
    outer->addWidget(local_, 1);
    // A button for the link, so the keyboard reaches it and moves on.
    auto* footer = new QHBoxLayout;
    footer->setSpacing(0);
    footer->addWidget(toneLabel(QStringLiteral("Metadata provided by "), 11, TextTone::Muted, 400, nullptr, false));
    auto* tvdb = new LinkButton(QStringLiteral("TheTVDB"));
    tvdb->setObjectName(QStringLiteral("matchCheckerTvdbLink"));
    connect(tvdb, &QPushButton::clicked, this, [this] {
        const QUrl site(QStringLiteral("https://thetvdb.com"));
        if (!(services_.openUrl ? services_.openUrl(site) : QDesktopServices::openUrl(site)))
            qWarning().noquote() << u"MatchCheckerView: TheTVDB's site could not be opened";
    });
    footer->addWidget(tvdb);
    footer->addWidget(toneLabel(QStringLiteral("."), 11, TextTone::Muted, 400, nullptr, false));
    footer->addStretch(1);
    outer->addLayout(footer);

    // The checker works on background threads, and widgets may be touched on the UI thread alone.
    // The queued connection runs rebuild from this page's event loop, so it reads the state as it
    // is then, which may be newer than the change that sent the signal.
    connect(&services_.checker, &match_audit::MatchChecker::stateChanged, this, &MatchCheckerView::rebuild,
            Qt::QueuedConnection);
    // Draws the starting state, as no signal has arrived yet to do so.
    rebuild();
}

void MatchCheckerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Setting the box would otherwise send toggled and save the setting that was just read.
    const QSignalBlocker quiet(autoRun_);
    autoRun_->setChecked(match_audit::serverAuditJobEnabled(services_.settings));
    // The disagree mode scans by itself when it has no scan, or one older
    // than 15 minutes, as its empty state tells.
    const MatchCheckerState state = services_.checker.state();
    autoRunLabel_->setText(match_audit::autoRunLabel(match_audit::lastServerAuditRun(services_.settings),
                                                     services_.clock.now()));
    // A scan or fix already under way is left alone, even when the last scan is old. The library
    // mode is checked first, so opening the audit mode does not start a scan.
    if (state.mode == match_audit::CheckerMode::vsLocal && !state.scanning && !state.fixing &&
        match_audit::comparisonIsStale(state.lastScanAt, services_.clock.now()))
        runMatchScanWithNotices();
    // The health of the servers is asked for once in the page's life, on its first showing;
    // opened_ stays set after that.
    if (!opened_ && services_.refreshServerHealth) services_.refreshServerHealth();
    opened_ = true;
    // The last audit comes back from the stored snapshot while there is none;
    // then, each time the audit's page opens, the issues the user fixed on the
    // server meanwhile are dropped, at most once per 10 minutes.
    const bool restore = !state.hasAuditResults;
    // The order matters: the claim is made only in the audit mode, so opening the page in the
    // other mode does not use up the turn.
    const bool recheck = state.mode == match_audit::CheckerMode::serverAudit &&
                         services_.checker.claimBackgroundRecheck(services_.clock.now());
    if (!restore && !recheck) return;
    // Prefers the runner meant for background jobs and falls back to the one for ordinary calls
    // when it is not set.
    const BackgroundRunner& runner =
        services_.runBackgroundJob ? services_.runBackgroundJob : services_.runInBackground;
    // Captures the checker and two flags but not the page, so the job can go on after the page is
    // closed; the checker has to outlive it.
    runner([&checker = services_.checker, restore, recheck](std::stop_token) {
        // The restore comes first so that the re-check finds the issues it brings back. Both can
        // be due on the same visit.
        if (restore) (void)checker.restoreAuditSnapshot();
        if (recheck) (void)checker.recheckFlaggedInBackground();
    });
}

void MatchCheckerView::runServerCheck(bool full) {
    // Finding the correct match needs online lookups, so the audit is turned down with a notice
    // before work starts.
    if (!readUseOnlineMode(services_.settings)) {
        showCheckerNotice(this, QStringLiteral("Server audit requires online mode"), NoticeSeverity::Warning,
                          QStringLiteral("Enable Online Mode in Settings to look up the correct matches."));
        return;
    }
    calls_.run<match_audit::ScanOutcome>(
        [&checker = services_.checker, full](std::stop_token stop) {
            // A full audit is the same run with the incremental cache switched off. The stop token
            // goes along so that the audit can notice a request to end.
            match_audit::AuditRunOptions options;
            options.incremental = !full;
            options.stop = stop;
            return checker.runAudit(options);
        },
        [this](const match_audit::ScanOutcome& outcome) {
            if (outcome.error) {
                showTextNotice(this, QStringLiteral("Could not check your matches against your servers"),
                               {*outcome.error, std::chrono::milliseconds(8000),
                                QStringLiteral("Check your servers are reachable, then try again.")});
            } else if (const match_audit::MatchCheckerState state = services_.checker.state();
                       state.auditedServers == 0) {
                // Comes before the test for zero issues: a run that reached no server has found no
                // issues either, and would otherwise be reported as a good result. The text
                // depends on the number of saved servers, with 0 when that is unknown.
                const match_audit::AuditListEmptyState none =
                    match_audit::noServerAudited(state.savedServers.value_or(0));
                showCheckerNotice(this, none.title, NoticeSeverity::Warning, none.text);
            } else if (outcome.issues == 0) {
                showCheckerNotice(this, QStringLiteral("No match issues found"), NoticeSeverity::Success);
            } else {
                // The ending follows the number: 1 gives "Found 1 match issue to review", 3 gives
                // "Found 3 match issues to review".
                showCheckerNotice(this,
                                  QStringLiteral("Found %1 match issue%2 to review")
                                      .arg(outcome.issues)
                                      .arg(outcome.issues == 1 ? QString() : QStringLiteral("s")),
                                  NoticeSeverity::Warning);
            }
        });
}

void MatchCheckerView::recheckServer(const QString& serverName) {
    // Keeps a copy of the name for the notice, as the audit ends after the click that passed the
    // name has returned.
    reauditServer(serverName, [this, serverName](const match_audit::ScanOutcome& outcome) {
        if (outcome.error) {
            showTextNotice(this, u"Could not re-check the matches on " + serverName,
                           {*outcome.error, std::chrono::milliseconds(8000),
                            QStringLiteral("Check the server is reachable, then try again.")});
        } else {
            showCheckerNotice(this, serverName + u" re-audited", NoticeSeverity::Success);
        }
    });
}

// Audits one server from scratch, with the incremental cache off, and hands the outcome to tell.
// The caller thus decides on the wording of the notice, while the run itself stays the same.
void MatchCheckerView::reauditServer(const QString& serverName,
                                     std::function<void(const match_audit::ScanOutcome&)> tell) {
    calls_.run<match_audit::ScanOutcome>(
        [&checker = services_.checker, serverName](std::stop_token stop) {
            match_audit::AuditRunOptions options;
            options.incremental = false;
            options.onlyServer = serverName;
            options.stop = stop;
            return checker.runAudit(options);
        },
        std::move(tell));
}

void MatchCheckerView::pullServerMatchesWithNotice() {
    if (!readUseOnlineMode(services_.settings)) {
        showCheckerNotice(this, QStringLiteral("Sync requires online mode"), NoticeSeverity::Warning);
        return;
    }
    // Copies the pull function into the background part, so that part does not reach into the
    // page. The function must be set; rebuild keeps the button disabled while it is not.
    calls_.run<Result<match_audit::PulledMatches>>(
        [pull = services_.pullServerMatches](std::stop_token) { return pull(); },
        [this](const Result<match_audit::PulledMatches>& pulled) {
            if (!pulled) {
                showTextNotice(this, QStringLiteral("Could not pull the matches from your servers"),
                               {pulled.error(), std::chrono::milliseconds(8000),
                                QStringLiteral("Check your servers are reachable, then try again.")});
                return;
            }
            // Episodes and films are told as one number: 3 episodes and 1 film give "Pulled 4
            // match changes from your servers", and a sum of 0 says that nothing differed.
            const int n = pulled->episodes + pulled->films;
            showCheckerNotice(this,
                              n == 0 ? QStringLiteral("Your library already matches your servers")
                                     : QStringLiteral("Pulled %1 match change%2 from your servers")
                                           .arg(n)
                                           .arg(n == 1 ? QString() : QStringLiteral("s")),
                              NoticeSeverity::Success);
        });
}

// Takes the whole list of the last audit, whatever media filter is chosen, so issues hidden by the
// filter are fixed as well.
void MatchCheckerView::fixAllAuditIssues() {
    fixAuditIssuesOf(std::nullopt, services_.checker.state().issues);
}

void MatchCheckerView::fixAuditIssuesOf(const std::optional<QString>& groupLabel,
                                        const std::vector<ServerMatchIssue>& issues) {
    if (!readUseOnlineMode(services_.settings)) {
        showCheckerNotice(this, QStringLiteral("Auto-fix requires online mode"), NoticeSeverity::Warning);
        return;
    }
    // Keeps the issues that can be sent to a server. The question, its button and the final notice
    // count these, not the whole list: with 9 issues of which 7 are pushable, the user is asked
    // about 7.
    std::vector<ServerMatchIssue> fixable;
    for (const ServerMatchIssue& issue : issues)
        if (issue.isPushable()) fixable.push_back(issue);
    if (fixable.empty()) {
        showCheckerNotice(this, QStringLiteral("No auto-fixable items — the rest need a manual match"),
                          NoticeSeverity::Warning);
        return;
    }
    const int n = static_cast<int>(fixable.size());
    const QString of = groupLabel ? u" of " + *groupLabel : QString();
    const QString text = QStringLiteral(
                             "This will set the match on your media servers for %1 item%2%3 using the titles "
                             "VLX detected from the file names.\n\nThis changes metadata on your servers.")
                             .arg(n)
                             .arg(n == 1 ? QString() : QStringLiteral("s"), of);
    const QString title =
        groupLabel ? u"Fix " + *groupLabel + u" on server" : QStringLiteral("Fix all matches on server");
    // Asked before the checker is set to fixing, so a refusal leaves the state as it was. The run
    // then works on the list counted above, not on a newer one.
    if (!services_.confirmFixAll(this, title, text, QStringLiteral("Fix %1").arg(n))) return;
    services_.checker.setFixing(true);
    calls_.run<match_audit::AuditFixOutcome>(
        [&fixes = services_.fixes, fixable](std::stop_token) { return fixes.fixAuditIssues(fixable); },
        [this, n](const match_audit::AuditFixOutcome& outcome) {
            const QString body = match_audit::fixRunNoticeBody(outcome);
            // Fixing 7 of 7 is a success, 5 of 7 a warning. The default duration is used only when
            // all were fixed and there is nothing to add; otherwise the notice stays for 45
            // seconds, to leave time to read it.
            const bool all = outcome.fixed >= n;
            showCheckerNotice(this, QStringLiteral("Fixed %1 of %2 on servers").arg(outcome.fixed).arg(n),
                              all ? NoticeSeverity::Success : NoticeSeverity::Warning, body,
                              body.isEmpty() && all ? NoticeHost::kDefaultDuration : std::chrono::milliseconds(45000));
        });
}

void MatchCheckerView::fixIssueOnServer(const ServerMatchIssue& issue) {
    // Needed although the card has a button for this: the card offers it when the issue has a
    // library id, which is a different test from isPushable.
    if (!issue.isPushable()) {
        showCheckerNotice(this, QStringLiteral("This item needs a manual match on the server"),
                          NoticeSeverity::Warning);
        return;
    }
    if (!services_.confirmFix(this, issue)) return;
    // Set after the question and before the background work, so the other actions are disabled
    // while the server is being changed. The continuation takes it back before it tells the
    // outcome, whatever the status is.
    services_.checker.setFixing(true);
    calls_.run<IssueFixOutcome>(
        [&fixes = services_.fixes, issue](std::stop_token) { return fixes.fixAuditIssue(issue); },
        [this, issue](const IssueFixOutcome& outcome) {
            services_.checker.setFixing(false);
            tellFixOutcome(issue, outcome);
        });
}

// Turns the status of a single fix into one notice. A status says whether the match was set; the
// refreshed and recorded flags add lines to a success.
void MatchCheckerView::tellFixOutcome(const ServerMatchIssue& issue, const IssueFixOutcome& outcome) {
    const QString label = servers::serverLabel(issue.serverType);
    switch (outcome.status) {
        case IssueFixStatus::fixed: {
            QStringList body;
            // A missing refresh adds a line but leaves the notice a success, because the match
            // itself was set. A missing record turns it into a warning, since the change cannot be
            // undone from Track Record. With both missing, the two lines appear one below the
            // other.
            if (!outcome.refreshed)
                body << label + u" did not refresh, so it may keep showing the old details until its next scan.";
            if (!outcome.recorded) {
                body << QStringLiteral(
                    "The change was made on the server but not recorded, so it cannot be put back from Track Record.");
            }
            showCheckerNotice(this, u"Match set on " + label + u" server",
                              outcome.recorded ? NoticeSeverity::Success : NoticeSeverity::Warning, body.join(u'\n'));
            break;
        }
        case IssueFixStatus::refused:
            showCheckerNotice(this, QStringLiteral("Server returned an error — match was not updated"),
                              NoticeSeverity::Error);
            break;
        // The wording comes with the outcome. It is an error here, while the two statuses below
        // show their message as a warning.
        case IssueFixStatus::noConnection:
            showCheckerNotice(this, outcome.message.value_or(QString()), NoticeSeverity::Error);
            break;
        case IssueFixStatus::noAnswer:
        case IssueFixStatus::unconfirmed:
            showCheckerNotice(this, outcome.message.value_or(QString()), NoticeSeverity::Warning);
            break;
        case IssueFixStatus::needsManualMatch:
            showCheckerNotice(this, QStringLiteral("This item needs a manual match on the server"),
                              NoticeSeverity::Warning);
            break;
    }
}

void MatchCheckerView::recheckIssue(const ServerMatchIssue& issue) {
    if (!readUseOnlineMode(services_.settings)) {
        showCheckerNotice(this, QStringLiteral("Recheck needs online mode"), NoticeSeverity::Warning);
        return;
    }
    // The result has two layers. A failed call is told with its error; a successful one holds true
    // when the issue now matches and was cleared, and false when it stays flagged.
    calls_.run<Result<bool>>(
        [&checker = services_.checker, issue](std::stop_token) { return checker.recheckIssue(issue); },
        [this](const Result<bool>& cleared) {
            if (!cleared) {
                showTextNotice(this, QStringLiteral("Could not re-check this item"),
                               {cleared.error(), std::chrono::milliseconds(8000),
                                QStringLiteral("Check the server is reachable in Settings, then try again.")});
            } else if (*cleared) {
                showCheckerNotice(this, QStringLiteral("Rechecked — now matches, cleared from the list"),
                                  NoticeSeverity::Success);
            } else {
                showCheckerNotice(this, QStringLiteral("Rechecked — still flagged"), NoticeSeverity::Warning);
            }
        });
}

// Does not redraw by itself, as the page follows the checker's stateChanged signal.
void MatchCheckerView::ignoreIssue(const ServerMatchIssue& issue) {
    (void)services_.checker.dismissIssue(issue);
}

// Brings the controls in line with one copy of the checker's state. It runs for each state change
// and filter choice, so it must be cheap to repeat and must not trigger the controls' own
// handlers.
void MatchCheckerView::rebuild() {
    const MatchCheckerState state = services_.checker.state();
    const bool busy = state.scanning || state.fixing;
    applyMode(state);
    // Scanning is tested first, so its progress text wins if both flags are set. With neither set,
    // the text is cleared.
    progress_->setText(state.scanning ? match_audit::auditProgressText(state)
                                      : (state.fixing ? QStringLiteral("Fixing...") : QString()));
    audit_->setEnabled(!busy);
    fixAll_->setEnabled(!busy);
    pull_->setEnabled(!busy && static_cast<bool>(services_.pullServerMatches));
    fullAudit_->setEnabled(!busy);
    // What follows belongs to the audit mode. Its widgets keep their last content until that mode
    // is drawn again.
    if (state.mode == match_audit::CheckerMode::vsLocal) return;
    autoRunLabel_->setText(match_audit::autoRunLabel(match_audit::lastServerAuditRun(services_.settings),
                                                     services_.clock.now()));
    const bool online = readUseOnlineMode(services_.settings);
    // Without the blocker, setting the box would send toggled and pass the value back to the
    // checker as if the user had chosen it.
    const QSignalBlocker quiet(deepVerify_);
    deepVerify_->setChecked(state.deepVerify);
    deepVerify_->setEnabled(online && !busy);
    deepVerifyNote_->setVisible(!online);
    filterRow_->setVisible(state.hasAuditResults && !state.issues.empty());
    ChoiceChipRow<match_audit::MediaFilter>::Config filters;
    for (const match_audit::MediaFilter filter :
         {match_audit::MediaFilter::all, match_audit::MediaFilter::movies, match_audit::MediaFilter::tv}) {
        // Counts over the full list for each filter, so the other chips show what a switch would
        // bring. With 4 films and 6 episodes, the numbers stay 10, 4 and 6 whichever is chosen.
        filters.options.push_back({filter, match_audit::mediaFilterText(filter),
                                   static_cast<int>(match_audit::filteredIssues(state.issues, filter).size())});
    }
    filters.current = mediaFilter_;
    filters.onChanged = [this](const match_audit::MediaFilter& filter) { setMediaFilter(filter); };
    filterRow_->setRow(std::move(filters));
    rebuildList();
}

// Redraws the whole page part and not just the list, because the chips have to show the new choice
// too. The choice is kept by the page, so it survives later state changes.
void MatchCheckerView::setMediaFilter(match_audit::MediaFilter filter) {
    mediaFilter_ = filter;
    rebuild();
}

void MatchCheckerView::rebuildList() {
    while (QLayoutItem* item = list_->takeAt(0)) {
        // Deletion waits for the event loop, because the redraw can follow from a button inside
        // the list, such as a filter or fold, whose handler is still running.
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    const MatchCheckerState state = services_.checker.state();
    // Covers the reasons that come from the audit itself. An empty list caused by the media filter
    // is handled further down with its own text, so the user can tell the two apart.
    if (const auto empty = match_audit::auditListEmptyState(state)) {
        list_->addWidget(toneLabel(empty->title, 16, TextTone::Primary, 600));
        list_->addWidget(toneLabel(empty->text, 12, TextTone::Secondary));
        list_->addStretch(1);
        return;
    }
    const std::vector<ServerMatchIssue> shownIssues = match_audit::filteredIssues(state.issues, mediaFilter_);
    if (shownIssues.empty()) {
        const match_audit::AuditListEmptyState empty = match_audit::filterEmptyState(mediaFilter_);
        list_->addWidget(toneLabel(empty.title, 16, TextTone::Primary, 600));
        list_->addWidget(toneLabel(empty.text, 12, TextTone::Secondary));
        list_->addStretch(1);
        return;
    }
    list_->addWidget(
        toneLabel(match_audit::auditSummaryText(state.auditedCount, state.skippedNoPathCount), 12, TextTone::Muted));
    // Counted over the full list for the log line, so the line does not change with the media
    // filter.
    const auto fixable =
        std::count_if(state.issues.begin(), state.issues.end(), std::mem_fn(&ServerMatchIssue::isPushable));
    const QString shownLine = QStringLiteral("MatchCheckerView: Showing %1 issue(s), %2 to fix on the server")
                                  .arg(state.issues.size())
                                  .arg(fixable);
    // The list is redrawn far more often than its figures change; comparing with the last line
    // keeps repeats out of the log.
    if (shownLine != lastShownLine_) qInfo().noquote() << shownLine;
    lastShownLine_ = shownLine;
    const auto servers = match_audit::issuesByServer(shownIssues);
    // One running count for the whole list, carried through the servers and sections, so the limit
    // on cards applies to the page and not to a single section.
    std::size_t shown = 0;
    for (const auto& [serverName, issues] : servers) {
        // With one server there is no header, and a fold set earlier is not looked at, so its
        // issues cannot be hidden without a way to open them.
        if (servers.size() >= 2) {
            auto* header = new QWidget;
            auto* line = new QHBoxLayout(header);
            line->setContentsMargins(0, 6, 0, 0);
            const bool folded = folds_.serverFolded(serverName);
            // Copies the name into the handler, because the loop's variables are gone by the time
            // the user clicks.
            line->addWidget(foldToggle(u"auditServerFold-" + serverName, folded,
                                       QStringLiteral("Show this server's issues"), QStringLiteral("Fold this server"),
                                       [this, name = serverName] { folds_.toggleServer(name); }));
            line->addWidget(toneLabel(QStringLiteral("%1  (%2)").arg(serverName).arg(issues.size()), 14,
                                      TextTone::Primary, 700, nullptr, false));
            QPushButton* recheck = secondaryButton(QStringLiteral("Re-check"));
            recheck->setObjectName(u"recheckServer-" + serverName);
            recheck->setToolTip(QStringLiteral("Re-check just this server now"));
            recheck->setEnabled(!state.scanning);
            connect(recheck, &QPushButton::clicked, this, [this, name = serverName] { recheckServer(name); });
            line->addWidget(recheck);
            line->addStretch(1);
            list_->addWidget(header);
            // Leaves after the header is added, so the user can unfold the server again. The cards
            // of a folded server do not count towards the limit.
            if (folded) continue;
        }
        // The hint appears from the threshold itself upwards, and it looks at the issues that
        // passed the media filter.
        if (match_audit::unmatchedIssueCount(issues) >= match_audit::kUnmatchedHintThreshold)
            list_->addWidget(unmatchedHint(serverName, issues, state.scanning));
        // The order of the sections is fixed by the rules, not by the issues. An issue goes to the
        // section whose kind equals its own, and keeps its place among the others of that kind.
        for (const match_audit::AuditListSection& section : match_audit::auditListSections()) {
            std::vector<ServerMatchIssue> ofKind;
            for (const ServerMatchIssue& issue : issues)
                if (match_audit::issueKindOf(issue) == section.kind) ofKind.push_back(issue);
            addSection(section, ofKind, state, shown);
        }
    }
    // The count includes cards past the limit, so the difference is what was left out: 5 past it
    // gives "5 more not shown".
    if (shown > kShownCards) {
        list_->addWidget(
            toneLabel(QStringLiteral("%1 more not shown; fix or ignore some to see them.").arg(shown - kShownCards), 12,
                      TextTone::Muted));
    }
    list_->addStretch(1);
}

QWidget* MatchCheckerView::titleRow(const QString& caption, const QString& value, const QString& copyLabel,
                                    const std::vector<MatchIdLink>& links, bool local) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    QLabel* label = toneLabel(caption, 12, local ? TextTone::Accent : TextTone::Secondary, 600, nullptr, false);
    // The fixed width makes the values of the server line and the VLX line start at the same
    // place, whatever the caption's length.
    label->setFixedWidth(92);
    line->addWidget(label);
    auto* shown = new ElidedLabel(value, 1);
    setTextTone(shown, TextTone::Primary);
    if (local) {
        QFont bold = shown->font();
        bold.setWeight(QFont::DemiBold);
        shown->setFont(bold);
    }
    line->addWidget(shown, 1);
    QPushButton* copy = secondaryButton(QStringLiteral("Copy"));
    copy->setToolTip(QStringLiteral("Copy"));
    // Copies the full value, also when the label had to shorten it to fit on one line.
    connect(copy, &QPushButton::clicked, this,
            [this, value, copyLabel] { copyToClipboardWithNotice(this, value, copyLabel); });
    line->addWidget(copy);
    if (!links.empty()) {
        // Made inside the row: a row without a parent would show as a window of its own.
        auto* ids = new MatchIdLinksRow(services_.settings, services_.openUrl, row);
        ids->setLinks(links);
        line->addWidget(ids);
    }
    return row;
}

QWidget* MatchCheckerView::pathRow(const ServerMatchIssue& issue) {
    const match_audit::FindingPathRow path = match_audit::findingPathRow(issue);
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* line = new QHBoxLayout;
    line->addWidget(toneLabel(QStringLiteral("🗎"), 12, TextTone::Secondary, 400, nullptr, false));
    line->addWidget(toneLabel(QFileInfo(issue.filePath).fileName(), 13, TextTone::Primary, 600, nullptr, false));
    QPushButton* copy = secondaryButton(QStringLiteral("Copy path"));
    copy->setToolTip(path.copyTooltip);
    // The handler holds its own copy of the path details, as the local one ends with this method.
    connect(copy, &QPushButton::clicked, this,
            [this, path] { copyToClipboardWithNotice(this, path.copiedPath, path.copyLabel); });
    QPushButton* reveal = secondaryButton(QStringLiteral("Show on disk"));
    reveal->setEnabled(path.canShowOnDisk);
    reveal->setToolTip(path.showOnDiskTooltip);
    // The file manager is asked over D-Bus, which may take a while.
    connect(reveal, &QPushButton::clicked, this, [this, file = path.copiedPath] {
        // Passes only the path to the background part. The answer is dropped: a file manager that
        // does not open is not told to the user here.
        calls_.run<bool>([file](std::stop_token) { return platform::revealInFileManager(file); }, [](bool) {});
    });
    line->addWidget(copy);
    line->addWidget(reveal);
    line->addStretch(1);
    column->addLayout(line);
    auto* folder = new ElidedLabel(path.folderText, 1);
    setTextTone(folder, TextTone::Muted);
    column->addWidget(folder);
    return rows;
}

// Builds a finding's card: what the server has, what VLX says, the file, then the ways out. The
// state is read while building and not kept, while each handler holds its own copy of the issue,
// because the list can be replaced before a click.
QWidget* MatchCheckerView::issueCard(const ServerMatchIssue& issue, const MatchCheckerState& state, bool busy) {
    auto* card = new QWidget;
    card->setObjectName(u"matchIssue-" + QFileInfo(issue.filePath).fileName());
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(8, 6, 8, 6);
    const QString server = servers::serverLabel(issue.serverType);
    const match_audit::IssueKindBadge kind = match_audit::issueKindBadge(issue.issueType);
    auto* head = new QHBoxLayout;
    head->addWidget(toneLabel(issueKindSymbol(kind.symbol), 14, issueKindTone(kind.colour), 400, nullptr, false));
    head->addWidget(titleRow(server + u" has:",
                             match_audit::evidenceText(issue.serverTitle, issue.serverSeason, issue.serverEpisode),
                             QStringLiteral("server title"),
                             match_audit::issueLinks(issue, match_audit::DisagreementSide::server), false),
                    1);
    QLabel* badge = toneLabel(kind.label, 11, issueKindTone(kind.colour), 600, nullptr, false);
    badge->setObjectName(QStringLiteral("matchIssueKind"));
    head->addWidget(badge);
    column->addLayout(head);
    // The lines under the head line up with its server line.
    auto* body = new QVBoxLayout;
    body->setContentsMargins(22, 0, 0, 0);
    body->addWidget(titleRow(
        QStringLiteral("VLX says:"), match_audit::evidenceText(issue.localTitle, issue.localSeason, issue.localEpisode),
        QStringLiteral("expected title"), match_audit::issueLinks(issue, match_audit::DisagreementSide::local), true));
    body->addWidget(pathRow(issue));
    if (issue.notes) body->addWidget(toneLabel(*issue.notes, 11, TextTone::Muted));
    column->addLayout(body);
    // The line needs both a suggested name and a way to rename. Reading suggestedName relies on
    // offersRename being true just for issues that have one.
    const bool renames = match_audit::offersRename(issue) && services_.renameFile;
    if (renames) body->addWidget(toneLabel(u"✎ Rename the file to: " + *issue.suggestedName, 12, TextTone::Accent));
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    // "Watch here" and "Rename the file" are the emphasised ways out of a card.
    const auto add = [&](const QString& text, const QString& tip, auto&& run, bool emphasised = false) {
        QPushButton* button = emphasised ? new PrimaryButton(text) : secondaryButton(text);
        if (!tip.isEmpty()) button->setToolTip(tip);
        connect(button, &QPushButton::clicked, this, std::forward<decltype(run)>(run));
        actions->addWidget(button);
        return button;
    };
    // Without the server's id for the item there is nothing to ask the server for, so the button
    // is left out. With an id, the button needs both a player and the connections to be usable.
    if (issue.serverGuid && !issue.serverGuid->isEmpty()) {
        const QString tip = QStringLiteral(
            "Play the file your server has for this item, here in VLX, to confirm the match. The "
            "server's own file, no transcode. If VLX cannot play it, the server button opens it there.");
        OfferedAction::backedByAll(services_.openPlayer, services_.connections)
            .applyTo(*add(QStringLiteral("Watch here"), tip, [this, issue] { watchHere(issue, [] {}); }, true), tip);
    }
    // The address is put together from what is known about the servers. When that is not enough
    // there is no link, and the card has no such button.
    if (const auto link = match_audit::issueWebLink(issue, state.machineIds, state.serverBaseUrls)) {
        add(link->label,
            QStringLiteral("Open this item in your media server to watch it and confirm the match yourself"),
            [this, address = link->address] { openInServer(address); });
    }
    // Disabled while a scan or fix runs, as it would work on the same issues. Ignore has no such
    // limit.
    add(QStringLiteral("Recheck"), QStringLiteral("Re-check just this one item against your server now"),
        [this, issue] { recheckIssue(issue); })
        ->setEnabled(!busy);
    add(QStringLiteral("Ignore"), QString(), [this, issue] { ignoreIssue(issue); });
    if (match_audit::offersRename(issue)) {
        const QString tip = u"Renames the file on disk to " + *issue.suggestedName +
                            u". Your server keeps its own match. Undo it from Track Record.";
        // The button is added even without a rename function, and is then offered as not
        // available, whereas the line above it is left out in that case.
        OfferedAction::backedBy(services_.renameFile)
            .applyTo(*add(QStringLiteral("Rename the file"), tip, [this, issue] { renameAndDismissIssue(issue); }, true),
                     tip);
    }
    // One library id of either kind is enough to show the button. Whether the issue can really be
    // sent to the server is checked on the press, in fixIssueOnServer.
    if (issue.localTmdbId || issue.localTvdbId) {
        add(u"Fix on " + server,
            u"Sets " + server + u" to the match VLX has. The file on disk is not touched. Undo it from Track Record.",
            [this, issue] { fixIssueOnServer(issue); })
            ->setEnabled(!busy);
    }
    column->addLayout(actions);
    // Returns the panel around the card, so the object name set above belongs to a child of the
    // returned widget.
    return surfacePanel(card);
}

void MatchCheckerView::openInServer(const QString& address) {
    // Checked at the press and not when the card is drawn, so a change of the setting counts at
    // once.
    if (!readUseOnlineMode(services_.settings)) {
        showCheckerNotice(this, QStringLiteral("Online mode is off"), NoticeSeverity::Info,
                          QStringLiteral("Turn on Online Mode to open the item in Plex for verification."));
        return;
    }
    const QUrl url(address);
    const bool opened = services_.openUrl ? services_.openUrl(url) : QDesktopServices::openUrl(url);
    if (!opened) {
        showCheckerNotice(this, QStringLiteral("Could not open Plex"), NoticeSeverity::Warning,
                          QStringLiteral("No handler is available for the Plex link."));
        return;
    }
    // Logs that a page was opened but leaves its address out.
    qInfo().noquote() << u"MatchCheckerView: opened the server's page of an item";
}

void MatchCheckerView::renameAndDismissIssue(const ServerMatchIssue& issue) {
    // The issue is dismissed only after the rename reports success. If it fails or is called off,
    // the issue stays in the list and can be tried again. The copy is needed because the answer
    // may come after the card is gone.
    renameIssueFileThen(issue, [this, issue](bool renamed) {
        if (renamed) (void)services_.checker.dismissIssue(issue);
    });
}

}  // namespace vlx
