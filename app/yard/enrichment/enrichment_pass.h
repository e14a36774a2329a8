#pragma once

#include "app/db/tables/media_items.h"
#include "app/yard/enrichment/enrichment_parts.h"

#include <QSet>

#include "app/base/result.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

class QThreadPool;

namespace vlx {

// The items one enrichment run has taken, shared by the workers of its
// passes. An item is taken at most once per run: one that its enrichment left
// "Pending" stays so until the next run, instead of being taken again at
// once, forever.
class EnrichmentClaims {
public:
    // How many "Pending" rows a worker reads to find one to take: 5, plus one
    // for each row that this run left "Pending" or that a worker holds, since
    // those are still "Pending" and are skipped.
    int windowSize() const;
    // Takes the first row that no worker holds and this run has not taken.
    std::optional<MediaItem> claimFirst(const std::vector<MediaItem>& window);
    // The worker is done with the item; `leftPending` when it is still "Pending".
    void release(qint64 id, bool leftPending);

    QSet<qint64> taken() const;
    QSet<qint64> leftPending() const;

private:
    // Guards the three sets, which every worker of the run reads and changes.
    mutable std::mutex mutex_;
    QSet<qint64> held_;
    QSet<qint64> taken_;
    QSet<qint64> leftPending_;
};

inline constexpr int kEnrichmentWorkers = 4;

// One worker: reads the first "Pending" rows, takes one, enriches it, and
// again, until there is none left to take or `stop` is set. Blocking. Fails
// when the rows cannot be read.
Result<void> pendingItemWorker(const EnrichmentParts& parts, EnrichmentClaims& claims, bool apiPass,
                                              const std::atomic_bool& stop);

// Four workers on `pool` (which must have room for them), waited for; fails
// with the first worker's failure.
Result<void> runEnrichmentPass(const EnrichmentParts& parts, EnrichmentClaims& claims, bool apiPass,
                                              QThreadPool& pool, const std::atomic_bool& stop);

}  // namespace vlx
