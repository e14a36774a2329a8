// The Match Checker page's library scans on a server: the hint of a server
// with many unmatched items, starting its scan, and watching the scan until
// it ends to re-audit that server.

#include "app/match_audit/match_checker.h"
#include "app/match_audit/ui/checker_notices.h"
#include "app/match_audit/ui/match_checker_view.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vlx {

namespace {

using namespace std::chrono_literals;

constexpr auto kFirstScanPoll = 10s;
// Counted from each answer, not from the previous question: with instant answers the polls come at
// 10, 25 and 40 seconds, and a slow server pushes the later ones back.
constexpr auto kScanPollInterval = 15s;

}  // namespace

// The issues must not be empty, because the server type is read from the first one; they are
// expected to belong to the one server named.
QWidget* MatchCheckerView::unmatchedHint(const QString& serverName, const std::vector<ServerMatchIssue>& issues,
                                         bool scanning) {
    auto* hint = new QWidget;
    auto* row = new QHBoxLayout(hint);
    row->setContentsMargins(0, 4, 0, 4);
    row->addWidget(toneLabel(match_audit::unmatchedHintText(serverName, match_audit::unmatchedIssueCount(issues)), 12,
                             TextTone::Secondary),
                   1);
    auto* buttons = new QVBoxLayout;
    // The set outlives the widgets, so a hint made anew by rebuild() still shows that the scan was
    // started.
    const bool started = scanStartedServers_.contains(serverName);
    QPushButton* scan =
        secondaryButton(started ? QStringLiteral("Scan started") : QStringLiteral("Start library scan"));
    scan->setObjectName(u"startScan-" + serverName);
    scan->setEnabled(!started);
    // Name and type are copied into the handler, since the list of issues is only borrowed for the
    // time of this call.
    connect(scan, &QPushButton::clicked, this,
            [this, serverName, type = issues.front().serverType] { scanServerAndRecheck(serverName, type); });
    buttons->addWidget(scan);
    if (started) {
        QPushButton* recheck = secondaryButton(QStringLiteral("Re-check when done"));
        recheck->setToolTip(QStringLiteral("Click once the server finishes scanning to re-check just this server"));
        // Held back while the page's own scan runs; the server's scan does not matter here, and
        // the tooltip leaves that judgement to the user.
        recheck->setEnabled(!scanning);
        connect(recheck, &QPushButton::clicked, this, [this, serverName] { recheckServer(serverName); });
        buttons->addWidget(recheck);
    }
    row->addLayout(buttons);
    return hint;
}

// Marks the server before asking it, so the rebuilt button is already disabled while the request
// is under way and a second click cannot send another.
void MatchCheckerView::scanServerAndRecheck(const QString& serverName, const QString& serverType) {
    scanStartedServers_.insert(serverName);
    rebuild();
    calls_.run<bool>(
        [&checker = services_.checker, serverName, serverType](std::stop_token) {
            return checker.startServerLibraryScan(serverName, serverType);
        },
        [this, serverName, serverType](bool asked) {
            if (asked) {
                showCheckerNotice(this, u"Library scan started on " + serverName, NoticeSeverity::Success,
                                  QStringLiteral("I'll watch for it to finish and re-check this server automatically — "
                                                 "many unmatched items usually resolve."));
                watchServerScan(serverName, serverType);
                return;
            }
            // Takes back the early mark, so that the rebuilt hint offers the start button again.
            scanStartedServers_.remove(serverName);
            rebuild();
            showCheckerNotice(this, u"Could not start a scan on " + serverName, NoticeSeverity::Warning,
                              QStringLiteral("Check the server connection in Settings → Server Integrations, or start "
                                             "the scan from the server's own dashboard."));
        });
}

void MatchCheckerView::watchServerScan(const QString& serverName, const QString& serverType) {
    // One watch per server: a second start during a watch adds no second chain of timers. The name
    // stays in the set until the re-audit has reported.
    if (watchedServers_.contains(serverName)) return;
    watchedServers_.insert(serverName);
    // Shared because the watch keeps its state from one poll to the next, while each timer and
    // callback holds its own copy of the pointer.
    auto watch = std::make_shared<match_audit::ServerScanWatch>();
    // The timers belong to the page: when it goes, the watch ends with it.
    QTimer::singleShot(kFirstScanPoll, this,
                       [this, serverName, serverType, watch] { pollServerScan(serverName, serverType, watch); });
}

// Asks once and sets the next timer only after the answer, so the polls of one watch do not
// overlap.
void MatchCheckerView::pollServerScan(const QString& serverName, const QString& serverType,
                                      std::shared_ptr<match_audit::ServerScanWatch> watch) {
    calls_.run<bool>(
        [&checker = services_.checker, serverName, serverType](std::stop_token) {
            return checker.isServerScanning(serverName, serverType);
        },
        [this, serverName, serverType, watch](bool busy) {
            // The watch, not the bare busy flag, decides when to stop: false means keep polling,
            // true moves on to the re-audit.
            if (!watch->answer(busy)) {
                QTimer::singleShot(kScanPollInterval, this, [this, serverName, serverType, watch] {
                    pollServerScan(serverName, serverType, watch);
                });
                return;
            }
            reauditServer(serverName, [this, serverName](const match_audit::ScanOutcome& outcome) {
                // Released only now, so a scan started during the re-audit does not get a watch of
                // its own; after this line a new one can begin.
                watchedServers_.remove(serverName);
                const match_audit::ScanRecheckNotice notice = match_audit::scanRecheckNotice(serverName, outcome.error);
                showCheckerNotice(this, notice.title,
                                  notice.warning ? NoticeSeverity::Warning : NoticeSeverity::Success, notice.body);
            });
        });
}

}  // namespace vlx
