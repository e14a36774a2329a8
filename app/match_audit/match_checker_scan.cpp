// The match scan of `MatchChecker`: the servers against the library.

#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/server_connections.h"
#include "app/match_audit/live_issue_list.h"
#include "app/match_audit/match_checker.h"
#include "app/match_audit/match_scan.h"
#include "app/servers/saved_server_connections.h"
#include "app/servers/server_connection_factory.h"

#include <QDebug>

namespace vlx::match_audit {

namespace {

// Stale rows of a type are cleared only when one saved server has it.
bool onlyServerOfItsType(const std::vector<ServerConnectionRow>& rows, const ServerConnectionRow& row) {
    // `rows` holds `row` itself, so the id test keeps it from counting as its own rival. With two
    // saved servers of one type both get false, and with a single one it gets true.
    return std::none_of(rows.cbegin(), rows.cend(), [&row](const ServerConnectionRow& other) {
        return other.id != row.id && other.serverType == row.serverType;
    });
}

}  // namespace

// Goes through the saved servers one after another: each is compared with the library, and its
// findings are stored before the next is read. After `beginCheck` has succeeded every return
// passes through `endRun`; only the refused start returns directly, since the running check is not
// this call's to end.
ScanOutcome MatchChecker::runMatchScan(std::stop_token stop) {
    const bool began = beginCheck([](MatchCheckerState& state) {
        state.progressDone = state.progressTotal = 0;
        state.progressLabel.clear();
        state.lastScanServerItems = state.lastScanMatchedLocal = 0;
        state.unmatchedPathSamples.clear();
    });
    if (!began) return ScanOutcome{0, 0, QStringLiteral("An audit or a fix is already running.")};

    // Read once, so that all servers of a scan are compared under the same settings.
    const ScanContext context = readScanContext(services_.settings, services_.nameFile);
    auto rows = services_.database->run([](DbSession& session) { return allServerConnections(session); });
    if (!rows) return endRun(ScanOutcome{0, 0, rows.error().message});
    // Progress only: the scan's issues are the stored rows.
    LiveMatchIssueList progress(services_.clock, {[](const std::vector<ServerMatchIssue>&) {},
                                                  [this](int done, int total) { publishProgress(done, total); }});
    QMap<QString, QStringList> samples;
    QStringList errors;
    int added = 0;
    int cleared = 0;
    int itemsRead = 0;
    int matched = 0;
    for (const ServerConnectionRow& row : *rows) {
        // A stop takes effect between servers only. What earlier servers stored stays stored,
        // although the outcome reports 0 and 0 and the last scan figures are not written.
        if (stop.stop_requested()) return endRun(ScanOutcome{0, 0, QStringLiteral("The scan was stopped.")});
        // Rows passed over here still count in `onlyServerOfItsType`, which looks at the full
        // list.
        if (!row.tokenKey || row.tokenKey->isEmpty() || !servers::isLibraryServerType(row.serverType)) continue;
        auto connection = services_.connections->connectionForRow(row);
        if (!connection) {
            qWarning().noquote() << u"MatchChecker: skipping " + row.name + u" — " + connection.error();
            continue;
        }
        // The inner value is tested before `**connection` reads through it. A server skipped here
        // or above adds nothing to `errors`.
        if (!*connection || !checkServerReachable(row.name, **connection)) continue;
        changeState([&](MatchCheckerState& state) { state.progressLabel = row.name; });
        progress.startServer(row.name);
        const ServerComparison result =
            compareServerWithLibrary(context, *services_.database, **connection, row.mediaPathPrefix.value_or(QString()),
                                     [&progress](int done, int total) { progress.throttleMatchProgress(done, total); });
        if (!result.unmatchedSamples.isEmpty()) samples.insert(QString::number(row.id), result.unmatchedSamples);
        // Stored rows are matched to a server by its type, so an unmet row could belong to another
        // server of that type. A failed comparison proves nothing about missing files either; in
        // both cases no type is handed over and unmet rows stay open.
        const std::optional<QString> clearingType =
            !result.error && onlyServerOfItsType(*rows, row) ? std::optional(row.serverType) : std::nullopt;
        auto stored = services_.database->run([&](DbSession& session) {
            return storeScanFindings(session, result.findings, row.name, clearingType, services_.clock.now());
        });
        if (!stored) return endRun(ScanOutcome{0, 0, stored.error().message});
        added += stored->added;
        cleared += stored->cleared;
        // A server that failed does not end the scan; its message is kept and the next server
        // follows.
        if (result.error) errors << row.name + u": " + *result.error;
        itemsRead += result.itemsRead;
        matched += result.matchedLocal;
    }

    const QDateTime now = services_.clock.now();
    // The counts and samples show this scan even when a server failed, but the time moves only
    // after a scan without errors. The settings below follow the same condition, so they keep the
    // figures of the last scan without errors.
    changeState([&](MatchCheckerState& state) {
        state.unmatchedPathSamples = samples;
        state.lastScanServerItems = itemsRead;
        state.lastScanMatchedLocal = matched;
        if (errors.isEmpty()) state.lastScanAt = QDateTime::fromMSecsSinceEpoch(now.toMSecsSinceEpoch());
    });
    if (errors.isEmpty()) {
        (void)services_.settings.setInt(QStringLiteral("match_checker_last_scan_at"), now.toMSecsSinceEpoch());
        (void)services_.settings.setInt(QStringLiteral("match_checker_last_scan_server_items"), itemsRead);
        (void)services_.settings.setInt(QStringLiteral("match_checker_last_scan_matched_local"), matched);
    }
    if (services_.statisticsChanged) services_.statisticsChanged();
    return endRun(ScanOutcome{added, cleared,
                              errors.isEmpty() ? std::nullopt : std::optional(errors.join(u'\n'))});
}

// Does nothing while a check or a fix runs, or when the mode is already set.
void MatchChecker::setMode(CheckerMode mode) {
    bool changed = false;
    {
        std::lock_guard lock(stateMutex_);
        if (!state_.scanning && !state_.fixing && state_.mode != mode) {
            state_.mode = mode;
            changed = true;
        }
    }
    // Emitted after the lock's block has ended, so a directly connected slot that takes
    // `stateMutex_` does not find it held by this call.
    if (changed) Q_EMIT stateChanged();
}

}  // namespace vlx::match_audit
