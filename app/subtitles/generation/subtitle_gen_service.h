#pragma once

#include "app/base/result.h"
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/subtitles/generation/generation_engine.h"
#include "app/subtitles/generation/subtitle_gen_job_store.h"
#include "app/subtitles/generation/subtitle_gen_settings.h"

#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace vlx {

class Clock;
class LibraryDatabase;

enum class SubtitleGenEventKind {
    phase,             // text: the long step that begins
    modelDownloading,  // the model's file is being downloaded first; no job yet
    planned,           // number: super chunks in the plan
    chunkStarted,      // number: the super chunk's index
    chunkCompleted,    // number: the super chunk's index, its transcript stored
    chunkFailed,       // text: why; the road goes on with the next one
    completed,         // text: the SRT text; last event
    failed,            // text: why the model could not be used; last event
    cancelled,         // last event
};

// One step of a generation as the road reports it; every event names its job.
struct SubtitleGenEvent {
    SubtitleGenEventKind kind = SubtitleGenEventKind::phase;
    qint64 jobId = 0;
    QString text;
    int number = 0;
    friend bool operator==(const SubtitleGenEvent&, const SubtitleGenEvent&) = default;
};

// What one run of the road is for.
struct SubtitleGenRun {
    QString videoPath;
    qint64 mediaItemId = 0;
    QString modelPath;
    ModelProfile profile;
    SubtitleGenSettings settings;
    std::optional<qint64> resumeJobId;
};

// Answers false when it no longer listens: the road then stops.
using SubtitleGenListener = std::function<bool(const SubtitleGenEvent&)>;

// The speech model for a request: the asked profile, else the first
// "recommended" one, else the first; none when the catalogue has none.
std::optional<ModelProfile> pickAsrProfile(const std::vector<ModelProfile>& asrProfiles,
                                           const std::optional<QString>& requestedId);

// The generation road of the whole application: one video from its path to
// the text of a SubRip subtitle, with the job's rows kept up to date at
// every step so that a cancel, a crash or a restart resumes it without
// transcribing finished chunks again. The road runs on the caller's worker
// thread and blocks; recognition runs on the speech engine's thread. It
// never saves the subtitle: the job stays "running" until the caller has
// saved the text and calls `markCompleted`. A job is run by one road at a
// time, whoever started it.
class SubtitleGenService {
public:
    SubtitleGenService(LibraryDatabase& database, const Clock& clock, FfmpegLocator locator,
                       std::shared_ptr<GenerationEngine> engine);

    // Fails with the reason the stream ended early: the audio length could
    // not be read, the store could not be written, or `shutdown` asked the
    // road to stop (the job then stays as it was, to be resumed).
    // `cancelRequested`, asked at every step and before every sub chunk,
    // cancels the job as `requestCancel` does.
    Result<void> generate(const SubtitleGenRun& run, const SubtitleGenListener& listener, std::stop_token shutdown = {},
                          std::function<bool()> cancelRequested = {});

    // The job stops at the road's next check; silence detection and span
    // decoding stop at once.
    void requestCancel(qint64 jobId);
    bool isCancelled(qint64 jobId) const;
    // The jobs a road is running now.
    QSet<qint64> runningJobIds() const;
    bool isRunning(qint64 jobId) const;

    DbResult<void> markCompleted(qint64 jobId) const;
    const SubtitleGenJobStore& store() const { return store_; }
    LibraryDatabase& database() const { return database_; }

private:
    class Road;

    LibraryDatabase& database_;
    SubtitleGenJobStore store_;
    FfmpegLocator locator_;
    std::shared_ptr<GenerationEngine> engine_;
    mutable std::mutex mutex_;
    QSet<qint64> cancelled_;
    // The jobs a road runs, with the stop of that road.
    std::map<qint64, std::stop_source> running_;
};

}  // namespace vlx
