#include "app/core/maintenance_jobs.h"

#include "app/core/settings_store.h"

#include <QDebug>

namespace vlx {
namespace {

using namespace std::chrono_literals;

const QString kProbeDrainPending = QStringLiteral("probe_drain_pending");

MaintenanceJob::Body onlyAfterOnboarding(SettingsStore& settings, MaintenanceJob::Body body) {
    return [&settings, body = std::move(body)](std::stop_token stop) -> std::optional<qint64> {
        if (!settings.getBool(QStringLiteral("onboarding_completed")).value_or(false)) return std::nullopt;
        return body(stop);
    };
}

MaintenanceJob::Body onlyWithTrashEnabled(SettingsStore& settings, MaintenanceJob::Body body) {
    return [&settings, body = std::move(body)](std::stop_token stop) -> std::optional<qint64> {
        if (!settings.getBool(QStringLiteral("trash_enabled")).value_or(true)) return std::nullopt;
        return body(stop);
    };
}

}  // namespace

void registerBuiltInMaintenanceJobs(BackgroundMaintenanceScheduler& scheduler, SettingsStore& settings,
                                    const MaintenanceJobBodies& b) {
    const auto afterOnboarding = [&](const MaintenanceJob::Body& body) {
        return body ? onlyAfterOnboarding(settings, body) : MaintenanceJob::Body{};
    };
    // The audio balance job has no work of its own; it only records its runs.
    const MaintenanceJob::Body nothingToDo = [](std::stop_token) { return std::optional<qint64>(); };

    const std::vector<MaintenanceJob> table{
        {QStringLiteral("server_audit"), QStringLiteral("Server match audit"), 24h, true, false, b.serverAudit},
        {QStringLiteral("library_rescan"), QStringLiteral("Library rescan"), 1h, false, false, b.libraryRescan},
        {QStringLiteral("move_detection"), QStringLiteral("Moved-file detection"), 24h, false, false, b.moveDetection},
        {QStringLiteral("duplicate_scan"), QStringLiteral("Duplicate scan"), 6h, false, false, b.duplicateScan},
        {QStringLiteral("file_identity_backfill"), QStringLiteral("File identity backfill (hardlinks)"), 24h, false,
         false, b.fileIdentityBackfill},
        {QStringLiteral("codec_backfill"), QStringLiteral("Codec and track inventory backfill"), 24h, false, false,
         b.codecBackfill},
        {QStringLiteral("audio_balance_backfill"), QStringLiteral("Audio balance backfill"), 6h, false, false,
         nothingToDo},
        {QStringLiteral("movie_overview_backfill"), QStringLiteral("Movie description backfill"), 6h, true, false,
         afterOnboarding(b.movieOverviewBackfill)},
        {QStringLiteral("subtitle_sweep"), QStringLiteral("Subtitle sidecar sweep"), 6h, false, false,
         afterOnboarding(b.subtitleSweep)},
        {QStringLiteral("local_artwork_sweep"), QStringLiteral("Local artwork sweep"), 6h, false, false,
         afterOnboarding(b.localArtworkSweep)},
        {QStringLiteral("missing_episode_scan"), QStringLiteral("Missing-episode scan"), 12h, true, false,
         afterOnboarding(b.missingEpisodeScan)},
        {QStringLiteral("trash_cleanup"), QStringLiteral("Trash cleanup"), 24h, false, false,
         b.trashCleanup ? onlyWithTrashEnabled(settings, b.trashCleanup) : MaintenanceJob::Body{}},
        {QStringLiteral("preserved_originals_purge"), QStringLiteral("Preserved originals clean-up"), 24h, false,
         false, b.preservedOriginalsPurge},
        {QStringLiteral("art_cache_purge"), QStringLiteral("Artwork cache age limit"), 24h, false, false,
         b.artCachePurge},
        {QStringLiteral("integrity_sweep"), QStringLiteral("Readability check"), 24h, false, false, b.integritySweep},
        {QStringLiteral("match_confidence_backfill"), QStringLiteral("Match confidence"), 12h, false, true,
         b.matchConfidenceBackfill},
    };
    for (const MaintenanceJob& job : table) {
        if (job.body) {
            scheduler.registerMaintenanceJob(job);
        } else {
            qInfo().noquote() << QStringLiteral("BackgroundMaintenanceScheduler: %1 is not part of this build")
                                     .arg(job.id);
        }
    }
}

ProbeBacklogDrain::ProbeBacklogDrain(SettingsStore& settings, CountPending countPending, RunBatch runBatch)
    : settings_(settings), countPending_(std::move(countPending)), runBatch_(std::move(runBatch)) {}

bool ProbeBacklogDrain::shouldResume() const {
    return settings_.getBool(kProbeDrainPending).value_or(false) &&
           settings_.getBool(QStringLiteral("onboarding_completed")).value_or(false);
}

void ProbeBacklogDrain::drainProbeBacklog(std::stop_token stop) {
    if (running_.exchange(true)) return;
    settings_.setBool(kProbeDrainPending, true);
    try {
        qint64 pending = countPending_();
        for (int round = 0; round < 500 && !stop.stop_requested(); ++round) {
            if (runBatch_() == 0) break;
            const qint64 now = countPending_();
            if (now >= pending) break;
            pending = now;
        }
        if (!stop.stop_requested()) settings_.remove(kProbeDrainPending);
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("drainProbeBacklog stopped: ") + QString::fromUtf8(error.what());
    }
    running_ = false;
}

}  // namespace vlx
