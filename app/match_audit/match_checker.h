#pragma once

#include "app/db/tables/server_connections.h"
#include "app/match_audit/match_checker_state.h"
#include "app/match_audit/match_scan_rules.h"
#include "app/match_audit/server_audit_pass.h"
#include "app/servers/server_read_error.h"

#include <QFuture>
#include <QObject>

#include <QDateTime>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {
class Clock;
class LibraryDatabase;
class SettingsStore;
}  // namespace vlx

namespace vlx::servers {
class MediaServerConnection;
class SavedServerConnections;
}  // namespace vlx::servers

namespace vlx::match_audit {

class LocalLookup;
class ServerReachability;

struct MatchCheckerServices {
    std::shared_ptr<LibraryDatabase> database;
    std::shared_ptr<servers::SavedServerConnections> connections;
    SettingsStore& settings;  // "use_online_mode", the naming form and the last match scan's figures
    const Clock& clock;
    std::shared_ptr<ServerReachability> reachability;
    // The hosted look-up of the online pass; empty: the online pass asks
    // the library only.
    IdentificationLookup identifyOnline;
    // The naming area's standard file names of the match scan's suggestions;
    // empty: the scan suggests no names.
    MatchedFileNamer nameFile;
    // Tells the statistics that the stored issues changed (returns at once).
    std::function<void()> statisticsChanged;
};

struct AuditRunOptions {
    // Re-check only the items that changed since the stored snapshot, and
    // those that had an issue.
    bool incremental = true;
    // Audit the saved server of this name alone; the others keep their issues.
    std::optional<QString> onlyServer;
    // Look every item up; none: the state's `deepVerify`.
    std::optional<bool> deepVerify;
    // Ends the run after the item in hand; a stopped run keeps what it had
    // published and writes no snapshot.
    std::stop_token stop;
};

// The Match Checker's audit of the servers' own matches: every Plex,
// Jellyfin and Emby server's items are judged against their file names and
// the library rows at their paths, and the disagreements are kept in the
// state and in the audit snapshot. The state lives as long as the checker;
// `stateChanged` is emitted on the thread that changed it (listeners on the
// UI thread receive it queued). `runAudit` blocks on the network and the
// database: call it on a worker. One audit or fix runs at a time.
class MatchChecker : public QObject {
    Q_OBJECT
public:
    explicit MatchChecker(MatchCheckerServices services, QObject* parent = nullptr);
    ~MatchChecker() override;

    MatchCheckerState state() const;

    ScanOutcome runAudit(const AuditRunOptions& options = {});

    // The match scan against the library: every Plex, Jellyfin and Emby
    // server's items paired with the library rows of their files, each
    // disagreement kept as an open `server_match_issues` row (refreshed,
    // cleared or left ignored as the findings say). Yields the new and
    // cleared rows; the errors of single servers, one line each. Blocking:
    // call it on a worker. Refused while an audit, a scan or a fix runs.
    ScanOutcome runMatchScan(std::stop_token stop = {});
    // Changes the mode the page shows, only while nothing runs.
    void setMode(CheckerMode mode);

    // Whether the server answers its connection test; a server found
    // unreachable less than two minutes ago is not tested again.
    bool checkServerReachable(const QString& name, servers::MediaServerConnection& connection);

    // Puts the stored snapshot into the state; false when there is none or it
    // cannot be read (the state is left as it was).
    bool restoreAuditSnapshot();

    // Whether the saved server of this name and type is scanning its library
    // or refreshing metadata now. Never fails: a server that cannot be found
    // or asked answers false (logged).
    bool isServerScanning(const QString& serverName, const QString& serverType) const;

    // Asks the saved server of this name and type to rescan its libraries;
    // whether it was asked. Never fails: a missing server or a failure is
    // logged and answers false.
    bool startServerLibraryScan(const QString& serverName, const QString& serverType) const;

    // Audits the issue's item again (every look-up made, no sampling) on the
    // issue's own server and replaces that server's issues of the file with
    // the new finding. Yields whether the issue no longer stands, or the
    // sentence that says why it could not be checked (the list unchanged).
    Result<bool> recheckIssue(const ServerMatchIssue& issue);

    // Takes every issue of the dismissed issue's server item off the list,
    // then drops the item from the stored snapshot on the database worker;
    // the future ends when that is done (a failure is logged).
    QFuture<void> dismissIssue(const ServerMatchIssue& issue);

    // Looks again at the items that carry an issue, on their own servers,
    // and drops the issues the user has meanwhile fixed there, from the list
    // and the stored snapshot. Never adds an issue; a server that cannot be
    // found or read keeps its issues. Does nothing (0) while an audit, a fix
    // or another recheck runs. Yields the number of issues dropped.
    int recheckFlaggedInBackground();
    // Whether the page's opening should start the background recheck: the
    // first time in the process, then at most once per 10 minutes.
    bool claimBackgroundRecheck(const QDateTime& now);

    void setFixing(bool fixing);
    // The state's issues without every one equal to one of these.
    void removeIssues(const std::vector<ServerMatchIssue>& issues);
    // Changes `deepVerify` only while neither an audit nor a fix runs.
    void setDeepVerify(bool deepVerify);

Q_SIGNALS:
    void stateChanged();

private:
    struct AuditRun;

    // Audits the items read from one reachable server into the run.
    void auditOneServer(AuditRun& run, const QString& serverName, const std::vector<servers::ServerMediaItem>& read);
    // Whether this row's server is audited by this run, and its connection.
    std::unique_ptr<servers::MediaServerConnection> connectionToAudit(AuditRun& run, const ServerConnectionRow& row);
    void publishIssues(const std::vector<ServerMatchIssue>& issues);
    void publishProgress(int done, int total);
    ScanOutcome endRun(ScanOutcome outcome);
    // Begins a check: false when an audit, a scan or a fix runs already.
    bool beginCheck(const std::function<void(MatchCheckerState&)>& start);
    // The local look-up, then with Online Mode the hosted one.
    IdentificationLookup lookupFor(const LocalLookup& local, bool online) const;
    void loadLastScanStats();

    // Used by this class's files in more than one unit: not a template.
    void changeState(const std::function<void(MatchCheckerState&)>& change);

    MatchCheckerServices services_;
    std::atomic_bool backgroundRecheckRunning_{false};
    std::mutex recheckClaimMutex_;
    std::optional<QDateTime> lastBackgroundRecheckAt_;
    mutable std::mutex stateMutex_;
    MatchCheckerState state_;
};

// Every item of every library of the server, libraries in the order given.
servers::ServerRead<std::vector<servers::ServerMediaItem>> readAllServerItems(
    const servers::MediaServerConnection& connection);

}  // namespace vlx::match_audit
