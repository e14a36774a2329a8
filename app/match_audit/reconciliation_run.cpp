#include "app/match_audit/reconciliation_run.h"

#include "app/db/library_database.h"
#include "app/db/tables/server_connections.h"
#include "app/servers/saved_server_connections.h"

#include <QDebug>

namespace vlx::match_audit {

ReconciliationRunOutcome runReconciliation(LibraryDatabase& database,
                                           const servers::SavedServerConnections& connections,
                                           const ServerReconciliation::Progress& progress,
                                           const std::function<void(ReconciliationResult)>& result,
                                           std::stop_token stop) {
    ReconciliationRunOutcome outcome;
    if (progress.status) progress.status(QStringLiteral("Loading servers..."));
    auto rows = database.run([](DbSession& session) { return allServerConnections(session); });
    if (!rows) {
        outcome.error = rows.error().message;
        return outcome;
    }
    std::optional<ServerReconciliation> reconciliation;
    for (const ServerConnectionRow& row : *rows) {
        if (stop.stop_requested()) break;
        if (row.serverType == u"tautulli") continue;
        ++outcome.tried;
        auto connection = connections.connectionForRow(row);
        if (!connection) {
            outcome.error = connection.error();
            break;
        }
        if (!*connection) continue;  // no sign-in saved, or a type nothing is compared for
        if (!(*connection)->testConnection()) {
            qInfo().noquote() << u"ServerReconciliation: cannot reach " + row.name;
            outcome.unreachable << row.name;
            continue;
        }
        if (!reconciliation) {
            auto library = readReconciliationLibrary(database);
            if (!library) {
                outcome.error = library.error();
                break;
            }
            reconciliation.emplace(std::move(*library));
        }
        auto compared = reconciliation->reconcileServer(**connection, row.mediaPathPrefix.value_or(QString()),
                                                        progress, row.name, stop);
        if (!compared) {
            if (!stop.stop_requested()) outcome.error = compared.error();
            break;
        }
        ++outcome.results;
        result(std::move(*compared));
    }
    if (outcome.error) qWarning().noquote() << u"ServerReconciliation error: " + *outcome.error;
    return outcome;
}

std::optional<ReconciliationNotice> reconciliationNoticeOf(const ReconciliationRunOutcome& outcome) {
    if (outcome.error || outcome.results > 0 || outcome.tried == 0) return std::nullopt;
    if (outcome.unreachable.isEmpty()) {
        return ReconciliationNotice{
            QStringLiteral("Your servers have no saved sign-in"),
            QStringLiteral("Open Settings → Server Integrations and sign in to each server again, then scan here.")};
    }
    const QString who = outcome.unreachable.size() == 1 ? outcome.unreachable.front() : QStringLiteral("your servers");
    return ReconciliationNotice{
        u"Could not reach " + who,
        QStringLiteral("Check that the server is running and reachable from this computer. A VPN or other network "
                       "tunnel can get in the way of a server on your home network.")};
}

ReconciliationHistory::Last ReconciliationHistory::last() const {
    std::lock_guard lock(mutex_);
    return last_;
}

void ReconciliationHistory::remember(const QDateTime& at, std::vector<ReconciliationResult> results) {
    std::lock_guard lock(mutex_);
    last_.at = at;
    last_.results = std::move(results);
}

void ReconciliationHistory::keepResults(std::vector<ReconciliationResult> results) {
    std::lock_guard lock(mutex_);
    last_.results = std::move(results);
}

void ReconciliationHistory::rememberFilter(ReconciliationFilter filter) {
    std::lock_guard lock(mutex_);
    last_.filter = filter;
}

bool ReconciliationHistory::begin() {
    std::lock_guard lock(mutex_);
    if (running_) return false;
    running_ = true;
    return true;
}

void ReconciliationHistory::end() {
    std::lock_guard lock(mutex_);
    running_ = false;
}

bool ReconciliationHistory::running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

}  // namespace vlx::match_audit
