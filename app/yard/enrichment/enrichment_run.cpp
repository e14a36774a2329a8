/*
 * Runs the enrichment steps in a fixed order and does the clean-up whichever way they end. The
 * steps share one claims object: the passes fill it, content analysis takes its ids from it, and
 * at the end it tells new "Pending" rows from those this run gave up on. A failing step ends the
 * sequence, and so does a stop seen between steps.
 */
#include "app/yard/enrichment/enrichment_run.h"

#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/yard/enrichment/content_analysis_phase.h"
#include "app/yard/enrichment/enrichment_pass.h"
#include "app/yard/enrichment/folder_consensus.h"
#include "app/yard/enrichment/run_end_checks.h"
#include "app/yard/enrichment/title_prefetch.h"

#include <QDebug>

namespace vlx {
namespace {

Result<void> runSteps(const EnrichmentParts& parts, EnrichmentClaims& claims, QThreadPool& pool,
                                     const std::atomic_bool& stop) {
    const NamingSettingsSnapshot naming =
        parts.settings ? currentNamingSettings(*parts.settings) : NamingSettingsSnapshot{};
    if (naming.useTvdb && naming.useOnlineMode && parts.client) {
        batchPreFetchPending(*parts.database, *parts.client, pool, parts.prefetchProgress);
    }
    // Both passes use the same claims, so the second takes only rows the first did not, such as
    // items that came in meanwhile.
    for (const bool apiPass : {true, false}) {
        if (stop.load()) return {};
        if (auto pass = runEnrichmentPass(parts, claims, apiPass, pool, stop); !pass) return pass;
    }
    if (stop.load()) return {};
    if (auto phase = runContentAnalysisPhase(parts, claims.taken(), stop); !phase) return phase;
    if (stop.load()) return {};
    if (auto consensus = applyFolderConsensus(parts, stop); !consensus) return consensus;
    if (stop.load()) return {};
    if (parts.checkSameEpisodeDuplicates) {
        if (auto duplicates = parts.checkSameEpisodeDuplicates(*parts.database, std::nullopt); !duplicates) {
            return tl::make_unexpected(duplicates.error());
        }
    }
    if (parts.drainAutoRenameIds) {
        // Draining comes last, after the stop check, so a stopped or failed run leaves the
        // arrivals waiting.
        const QList<qint64> arrivals = parts.drainAutoRenameIds();
        if (!arrivals.isEmpty() && parts.autoRenameWatchFolderArrivals) parts.autoRenameWatchFolderArrivals(arrivals);
    }
    return {};
}

}  // namespace

EnrichmentRunOutcome runEnrichment(const EnrichmentParts& parts, QThreadPool& pool, const std::atomic_bool& stop) {
    if (parts.progress.setRunning) parts.progress.setRunning(true);
    EnrichmentClaims claims;
    EnrichmentRunOutcome outcome;
    try {
        if (auto steps = runSteps(parts, claims, pool, stop); !steps) outcome.error = steps.error();
    } catch (const std::exception& failure) {
        outcome.error = QString::fromUtf8(failure.what());
    }
    // Read once, so the reported stop and the decision about another run agree.
    outcome.stopped = stop.load();

    // Released before the "Pending" rows are read below: an item saved while the flag was still
    // held shows up in that read, and one saved later finds the flag free.
    if (parts.endEnrichment) parts.endEnrichment();
    if (parts.progress.setRunning) parts.progress.setRunning(false);
    sweepLeakedItems(*parts.database);

    if (outcome.error) {
        qWarning().noquote() << u"[Queue] enrichment run failed: " + *outcome.error;
    } else if (!outcome.stopped) {
        // If item 7 was left "Pending" by this run, 7 alone asks for no new run, but 7 and 9 do. A
        // failed read is logged and asks for none.
        const auto waiting = hasPendingItemsBeyond(*parts.database, claims.leftPending());
        if (!waiting) {
            qWarning().noquote() << u"[Queue] pending items could not be read: " + waiting.error();
        } else {
            outcome.runAgain = *waiting;
        }
    }
    return outcome;
}

}  // namespace vlx
