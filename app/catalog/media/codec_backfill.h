#pragma once

#include "app/core/maintenance_scheduler.h"
#include "app/db/db_error.h"

#include <QFuture>
#include <QString>

#include "app/base/result.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace vlx {

class DbSession;
class LibraryDatabase;
class MediaProbe;
class ScanFileSystem;
class SettingsStore;

// A library row needs codec data while its file is on disk and it lacks a
// video codec, a track inventory or a frame rate.
inline constexpr char kNeedsCodecDataSql[] =
    "is_missing = 0 AND (video_codec IS NULL OR video_codec = '' OR tracks_json IS NULL OR frame_rate IS NULL)";

// Where a once-a-day caller of the backfill keeps its last run (epoch
// milliseconds). The backfill itself runs whenever it is called: its callers
// (the daily job, the backlog drain) give it its cadence.
inline constexpr auto kLastCodecBackfillKey = "cvn_last_codec_backfill_ms";
// The `library_episodes.id` and `library_movies.id` after which the next run
// goes on; 0 or unset starts at the beginning of the table.
inline constexpr auto kCodecBackfillEpisodesAfterKey = "codec_backfill_episodes_after_id";
inline constexpr auto kCodecBackfillFilmsAfterKey = "codec_backfill_films_after_id";

// The library episodes and films that need codec data (the probe backlog).
DbResult<qint64> countRowsNeedingCodecData(DbSession& session);
QFuture<DbResult<qint64>> countRowsNeedingCodecData(LibraryDatabase& database);

// Fills in the media facts of library rows that lack them, probing each file
// on disk and writing only the media columns, 25 rows to a transaction.
//
// A run reads at most 1200 rows of each table, episodes first, and probes at
// most 300 files in all; each table goes on from the row after the last one
// the previous run handled and starts again at its beginning once it reached
// the end, so files that cannot be probed never hold up the rest. A probe
// that fails (no ffprobe, time-out, unreadable output) writes nothing, so
// stored facts are never lost; a file probed fine that has no audio or
// subtitle stream gets an empty track inventory and stops needing data.
//
// One run at a time: a call made while a run is going waits for that run and
// gives its result. Blocking; safe from any thread.
class CodecBackfill {
public:
    static constexpr int kRowsReadPerTable = 1200;
    static constexpr int kProbesPerRun = 300;
    static constexpr int kRowsPerWrite = 25;

    struct Services {
        std::shared_ptr<LibraryDatabase> database;
        MediaProbe& probe;
        const ScanFileSystem& fileSystem;
        SettingsStore& settings;
        // Called after a run that updated rows, so the library statistics follow.
        std::function<void()> statisticsChanged;
    };

    explicit CodecBackfill(Services services);

    // The number of rows updated, or why the run ended early (rows handled
    // before that are written).
    Result<int> backfillCodecData(std::stop_token stop = {});
    // Whether a run is going (the library's busy state while it probes).
    bool isRunning() const;

private:
    struct Run;
    Result<int> runOnce(std::stop_token stop);

    Services services_;
    mutable std::mutex mutex_;
    std::condition_variable_any finished_;
    std::shared_ptr<Run> running_;
};

// The body of the "codec_backfill" maintenance job; the backfill is asked for
// when the job first runs. It reports no count; failures are thrown.
MaintenanceJob::Body codecBackfillJobBody(std::function<CodecBackfill&()> backfill);

}  // namespace vlx
