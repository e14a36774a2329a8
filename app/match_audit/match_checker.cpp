/*
 * Audits the matches that the saved media servers made themselves and publishes the disagreements
 * while the run goes on. runAudit claims the scanning flag through beginCheck, reads one server
 * after another, and judges its items first against the local library and then, in online mode,
 * with the hosted look-up too. Results pass through the run's live list into the shared state,
 * which is changed under stateMutex_ and announced once the lock is released. A run that reaches
 * its end replaces the published figures with its final ones and writes the snapshot from which
 * the next incremental run starts.
 */
#include "app/match_audit/match_checker.h"

#include "app/core/clock.h"
#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/match_audit/audit_snapshot.h"
#include "app/match_audit/issue_list_rules.h"
#include "app/match_audit/live_issue_list.h"
#include "app/match_audit/local_lookup.h"
#include "app/match_audit/server_reachability.h"
#include "app/servers/plex_connection.h"
#include "app/servers/saved_server_connections.h"
#include "app/servers/server_connection_factory.h"

#include <QDebug>

namespace vlx::match_audit {

using servers::ServerMediaItem;
using std::chrono::milliseconds;

// What one runAudit call gathers. It lives on that call's stack, so the look-ups and callbacks
// that refer to it must not outlast the call.
struct MatchChecker::AuditRun {
    AuditRun(const Clock& clock, LiveMatchIssueList::Publisher publisher) : list(clock, std::move(publisher)) {}
    AuditRunOptions options;
    bool deepVerify = false;
    bool online = false;
    LocalLookup local;
    // Stays empty unless the run is incremental, and then nothing is skipped as unchanged.
    AuditBaseline cached;
    std::vector<ServerMatchIssue> before;  // the state's issues when the run began
    LiveMatchIssueList list;
    QMap<QString, QString> machineIds;
    QMap<QString, QString> baseUrls;
    // Server GUID to fingerprint. It is written to the snapshot as the items the next incremental
    // run may skip.
    QHash<QString, QString> fingerprints;
    int audited = 0;
    int withoutPath = 0;
    int unchanged = 0;
    int servers = 0;  // the servers read
    bool onlineChecksSkipped = false;
};

MatchChecker::MatchChecker(MatchCheckerServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    loadLastScanStats();
}

MatchChecker::~MatchChecker() = default;

MatchCheckerState MatchChecker::state() const {
    std::lock_guard lock(stateMutex_);
    return state_;
}

// The signal goes out after the lock is released, because a directly connected slot may call
// state(), which locks the same non-recursive mutex. For that reason the change function must not
// call state() or changeState() itself.
void MatchChecker::changeState(const std::function<void(MatchCheckerState&)>& change) {
    {
        std::lock_guard lock(stateMutex_);
        change(state_);
    }
    Q_EMIT stateChanged();
}

// Testing the flags and setting scanning happen under one lock, so two callers cannot both begin.
// The start function sees the state as the previous run left it, and it is not called when the
// check is refused.
bool MatchChecker::beginCheck(const std::function<void(MatchCheckerState&)>& start) {
    {
        std::lock_guard lock(stateMutex_);
        if (state_.scanning || state_.fixing) return false;
        start(state_);
        state_.scanning = true;
    }
    Q_EMIT stateChanged();
    return true;
}

void MatchChecker::loadLastScanStats() {
    const auto at = services_.settings.getInt(QStringLiteral("match_checker_last_scan_at"));
    // Without a stored time there was no scan to show, so the state keeps its defaults. A time
    // with missing figures shows them as 0.
    if (!at) return;
    const auto items = services_.settings.getInt(QStringLiteral("match_checker_last_scan_server_items"));
    const auto matched = services_.settings.getInt(QStringLiteral("match_checker_last_scan_matched_local"));
    std::lock_guard lock(stateMutex_);
    state_.lastScanAt = QDateTime::fromMSecsSinceEpoch(*at);
    state_.lastScanServerItems = static_cast<int>(items.value_or(0));
    state_.lastScanMatchedLocal = static_cast<int>(matched.value_or(0));
}

ScanOutcome MatchChecker::runAudit(const AuditRunOptions& options) {
    AuditRun run(services_.clock, {[this](const std::vector<ServerMatchIssue>& issues) { publishIssues(issues); },
                                   [this](int done, int total) { publishProgress(done, total); }});
    run.options = options;
    const bool began = beginCheck([&](MatchCheckerState& state) {
        // Copied before the issues are cleared below, since connectionToAudit needs the old issues
        // of a server it cannot reach.
        run.before = state.issues;
        run.deepVerify = options.deepVerify.value_or(state.deepVerify);
        run.list.startRun(state.issues, options.onlyServer);
        // The final change replaces both address maps whole, so a run on one server starts from
        // the known entries, or the other servers would lose theirs.
        if (options.onlyServer) {
            run.machineIds = state.machineIds;
            run.baseUrls = state.serverBaseUrls;
        }
        state.progressDone = state.progressTotal = state.auditedCount = state.skippedNoPathCount = 0;
        state.onlineChecksSkipped = false;
        if (!options.incremental) state.issues.clear();
        state.progressLabel = options.incremental ? QStringLiteral("checking what changed…") : QString();
    });
    // Returns without endRun, which would clear the scanning flag that belongs to the run in
    // progress. Past this point the flag is ours, and a return that bypassed endRun would leave
    // the checker refusing further runs.
    if (!began) return ScanOutcome{0, 0, QStringLiteral("An audit or a fix is already running.")};

    if (options.incremental) run.cached = loadAuditSnapshot(*services_.database);
    if (options.onlyServer) run.fingerprints = run.cached.fingerprints;
    auto local = buildLocalLookup(*services_.database);
    if (!local) return endRun(ScanOutcome{0, 0, local.error()});
    run.local = std::move(*local);
    run.online = readUseOnlineMode(services_.settings);
    auto rows = services_.database->run([](DbSession& session) { return allServerConnections(session); });
    if (!rows) return endRun(ScanOutcome{0, 0, rows.error().message});

    const ScanOutcome stopped{0, 0, QStringLiteral("The audit was stopped.")};
    for (const ServerConnectionRow& row : *rows) {
        if (options.stop.stop_requested()) return endRun(stopped);
        auto connection = connectionToAudit(run, row);
        if (!connection) continue;
        // Plex servers are remembered by machine identifier, the others by their URL. An empty
        // identifier is not stored, so an entry carried over from the state survives.
        if (auto* plex = dynamic_cast<servers::PlexConnection*>(connection.get())) {
            if (const QString id = plex->machineIdentifier(); !id.isEmpty()) run.machineIds.insert(row.name, id);
        } else {
            run.baseUrls.insert(row.name, row.url);
        }
        changeState([&](MatchCheckerState& state) { state.progressLabel = row.name; });
        auto items = readAllServerItems(*connection);
        // One unreadable server ends the whole run. Issues already published stay in the state,
        // but no snapshot is written.
        if (!items) return endRun(ScanOutcome{0, 0, items.error().message()});
        auditOneServer(run, row.name, *items);
        ++run.servers;
    }
    // A stop during the last server leaves the loop normally, so it is tested again here. The
    // fingerprints already cover all the items read with a GUID, and saving them would let the
    // next run skip items this one never judged.
    if (options.stop.stop_requested()) return endRun(stopped);

    const std::vector<ServerMatchIssue> found = run.list.issues();
    changeState([&](MatchCheckerState& state) {
        state.issues = found;
        state.hasAuditResults = true;
        state.auditedCount = run.audited;
        state.skippedNoPathCount = run.withoutPath;
        // Counts the saved rows, including those skipped for a missing token, an unsupported type
        // or no answer; auditedServers counts the ones read. With four rows, one lacking a token
        // and one unreachable, the state shows 4 and 2.
        state.savedServers = static_cast<int>(rows->size());
        state.auditedServers = run.servers;
        state.machineIds = run.machineIds;
        state.serverBaseUrls = run.baseUrls;
        state.onlineChecksSkipped = run.onlineChecksSkipped;
    });
    if (run.unchanged > 0) {
        qInfo().noquote() << u"MatchChecker: incremental audit re-checked " + QString::number(run.audited) +
                                 u" item(s), skipped " + QString::number(run.unchanged) + u" unchanged.";
    }
    ServerAuditCacheSnapshot snapshot{found, run.machineIds, run.baseUrls, run.onlineChecksSkipped, {}};
    for (auto it = run.fingerprints.cbegin(); it != run.fingerprints.cend(); ++it)
        snapshot.audited.insert(it.key(), it.value());
    saveAuditSnapshot(*services_.database, snapshot, run.audited, run.withoutPath, services_.clock.now());
    return endRun(ScanOutcome{static_cast<int>(found.size()), 0, std::nullopt});
}

// Null means the row is not read in this run, which is not an error: the loop goes on with the
// next server. Only an unreachable server has its earlier results carried over here.
std::unique_ptr<servers::MediaServerConnection> MatchChecker::connectionToAudit(AuditRun& run,
                                                                                const ServerConnectionRow& row) {
    if (!row.tokenKey || row.tokenKey->isEmpty() || !servers::isLibraryServerType(row.serverType)) return nullptr;
    if (run.options.onlyServer && row.name != *run.options.onlyServer) return nullptr;
    auto connection = services_.connections->connectionForRow(row);
    if (!connection) {
        qWarning().noquote() << u"MatchChecker: skipping " + row.name + u" — " + connection.error();
        return nullptr;
    }
    if (!*connection) return nullptr;
    if (checkServerReachable(row.name, **connection)) return std::move(*connection);
    // A server that cannot be reached now keeps the issues and addresses of
    // its last audit instead of reading as a server without issues.
    std::vector<ServerMatchIssue> previous;
    // Taken from the copy made at the start, because the state's list may have been cleared or
    // republished since then. Name and type must both agree.
    for (const ServerMatchIssue& issue : run.before)
        if (issue.serverName == row.name && issue.serverType == row.serverType) previous.push_back(issue);
    run.list.keepIssuesOf(previous);
    const MatchCheckerState current = state();
    if (current.machineIds.contains(row.name)) run.machineIds.insert(row.name, current.machineIds.value(row.name));
    if (current.serverBaseUrls.contains(row.name))
        run.baseUrls.insert(row.name, current.serverBaseUrls.value(row.name));
    return nullptr;
}

void MatchChecker::auditOneServer(AuditRun& run, const QString& serverName, const std::vector<ServerMediaItem>& read) {
    // Fingerprints come from everything read, before unchanged items are dropped. Taken from the
    // shortened list, they would leave the skipped items out of the new snapshot, and the next run
    // would have to check them again.
    for (const ServerMediaItem& item : read)
        if (item.serverGuid && !item.serverGuid->isEmpty())
            run.fingerprints.insert(*item.serverGuid, auditFingerprint(item));
    std::vector<ServerMediaItem> items = read;
    if (run.options.incremental && !run.cached.fingerprints.isEmpty()) {
        int dropped = 0;
        // Items flagged last time are looked at again even when unchanged, since the library may
        // have changed instead. Of 1000 items with 12 changed and 3 others flagged, 15 are audited
        // and 985 are added to unchanged.
        items = dropUnchangedItems(read, run.cached.fingerprints, run.cached.flaggedGuids, dropped);
        run.unchanged += dropped;
    }
    run.list.startServer(serverName);
    const AuditResultCallback record = [&run](const ServerMediaItem& item,
                                              const std::optional<ServerMatchFinding>& finding) {
        run.list.putMatchIssue(item, finding);
    };
    AuditPassOptions passOptions{false, [&run](int done, int total) { run.list.throttleMatchProgress(done, total); },
                                 true, run.options.stop};
    // The first pass asks the local library only, so its findings can be shown before the hosted
    // look-ups begin.
    AuditPassCounts counts = auditServer(items, lookupFor(run.local, false), record, passOptions);
    run.list.flushMatchIssues(true);
    if (run.online) {
        changeState([&](MatchCheckerState& state) { state.progressLabel = serverName + u" — online checks"; });
        passOptions.deepVerify = run.deepVerify;
        // Assigned, not added: both passes go over the same items, and adding would count them
        // twice in audited and withoutPath.
        counts = auditServer(items, lookupFor(run.local, true), record, passOptions);
    } else {
        run.onlineChecksSkipped = true;
    }
    run.audited += counts.handled;
    run.withoutPath += counts.withoutPath;
    run.list.finishServer();
    run.list.flushMatchIssues(true);
}

void MatchChecker::publishIssues(const std::vector<ServerMatchIssue>& issues) {
    changeState([&](MatchCheckerState& state) {
        state.issues = issues;
        // Set with the first published list, so a run that is stopped later still leaves results
        // to show.
        state.hasAuditResults = true;
    });
}

void MatchChecker::publishProgress(int done, int total) {
    changeState([&](MatchCheckerState& state) {
        state.progressDone = done;
        state.progressTotal = total;
    });
}

ScanOutcome MatchChecker::endRun(ScanOutcome outcome) {
    changeState([](MatchCheckerState& state) {
        state.progressLabel.clear();
        state.scanning = false;
    });
    return outcome;
}

bool MatchChecker::checkServerReachable(const QString& name, servers::MediaServerConnection& connection) {
    const QDateTime now = services_.clock.now();
    if (services_.reachability->recentlyUnreachable(name, now)) {
        qInfo().noquote() << u"MatchChecker: skipping " + name + u" — recently confirmed unreachable";
        return false;
    }
    const bool reachable = connection.testConnection();
    // The clock is read again because the connection test may take a while; the time on record is
    // when the answer was known. Successes are recorded as well as failures.
    services_.reachability->record(name, reachable, services_.clock.now());
    if (!reachable) qWarning().noquote() << u"MatchChecker: cannot reach " + name;
    return reachable;
}

bool MatchChecker::restoreAuditSnapshot() {
    auto restored = readAuditSnapshotForRestore(*services_.database);
    if (!restored) return false;
    changeState([&](MatchCheckerState& state) {
        state.issues = std::move(restored->snapshot.issues);
        state.hasAuditResults = true;
        state.auditedCount = static_cast<int>(restored->auditedCount);
        state.skippedNoPathCount = static_cast<int>(restored->skippedNoPathCount);
        state.machineIds = restored->snapshot.machineIds;
        state.serverBaseUrls = restored->snapshot.serverBaseUrls;
        state.onlineChecksSkipped = restored->snapshot.onlineChecksSkipped;
    });
    return true;
}

// While the flag is set, beginCheck refuses to start, setDeepVerify changes nothing and the
// background recheck returns 0.
void MatchChecker::setFixing(bool fixing) {
    changeState([fixing](MatchCheckerState& state) { state.fixing = fixing; });
}

void MatchChecker::removeIssues(const std::vector<ServerMatchIssue>& issues) {
    changeState([&](MatchCheckerState& state) { state.issues = withoutIssues(state.issues, issues); });
}

void MatchChecker::setDeepVerify(bool deepVerify) {
    bool changed = false;
    {
        std::lock_guard lock(stateMutex_);
        if (!state_.scanning && !state_.fixing) {
            state_.deepVerify = deepVerify;
            changed = true;
        }
    }
    // Emitted outside the lock, and also when the accepted value equals the old one. A refused
    // change emits nothing.
    if (changed) Q_EMIT stateChanged();
}

servers::ServerRead<std::vector<ServerMediaItem>> readAllServerItems(const servers::MediaServerConnection& connection) {
    auto libraries = connection.getLibraries();
    if (!libraries) return tl::make_unexpected(libraries.error());
    std::vector<ServerMediaItem> items;
    for (const servers::ServerLibrary& library : *libraries) {
        auto read = connection.getLibraryItems(library.key);
        // The first library that fails discards the items read so far, so a caller never takes
        // part of a server for the whole of it.
        if (!read) return tl::make_unexpected(read.error());
        items.insert(items.end(), std::make_move_iterator(read->begin()), std::make_move_iterator(read->end()));
    }
    return items;
}

}  // namespace vlx::match_audit
