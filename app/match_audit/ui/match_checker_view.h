#pragma once

#include "app/browse/fix_match/fix_match_types.h"
#include "app/core/guarded_continuation.h"
#include "app/db/tables/server_match_issues_audit_caches.h"
#include "app/identify/metadata/match_id_links.h"
#include "app/match_audit/audit_list_texts.h"
#include "app/match_audit/issue_file_rename.h"
#include "app/match_audit/server_match_pull.h"
#include "app/ui_kit/choice_chip_row.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QUrl;
class QVBoxLayout;

namespace vlx {
class Clock;
class DisagreementsPanel;
class PushReviewDialog;
class LibraryDatabase;
class PathAccessGuard;
class SettingsStore;
}  // namespace vlx

namespace vlx::servers {
class SavedServerConnections;
struct ServerPlayback;
}  // namespace vlx::servers

namespace vlx::match_audit {
class MatchChecker;
class ServerMatchFixes;
struct IssueFixOutcome;
struct MatchCheckerState;
struct ScanOutcome;
}  // namespace vlx::match_audit

namespace vlx {

struct MatchCheckerViewServices {
    match_audit::MatchChecker& checker;
    match_audit::ServerMatchFixes& fixes;
    SettingsStore& settings;
    const Clock& clock;
    // Audits, re-checks and fixes block on the network: they run here.
    BackgroundRunner runInBackground;
    // The background recheck at the page's opening waits for a run slot of
    // the background-work gate here; empty: `runInBackground`.
    BackgroundRunner runBackgroundJob;
    // Asks whether the user wants the fix; the default is a dialog.
    std::function<bool(QWidget* parent, const ServerMatchIssue& issue)> confirmFix = {};
    // Asks whether the user wants every fixable issue fixed (title, text,
    // button); the default is a dialog.
    std::function<bool(QWidget* parent, const QString& title, const QString& text, const QString& button)>
        confirmFixAll = {};
    // "Pull from servers" (blocking: run on a worker).
    std::function<Result<match_audit::PulledMatches>()> pullServerMatches = {};
    // The stored issues of the disagree mode.
    std::shared_ptr<LibraryDatabase> database = {};
    // "Watch here": the saved servers, and the player that opens a stream;
    // without either the action is shown disabled with the reason.
    std::shared_ptr<const servers::SavedServerConnections> connections = {};
    std::function<void(QWidget* parent, const servers::ServerPlayback& playback)> openPlayer = {};
    // Asks whether the user wants a stored issue of the disagree mode fixed;
    // the default is a dialog.
    std::function<bool(QWidget* parent, const ServerMatchIssue& issue)> confirmStoredFix = {};
    // "Rename the file": the rename of a stored issue's file (shown disabled
    // without it) and the guard of the paths it may touch (the process-wide
    // one when none).
    std::optional<match_audit::IssueFileRename> renameFile = {};
    const PathAccessGuard* accessGuard = nullptr;
    // Asks whether the user wants the file renamed (its current and its new
    // name); the default is a dialog.
    std::function<bool(QWidget* parent, const QString& current, const QString& newName)> confirmRename = {};
    // "Identify": the Fix match dialog over the issue's library row, its
    // notice after it; `done` once it closed. Shown disabled without it.
    std::function<void(QWidget* page, FixMatchRequest request, std::function<void()> done)> fixLocalMatch = {};
    // Opens the Server Integrations settings over the page; the path mapping
    // card's links are not offered without it.
    std::function<void(QWidget* page)> openServerSettings = {};
    // Opens a server's web page of an item; the default is the system browser.
    std::function<bool(const QUrl& address)> openUrl = {};
    // Tries every saved server again for the shared health state, once the
    // page is first shown; none when empty.
    std::function<void()> refreshServerHealth = {};
};

// The Match Checker page in its server audit mode: what each media server
// matched the library's files to, per server and kind of problem, with the
// audits that find the problems and the fixes that set the match on the
// server. It reads the checker's state, which outlives the page, and
// rebuilds on every change of it.
class MatchCheckerView : public QWidget {
    Q_OBJECT
public:
    // More cards than this would make the page slow to build; the rest waits
    // for the earlier ones to be dealt with.
    static constexpr std::size_t kShownCards = 500;

    explicit MatchCheckerView(MatchCheckerViewServices services, QWidget* parent = nullptr);

    // Starts the audit over every server ("Audit servers"; with `full` the
    // "Full re-audit").
    void runServerCheck(bool full);
    // Audits one server again from scratch ("Re-check just this server now").
    void recheckServer(const QString& serverName);
    // "Auto-fix all" of the disagree mode: every stored open issue that can
    // be fixed on its server.
    void autoFixOpenIssues();
    // "Review & push": the push review over the stored open issues.
    void openPushReview();
    // The push review's "Push selected": the chosen issues to their servers.
    void pushStagedMatches(PushReviewDialog* review, std::vector<ServerMatchIssue> issues);
    // "Scan servers" of the disagree mode: the match scan, told as a notice.
    void runMatchScanWithNotices();
    // The path mapping card's "Apply mapping": stores the server's media path
    // prefix, says so and scans again.
    void saveMediaPathPrefix(qint64 serverId, const QString& prefix);
    // The disagreements list's actions on a stored issue; `done` ends the
    // row's busy mark.
    void fixOnServer(const ServerMatchIssue& issue, std::function<void()> done);
    void ignoreStoredIssue(const ServerMatchIssue& issue, std::function<void()> done);
    void watchHere(const ServerMatchIssue& issue, std::function<void()> done);
    void renameIssueFile(const ServerMatchIssue& issue, std::function<void()> done);
    void fixLocalMatch(const ServerMatchIssue& issue, std::function<void()> done);
    DisagreementsPanel* disagreements() const { return local_; }
    // "Pull from servers": the servers' ids into the library.
    void pullServerMatchesWithNotice();
    // "Auto-fix all": every issue that can be fixed on its server.
    void fixAllAuditIssues();
    // The same over some issues, of the show a group label names.
    void fixAuditIssuesOf(const std::optional<QString>& groupLabel, const std::vector<ServerMatchIssue>& issues);
    // Asks the server to rescan its libraries, then watches the scan and
    // re-audits the server when it is over ("Start library scan").
    void scanServerAndRecheck(const QString& serverName, const QString& serverType);
    // The issue card's actions.
    void fixIssueOnServer(const ServerMatchIssue& issue);
    void recheckIssue(const ServerMatchIssue& issue);
    void ignoreIssue(const ServerMatchIssue& issue);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    // The mode selector, the last-scan line and the ignored toggle.
    void addModeControls(QHBoxLayout* modes);
    DisagreementsPanel* makeLocalBody();
    // What each mode shows and enables.
    void applyMode(const match_audit::MatchCheckerState& state);
    void rebuildList();
    void setMediaFilter(match_audit::MediaFilter filter);
    // A section of a server's block: its header and cards, the two grouped
    // sections' shows with more than three issues under a header that folds
    // them and fixes them at once. `shown` counts the cards.
    void addSection(const match_audit::AuditListSection& section, const std::vector<ServerMatchIssue>& issues,
                    const match_audit::MatchCheckerState& state, std::size_t& shown);
    // The header of a section: its fold toggle, colour mark, title with its
    // count and subtitle on one line.
    QWidget* sectionHeader(const QString& serverName, const match_audit::AuditListSection& section, std::size_t issues,
                           bool folded);
    // A chevron that changes a fold and lays the list out again.
    QPushButton* foldToggle(const QString& name, bool folded, const QString& openTip, const QString& foldTip,
                            std::function<void()> toggle);
    QWidget* groupHeader(const QString& groupKey, const QString& show, const std::vector<ServerMatchIssue>& issues,
                         const match_audit::AuditListSection& section, bool open, bool busy);
    // The hint and scan buttons of a server with many unmatched items.
    QWidget* unmatchedHint(const QString& serverName, const std::vector<ServerMatchIssue>& issues, bool scanning);
    void watchServerScan(const QString& serverName, const QString& serverType);
    // Audits one server again from scratch and hands the outcome to `tell`.
    void reauditServer(const QString& serverName, std::function<void(const match_audit::ScanOutcome&)> tell);
    void pollServerScan(const QString& serverName, const QString& serverType,
                        std::shared_ptr<match_audit::ServerScanWatch> watch);
    // The card of one issue: its kind badge, title rows and path row with
    // their copy and show-on-disk buttons, and its actions: watch here, the
    // item's page on its server, recheck, ignore, rename the file and fix on
    // the server, each where it can be done.
    QWidget* issueCard(const ServerMatchIssue& issue, const match_audit::MatchCheckerState& state, bool busy);
    // Opens an item's page on its server in the browser, in Online Mode only.
    void openInServer(const QString& address);
    // "Rename the file" of an audit issue: the rename, then the issue leaves
    // the list and the saved audit once the file has its new name.
    void renameAndDismissIssue(const ServerMatchIssue& issue);
    // The rename of an issue's file; `finished` hears whether it was renamed.
    void renameIssueFileThen(const ServerMatchIssue& issue, std::function<void(bool renamed)> finished);
    // An evidence line: its label, the title, a copy button and the id links
    // of that side; the local line's label and title stand out.
    QWidget* titleRow(const QString& caption, const QString& value, const QString& copyLabel,
                      const std::vector<MatchIdLink>& links, bool local);
    QWidget* pathRow(const ServerMatchIssue& issue);
    void tellFixOutcome(const ServerMatchIssue& issue, const match_audit::IssueFixOutcome& outcome);

    MatchCheckerViewServices services_;
    BackgroundCalls calls_;
    bool opened_ = false;
    // What the list last said it shows, told once per change.
    QString lastShownLine_;
    QLabel* progress_ = nullptr;
    QLabel* description_ = nullptr;
    QLabel* lastScan_ = nullptr;
    QPushButton* auditMode_ = nullptr;
    QPushButton* localMode_ = nullptr;
    QPushButton* ignoredToggle_ = nullptr;
    QPushButton* review_ = nullptr;
    QPointer<PushReviewDialog> pushReview_;
    QWidget* auditBody_ = nullptr;
    DisagreementsPanel* local_ = nullptr;
    QPushButton* audit_ = nullptr;
    QPushButton* fullAudit_ = nullptr;
    QPushButton* fixAll_ = nullptr;
    QPushButton* pull_ = nullptr;
    QCheckBox* autoRun_ = nullptr;
    QLabel* autoRunLabel_ = nullptr;
    QCheckBox* deepVerify_ = nullptr;
    QLabel* deepVerifyNote_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    ChoiceChipRow<match_audit::MediaFilter>* filterRow_ = nullptr;
    match_audit::MediaFilter mediaFilter_ = match_audit::MediaFilter::all;
    // Servers whose library scan was started here, and those being watched.
    QSet<QString> scanStartedServers_;
    QSet<QString> watchedServers_;
    // Show groups the user folded or opened ("<server>|<section>|<show>").
    QHash<QString, bool> showGroupFold_;
    // Server blocks and sections the user folded.
    match_audit::AuditListFolds folds_;
};

}  // namespace vlx
