#pragma once

#include "app/core/area_hook.h"
#include "app/core/lazy.h"
#include "app/db/tables/media_items.h"
#include "app/trash/duplicates/duplicate_delete_run.h"  // SubtitleRescueOutcome

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

class BatchRenameRun;
class CascadeRenameService;
class ComplianceState;
class CoreProvider;
class DbProvider;
class DuplicateFocus;
class DuplicatePaths;
class DuplicatesController;
class FileNameIgnoreStore;
struct DuplicateScanParts;
class FolderSuggestionNotifier;
class LibraryProvider;
class NamingComplianceService;
class OrganiseChoicesStore;
class PreservedOriginals;
class ReviewDismissalStore;
class SwitchingYardEnrichment;
class SwitchingYardIntake;
class SwitchingYardState;
class TrackRecord;

// The rename area's services: the Switching Yard and its batch rename, the
// naming and folder-name checks, the cascade of related files, the preserved
// originals, the duplicates and the Track Record.
class RenameProvider : public QObject {
    Q_OBJECT
public:
    // Calls into the areas built on the rename area, which they fill when they
    // are made and clear before they go.
    struct LaterAreaHooks {
        // The app lock: whether the text the Duplicates page's delete prompt
        // gave ("" when none was needed) allows the delete; throws when the
        // secure store cannot be read.
        AreaHook<bool(const QString& credential)> deleteCredentialAccepted;
        // The subtitle area's rescue of a duplicate's subtitle tracks: saves
        // `tracks` of `source` beside `besideFile` with FFmpeg at `ffmpeg`
        // (none: not installed). None while no rescue is filled in.
        AreaHook<std::optional<std::vector<SubtitleRescueOutcome>>(
            const std::optional<QString>& ffmpeg, const QString& source, const QString& besideFile,
            const TrackInventory& tracks, std::stop_token stop)>
            rescueSubtitles;
        // Counts a renamed file for the weekly usage snapshot (the safety
        // area, while the user allows it): "tv", "movie" or "unknown".
        AreaHook<void(const QString& kind)> countRenameForUsage;
        // The metadata writer: tags the renamed file, and writes the NFO file
        // beside it, when the rename settings ask for it.
        AreaHook<void(const QString& path, const MediaItem& item)> embedRenamedFile;
        AreaHook<void(const QString& videoPath, const MediaItem& item, const QString& showName)> writeEpisodeNfo;
        AreaHook<void(const QString& videoPath, const MediaItem& item, const QString& title,
                      const std::optional<QString>& year)>
            writeMovieNfo;
    };

    RenameProvider(CoreProvider& core, DbProvider& db, LibraryProvider& library, QObject* parent = nullptr);
    ~RenameProvider() override;

    LaterAreaHooks& laterAreas() { return laterAreas_; }

    // The Switching Yard's shared state, its items following media_items (it
    // has signals: made on the provider's thread only, once the database is
    // bound).
    SwitchingYardState& switchingYard();
    // The review list's decisions in "review_dismissals.json" (blocking: use
    // it on a worker; any thread may ask).
    ReviewDismissalStore& reviewDismissals();
    // The files Organise leaves alone, in "organize_choices.json" (UI thread only).
    OrganiseChoicesStore& organiseChoices();
    // The files the naming check no longer reports, in "filename_ignores.json",
    // one for every screen so that a change shows everywhere (blocking: use
    // it on a worker; any thread may ask).
    FileNameIgnoreStore& fileNameIgnores();
    // The Switching Yard's batch rename, one run at a time on its own thread
    // (any thread may ask, once the Yard's state is made).
    BatchRenameRun& batchRename();
    // The media servers' rescan the organise and folder-rename runs wait for
    // once files moved (`serverRescanAfterMoves`); the database must be bound.
    std::function<void()> serverRescanAfterMoves();
    // The folder-name check and its stored result (it has signals: made on the
    // provider's thread only, once the database is bound; then any thread may
    // start a check).
    FolderSuggestionNotifier& folderSuggestions();
    // The latest naming-compliance result the screens watch; it starts empty
    // (any thread may ask).
    ComplianceState& complianceState();
    // The naming-compliance check, its cache file and the shared result
    // (blocking calls: use it on a worker; any thread may ask).
    NamingComplianceService& namingCompliance();
    // How photos get their pixel size in file-based names; the decoders live
    // with the GUI module, so start-up hands the reader in before the Yard's
    // enrichment is first made. Without one, photo names carry no size.
    using PixelSizeReader = std::function<std::optional<QString>(const QString& path)>;
    void setPicturePixelSizeReader(PixelSizeReader reader);
    // The Switching Yard's look-ups of its "Pending" items, one run at a time
    // on its own threads, against the metadata client when the settings allow
    // (made on the provider's thread only). Stopped and waited for when the
    // providers go.
    SwitchingYardEnrichment& yardEnrichment();
    // The Switching Yard's intake: paths inside the allowed folders and files
    // from the library become items, then the enrichment starts (made on the
    // provider's thread only).
    SwitchingYardIntake& yardIntake();
    // Renames the files made from a renamed file (subtitles, transcodes) to
    // match it; its own worker, answers on the provider's thread (made there
    // only, once the database is bound).
    CascadeRenameService& cascadeRename();
    // Restores, deletes, keeps and purges preserved originals and registers the
    // ones found in `_originals` folders (any thread may ask, once the
    // database is bound; its actions are blocking).
    PreservedOriginals& preservedOriginals();
    // The Duplicates page's controller: the last duplicate scan, its scans at
    // the background-work gate and the delete runs, on the background threads
    // (made on the provider's thread only, once the database is bound).
    DuplicatesController& duplicatesController();
    // The library paths in a group of the controller's last scan, following
    // its state, and the request that focuses the Duplicates page (both made
    // on the provider's thread).
    DuplicatePaths& duplicatePaths();
    DuplicateFocus& duplicateFocus();
    // What a duplicate scan works with: the library, the shared last scan and
    // the recommendation of a copy to keep.
    DuplicateScanParts duplicateScanParts();
    // After a duplicate scan: the controller, when it has been made, reads the
    // last scan again, on the provider's thread. Any thread.
    void reloadDuplicatesFromCache();
    // The Track Record in memory, following its table; made on the provider's
    // thread, where it brings in an older version's file and runs the
    // automatic clearing once.
    TrackRecord& trackRecord();

    // Cancels, on a worker, the pipeline holds that waited for the user longer
    // than the retention time; its failures are only logged.
    void sweepSmartRenameQueue();
    // Registers, on a worker, the files lying in `_originals` folders until
    // one such run has succeeded; its failures are only logged.
    void registerOriginalsFoldersOnce();
    // Stores the ready-made rename profiles that are not stored yet; runs on
    // the database worker and returns at once.
    void seedReadyMadeProfiles();

    // Ends the area's running work, once the background threads have been
    // asked to stop: the Track Record stops following its table, a duplicates
    // delete run stops before its next copy, and the Yard's look-ups end after
    // the items in hand.
    void aboutToShutdown();

private:
    CoreProvider& core_;
    DbProvider& db_;
    LibraryProvider& library_;
    LaterAreaHooks laterAreas_;
    // Before the rename runs whose hooks reach them, so they end after those.
    Lazy<ComplianceState> complianceState_;
    Lazy<NamingComplianceService> namingCompliance_;
    Lazy<SwitchingYardState> yard_{*this, "The Switching Yard state"};
    PixelSizeReader pixelSizeReader_;
    Lazy<SwitchingYardEnrichment> yardEnrichment_{*this, "The Switching Yard enrichment"};
    Lazy<SwitchingYardIntake> yardIntake_{*this, "The Switching Yard intake"};
    Lazy<ReviewDismissalStore> dismissals_;
    Lazy<OrganiseChoicesStore> organiseChoices_;
    Lazy<FileNameIgnoreStore> fileNameIgnores_;
    Lazy<CascadeRenameService> cascade_{*this, "The cascade rename"};
    // After the Yard's state and the dismissals: it goes first and waits for
    // the runs still in line.
    Lazy<BatchRenameRun> batchRename_;
    Lazy<FolderSuggestionNotifier> folderSuggestions_;
    Lazy<PreservedOriginals> originals_;
    Lazy<DuplicatesController> duplicates_{*this, "The duplicates controller"};
    Lazy<DuplicatePaths> duplicatePaths_{*this, "The duplicate paths"};
    Lazy<DuplicateFocus> duplicateFocus_{*this, "The duplicates focus"};
    Lazy<TrackRecord> trackRecord_{*this, "The Track Record"};
};

}  // namespace vlx
