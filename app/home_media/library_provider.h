#pragma once

#include "app/catalog/maintenance/smart_purge.h"
#include "app/core/area_hook.h"
#include "app/core/lazy.h"
#include "app/identify/metadata/missing_episode_report.h"
#include "app/match_audit/issue_file_rename.h"
#include "app/match_audit/match_scan_rules.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vlx {

class ApplicationIntegrityPasses;
class ApplicationLibraryScanner;
class ApplicationMetadataClient;
class CodecBackfill;
class CoreProvider;
class DbProvider;
class FileEnrichment;
class LegacyHomeMoveImport;
class LibraryBackfills;
class LibraryRootService;
class LibraryRootWatcher;
class LibraryScanner;
class MediaProbe;
class MissingEpisodeService;
class MovieTmdbIdCache;
class ProbeBacklogDrain;
class PosterArtLookups;
class ProxyHealthState;
class RootOperationQueue;
class RootScanLauncher;
class ScanExclusions;
class ScanStorageHealth;
class StorageDestinationQuickAdd;
class StorageHealthController;
class UnreadableRecheckJob;
class VlxProxy;

namespace match_audit {
class MatchCheckerParts;
}

// The library area's services: scanning and its roots, the storage checks,
// the file-details and media backfills, the integrity passes and purges, and
// the hosted metadata service with the look-ups built on it.
class LibraryProvider : public QObject {
    Q_OBJECT
public:
    // Calls into the areas built on the library, which they fill when they are
    // made and clear before they go.
    struct LaterAreaHooks {
        // The dashboard: the statistics summary is out of date (returns at
        // once), and after a scan the day's record of the library's size may
        // be due (blocking).
        AreaHook<void()> refreshStatsCache;
        AreaHook<void()> takeDailyStatsSnapshot;
        // The rename area: a root came, went or changed kind, so the naming
        // check is out of date, and the duplicate scan's results are loaded
        // before a removal, lose the removed folder and are written back.
        AreaHook<void()> refreshCompliance;
        AreaHook<void()> loadDuplicateScanResults;
        AreaHook<void(const QString& folder)> forgetDuplicateScanRoot;
        AreaHook<void()> persistDuplicateScanResults;
        // The pipelines' triggers: a scan of a root ended with `found` new files.
        AreaHook<void(const QString& rootPath, int found)> afterLibraryScan;
        // The rename area: the standard file name of a matched file, which
        // the Match Checker suggests when a server and the library disagree.
        AreaHook<QString(const match_audit::SuggestedNameFacts& facts)> nameMatchedFile;
        // The rename area: gives a file the Match Checker suggested a name
        // for that name in its folder, never replacing another file, with
        // its sidecars, library row, Track Record entry and audit line
        // following (blocking: call it on a worker).
        AreaHook<match_audit::FileRenameOutcome(const QString& oldPath, const QString& newPath)> renameMatchedFile;
        // The safety area: a request of the hosted metadata service failed
        // on the network, so the vendor's service status may say why (called
        // from the request's thread, returns at once); and what that status
        // says about metadata look-ups now (on the UI thread), which their
        // banner shows first while they are degraded.
        AreaHook<void()> refreshServiceStatus;
        AreaHook<std::optional<QString>()> metadataServiceNotice;
    };

    LibraryProvider(CoreProvider& core, DbProvider& db, QObject* parent = nullptr);
    ~LibraryProvider() override;

    LaterAreaHooks& laterAreas() { return laterAreas_; }

    // The one scanner every scan of the program goes through, tied to the
    // user's scan exclusions, the queue of root operations and the post-index
    // jobs. It belongs to this provider: when the provider goes, its running
    // scans are stopped and waited for before the services they use go.
    LibraryScanner& libraryScanner();
    // The scanner's probe of media files.
    MediaProbe& scannerProbe();
    // The scanner's storage health (its checks block: use them on a worker).
    ScanStorageHealth& scanStorage();
    // The periodic storage checks and what the storage banner and notices
    // show, over the scanner's storage health. Made on the UI thread.
    StorageHealthController& storageHealthController();
    // The daily hash and file-date backfills of episode and film rows.
    LibraryBackfills& libraryBackfills();
    // The quick adds of storage tiers and remote sources that a conversion
    // can move its source file to (blocking: use it on a worker).
    StorageDestinationQuickAdd& storageDestinations();
    // Reads the file details (codec, bitrate, tracks) of library rows with
    // the scanner's probe; "Fetch missing" starts it.
    FileEnrichment& fileEnrichment();
    // Fills in the media facts that library rows still lack, with the
    // scanner's probe; the daily "codec_backfill" job runs it.
    CodecBackfill& codecBackfill();
    // Probes the codec backlog batch by batch until nothing is left; a drain a
    // quit interrupted resumes at the next start (blocking: use it on a worker).
    ProbeBacklogDrain& probeBacklogDrain();
    ScanExclusions& scanExclusions();
    // The integrity scan and the readability sweep, with the scanner's
    // storage health (blocking: use them on a worker; made once the
    // processing center exists).
    ApplicationIntegrityPasses& integrityPasses();
    // Smart Purge and the purges of the library index, with the scanner's
    // storage health (blocking: use them on a worker).
    LibraryMaintenanceServices libraryMaintenance();
    // Fills in the episode titles that rows still lack, at most once a day
    // ("cvn_last_title_backfill_ms"); failures are logged and journalled.
    // Blocking: call it on a worker.
    void backfillEpisodeTitlesOncePerDay(std::stop_token stop);
    RootOperationQueue& rootOperations();
    // The root scans nobody waits for: a new root's first scan, the rescan
    // after a change of kind, the scan for a file a pipeline filed.
    RootScanLauncher& rootScans();
    // Adding, removing and re-kinding library roots (blocking: use a worker).
    LibraryRootService& libraryRoots();
    // Watches every library root and scans one after it has been quiet for a
    // while; created only where automatic watching is switched on.
    LibraryRootWatcher& libraryRootWatcher();
    // Scans, on a worker, the roots whose first scan never completed; stopped
    // and waited for when the providers go.
    void resumeIncompleteScans();
    // The re-check of unreadable files, which keeps running when its screen
    // closes (it has signals: made on the provider's thread only).
    UnreadableRecheckJob& unreadableRecheck();

    // The one client of the hosted metadata service, with the session token
    // from the secure store and its season cache in the database; it follows
    // the online-mode setting. Blocking: use it on a worker.
    VlxProxy& metadataClient();
    // The health of that client, which the screens' look-up banner watches.
    ProxyHealthState& metadataHealth();
    // The service status changed: the screens that show the health read its
    // notice again (nothing while the client is not made). UI thread.
    void metadataServiceNoticeChanged();
    // The answers of "movie_tmdb_ids.json" in the application-data folder.
    MovieTmdbIdCache& movieTmdbIds();
    // Refreshes one series of the series cache from the hosted service;
    // blocking, on a worker.
    bool seedSeries(qint64 seriesTvdbId);
    // The Match Checker and the put-back of server match changes; its state
    // lives for the process. Blocking parts (audits, re-checks, fixes): use
    // them on a worker.
    match_audit::MatchCheckerParts& matchChecker();
    match_audit::MatchCheckerParts* matchCheckerIfMade() const { return matchChecker_.ifMade(); }
    // The Match Checker's rename of an issue's file, through the rename
    // area's hook (blocking: use it on a worker).
    match_audit::IssueFileRename issueFileRename();

    // The missing-episode check and the last report it made (the scheduled
    // job's and the view's). Blocking: use the service on a worker.
    MissingEpisodeService& missingEpisodes();
    LastMissingEpisodeReport& lastMissingEpisodeReport() { return lastMissingReport_; }
    // The poster and artwork look-ups of the screens (their own workers; any
    // thread may ask).
    std::shared_ptr<PosterArtLookups> posterArtLookups();

    // Runs a callback once after a delay, on the provider's thread.
    using DelayTimer = std::function<void(std::chrono::milliseconds delay, std::function<void()> fire)>;
    static constexpr std::chrono::milliseconds kTitleBackfillDelay{800};
    static constexpr std::chrono::milliseconds kStaleSeriesRefreshDelay{30000};
    // The work that waits a while after the first frame, on the background
    // threads: the episode-title backfill (once first-run setup is done, at
    // the background-work gate as "Episode title backfill") and the refresh
    // of cached series not refreshed for a week. `after` defaults to a Qt
    // single shot.
    void scheduleDelayedStartWork(DelayTimer after = {});

    // Asks a file-details run to stop, before the background threads are
    // waited for.
    void aboutToShutdown();

Q_SIGNALS:
    // The Match Checker was made (on first use, on whichever thread asked):
    // matchCheckerIfMade() has it. It carries nothing, so that it reaches
    // listeners on other threads.
    void matchCheckerMade();

private:
    ApplicationLibraryScanner& scannerParts();
    // The one-time import of the Home-move snapshot file, shared by the scans
    // and the root kind changes that must wait for it.
    LegacyHomeMoveImport& homeMoveImport();

    CoreProvider& core_;
    DbProvider& db_;
    LaterAreaHooks laterAreas_;
    // Before the services that use it, so it goes after them.
    Lazy<ApplicationMetadataClient> metadata_;
    Lazy<PosterArtLookups> posters_;
    Lazy<MovieTmdbIdCache> tmdbIds_;
    Lazy<MissingEpisodeService> missing_;
    Lazy<match_audit::MatchCheckerParts> matchChecker_;
    LastMissingEpisodeReport lastMissingReport_;
    Lazy<ScanExclusions> exclusions_;
    Lazy<RootOperationQueue> rootOperations_;
    Lazy<LegacyHomeMoveImport> homeMoveImport_;
    // After the parts its hooks use, before the parts that start its scans.
    Lazy<ApplicationLibraryScanner> scanner_;
    // Watches the scanner's storage health, so it ends before the scanner.
    Lazy<StorageHealthController> storageController_;
    // Uses the scanner's probe, so it ends before the scanner.
    Lazy<FileEnrichment> enrichment_;
    Lazy<CodecBackfill> codecBackfill_;
    Lazy<ProbeBacklogDrain> probeDrain_;
    Lazy<LibraryBackfills> backfills_;
    Lazy<StorageDestinationQuickAdd> storageDestinations_;
    // Uses the scanner's storage health, so it ends before the scanner.
    Lazy<ApplicationIntegrityPasses> integrity_;
    Lazy<RootScanLauncher> rootScans_;
    Lazy<LibraryRootService> roots_;
    Lazy<LibraryRootWatcher> watcher_{*this, "The root watcher"};
    Lazy<UnreadableRecheckJob> unreadableRecheck_{*this, "The unreadable files re-check"};
    LibraryPurgeActivity purgeActivity_;
};

}  // namespace vlx
