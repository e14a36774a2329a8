#pragma once

#include "app/match_audit/reconciliation.h"

#include <QDateTime>

#include <mutex>

namespace vlx::servers {
class SavedServerConnections;
}

namespace vlx::match_audit {

// The Server sync screen's choice of rows.
enum class ReconciliationFilter { all, matchedByName, serverOnly, localOnly, mismatch };

// How a run over every saved server went. `tried` counts the Plex, Jellyfin
// and Emby rows (Tautulli is left out); a row without a sign-in is tried but
// skipped silently; a server that did not answer its test is named in
// `unreachable`. A failure while reading a server or the library ends the
// run with its error; the results sent before stand.
struct ReconciliationRunOutcome {
    int tried = 0;
    QStringList unreachable;
    std::optional<QString> error;
    int results = 0;
};

// Compares every saved Plex, Jellyfin and Emby server with the library, one
// after another, each through its own row's connection (certificate options
// and pin included). `progress` gets each server's texts and counts,
// `result` each server's result as it is done. The library is read once.
// Blocking: call it on a worker.
ReconciliationRunOutcome runReconciliation(LibraryDatabase& database,
                                           const servers::SavedServerConnections& connections,
                                           const ServerReconciliation::Progress& progress,
                                           const std::function<void(ReconciliationResult)>& result,
                                           std::stop_token stop);

// The warning shown when a run ended without any result although servers
// were tried; nothing when it found something, failed, or tried none.
struct ReconciliationNotice {
    QString title;
    QString text;
};
std::optional<ReconciliationNotice> reconciliationNoticeOf(const ReconciliationRunOutcome& outcome);

// The last run's results, kept for the life of the process (not on disk),
// so a reopened Server sync screen shows them; and the one run at a time
// (from the screen or after a local fix alike).
class ReconciliationHistory {
public:
    struct Last {
        std::optional<QDateTime> at;
        std::vector<ReconciliationResult> results;
        ReconciliationFilter filter = ReconciliationFilter::all;
    };

    Last last() const;
    // The results of a run that ended at `at`; the filter stays.
    void remember(const QDateTime& at, std::vector<ReconciliationResult> results);
    // The same run's results as the screen holds them now (a fixed row has
    // left them); the time stays.
    void keepResults(std::vector<ReconciliationResult> results);
    // The filter the screen shows now.
    void rememberFilter(ReconciliationFilter filter);

    // Whether a run may start now; false while another runs.
    bool begin();
    void end();
    bool running() const;

private:
    mutable std::mutex mutex_;
    Last last_;
    bool running_ = false;
};

}  // namespace vlx::match_audit
