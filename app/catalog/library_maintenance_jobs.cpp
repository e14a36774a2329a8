/*
 * Registers the library's housekeeping jobs, pairing each fixed id, title and duration with the
 * work supplied by the caller. Nothing runs here: the bodies are only handed to the registry, some
 * of them wrapped first so that they wait for setup.
 */
#include "app/catalog/library_maintenance_jobs.h"

namespace vlx {

using namespace std::chrono_literals;

// The entries are filled by position, and the two bools stand side by side, so swapping them would
// still compile. Only match_confidence_backfill sets the second one. No body is tested for being
// empty here; each goes to the registry as it came.
void offerLibraryMaintenanceJobs(MaintenanceJobRegistry& registry, const LibraryJobBodies& b) {
    registry.offer(
        {QStringLiteral("server_audit"), QStringLiteral("Server match audit"), 24h, true, false, b.serverAudit});
    registry.offer(
        {QStringLiteral("library_rescan"), QStringLiteral("Library rescan"), 1h, false, false, b.libraryRescan});
    registry.offer(
        {QStringLiteral("move_detection"), QStringLiteral("Moved-file detection"), 24h, false, false, b.moveDetection});
    registry.offer(
        {QStringLiteral("duplicate_scan"), QStringLiteral("Duplicate scan"), 6h, false, false, b.duplicateScan});
    registry.offer({QStringLiteral("file_identity_backfill"), QStringLiteral("File identity backfill (hardlinks)"), 24h,
                    false, false, b.fileIdentityBackfill});
    registry.offer({QStringLiteral("codec_backfill"), QStringLiteral("Codec and track inventory backfill"), 24h, false,
                    false, b.codecBackfill});
    // afterSetup wraps this body and the next two, while the other jobs pass theirs directly. A
    // new job that must wait for first-run setup needs the same wrapping, as nothing else in its
    // entry asks for it.
    registry.offer({QStringLiteral("movie_overview_backfill"), QStringLiteral("Movie description backfill"), 6h, true,
                    false, registry.afterSetup(b.movieOverviewBackfill)});
    registry.offer({QStringLiteral("local_artwork_sweep"), QStringLiteral("Local artwork sweep"), 6h, false, false,
                    registry.afterSetup(b.localArtworkSweep)});
    registry.offer({QStringLiteral("missing_episode_scan"), QStringLiteral("Missing-episode scan"), 12h, true, false,
                    registry.afterSetup(b.missingEpisodeScan)});
    registry.offer({QStringLiteral("art_cache_purge"), QStringLiteral("Artwork cache age limit"), 24h, false, false,
                    b.artCachePurge});
    registry.offer(
        {QStringLiteral("integrity_sweep"), QStringLiteral("Readability check"), 24h, false, false, b.integritySweep});
    registry.offer({QStringLiteral("match_confidence_backfill"), QStringLiteral("Match confidence"), 12h, false, true,
                    b.matchConfidenceBackfill});
    registry.offer({QStringLiteral("file_hash_backfill"), QStringLiteral("File hash backfill"), 24h, false, false,
                    b.fileHashBackfill});
    registry.offer({QStringLiteral("file_date_backfill"), QStringLiteral("File date backfill"), 24h, false, false,
                    b.fileDateBackfill});
}

}  // namespace vlx
