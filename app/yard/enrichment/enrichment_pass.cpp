/*
 * Works through the "Pending" rows with several workers that share one set of claims. Each worker
 * reads a window of the lowest ids, claims the first free row, enriches it without holding the
 * lock and releases it. The database read and the claim are separate steps, so two workers may see
 * the same row, and the claim decides who gets it.
 */
#include "app/yard/enrichment/enrichment_pass.h"

#include "app/db/library_database.h"
#include "app/yard/enrichment/item_enrichment.h"
#include "app/yard/media_item_status.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace vlx {
namespace {

constexpr int kWindow = 5;

DbResult<std::vector<MediaItem>> pendingWindow(LibraryDatabase& database, int size) {
    return database.run([size](DbSession& session) {
        return session.select<MediaItems>("SELECT * FROM media_items WHERE status = ? ORDER BY id LIMIT ?",
                                          {toSqlValue(YardStatus::Pending), toSqlValue(static_cast<qint64>(size))});
    });
}

}  // namespace

int EnrichmentClaims::windowSize() const {
    std::lock_guard lock(mutex_);
    // With 2 rows left pending and 3 held the window is 10: at most 5 of those rows are skipped
    // for these reasons, which leaves room for 5 others.
    return kWindow + static_cast<int>(leftPending_.size() + held_.size());
}

std::optional<MediaItem> EnrichmentClaims::claimFirst(const std::vector<MediaItem>& window) {
    std::lock_guard lock(mutex_);
    for (const MediaItem& item : window) {
        // The held set alone would not do: a window can be older than another worker's release,
        // and a released row may still be "Pending". The taken set keeps such a row from being
        // enriched twice.
        if (held_.contains(item.id) || taken_.contains(item.id)) continue;
        held_.insert(item.id);
        taken_.insert(item.id);
        return item;
    }
    return std::nullopt;
}

void EnrichmentClaims::release(qint64 id, bool leftPending) {
    std::lock_guard lock(mutex_);
    held_.remove(id);
    if (leftPending) leftPending_.insert(id);
}

QSet<qint64> EnrichmentClaims::taken() const {
    std::lock_guard lock(mutex_);
    return taken_;
}

QSet<qint64> EnrichmentClaims::leftPending() const {
    std::lock_guard lock(mutex_);
    return leftPending_;
}

Result<void> pendingItemWorker(const EnrichmentParts& parts, EnrichmentClaims& claims, bool apiPass,
                                              const std::atomic_bool& stop) {
    while (!stop.load()) {
        auto window = pendingWindow(*parts.database, claims.windowSize());
        if (!window) return tl::make_unexpected(window.error().message);
        std::optional<MediaItem> item = claims.claimFirst(*window);
        if (!item) return {};
        try {
            enrichSingleItem(parts, *item, apiPass);
        } catch (const std::exception& failure) {
            // Without this the id would stay held and widen the windows of the other workers for
            // the rest of the run.
            claims.release(item->id, false);
            return tl::make_unexpected(QString::fromUtf8(failure.what()));
        }
        claims.release(item->id, item->status == YardStatus::Pending);
    }
    return {};
}

Result<void> runEnrichmentPass(const EnrichmentParts& parts, EnrichmentClaims& claims, bool apiPass,
                                              QThreadPool& pool, const std::atomic_bool& stop) {
    std::vector<QFuture<Result<void>>> workers;
    workers.reserve(kEnrichmentWorkers);
    for (int i = 0; i < kEnrichmentWorkers; ++i) {
        workers.push_back(QtConcurrent::run(
            &pool, [&parts, &claims, apiPass, &stop] { return pendingItemWorker(parts, claims, apiPass, stop); }));
    }
    Result<void> outcome;
    for (auto& worker : workers) {
        // Each worker ends after its current item, and every step of an item
        // (database, disk, look-ups) has its own time limit.
        worker.waitForFinished();
        const auto done = worker.result();
        // The loop keeps waiting after a failure, because the workers hold references to the
        // claims, the parts and the stop flag. The first failure in worker order is the one
        // returned.
        if (!done && outcome) outcome = done;
    }
    return outcome;
}

}  // namespace vlx
