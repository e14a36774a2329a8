#pragma once

#include "app/base/result.h"
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/subtitles/sync/audio_sync_result.h"

#include <QString>

#include <optional>

namespace vlx {

// The kept verdicts of sync runs, one per (video, subtitle) pair. Each verdict
// is its own small file, named by its key, in a folder of the application
// data: a batch of thousands of runs writes each verdict once and never
// rewrites a growing shared document, and a verdict is removed by removing its
// file. A verdict is trusted only while the video keeps the size and
// modification time it had when the verdict was written. Only the verdict is
// kept, not the lists and the log. Every call touches the disk: call it off
// the UI thread.
class SyncResultStore {
public:
    explicit SyncResultStore(QString folder);

    // "subtitle_audio_sync_cache_v1__" and the SHA-1 of "<video>:<subtitle>".
    static QString syncResultCacheKey(const QString& videoPath, const QString& subtitlePath);

    // Replaces the pair's verdict; written atomically.
    Result<void> saveSyncResult(const AudioSyncResult& result) const;
    // None when there is no valid verdict; an error when the stored verdict
    // holds a field of the wrong kind.
    Result<std::optional<AudioSyncResult>> loadCachedSyncResult(const QString& subtitlePath,
                                                                const QString& videoPath) const;
    // After an offset was applied the verdict no longer describes the file.
    Result<void> forgetSyncResult(const QString& videoPath, const QString& subtitlePath) const;
    // Removes the verdicts whose video is gone; returns how many.
    int pruneSyncResultsOfMissingVideos() const;

    const QString& folder() const { return folder_; }

private:
    QString entryPath(const QString& videoPath, const QString& subtitlePath) const;

    QString folder_;
};

// The store's folder inside the application-data folder.
QString syncResultFolderIn(const QString& appDataFolder);

// The pair's kept verdict unless `force`, else a fresh run that is then kept
// (all outcomes but a missing FFmpeg or subtitle, which say nothing about the
// pair). Blocks: call it off the UI thread.
Result<AudioSyncResult> syncWithCache(const SyncResultStore& store, bool force, const QString& subtitlePath,
                                      const QString& videoPath, const FfmpegLocator& tools = FfmpegLocator());

}  // namespace vlx
