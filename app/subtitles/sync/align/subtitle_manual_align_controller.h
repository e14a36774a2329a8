#pragma once

#include "app/core/guarded_continuation.h"
#include "app/base/result.h"
#include "app/db/tables/subtitle_gen_jobs_chunks.h"
#include "app/subtitles/files/subtitle_cues.h"
#include "app/subtitles/sync/align/manual_align_rules.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

// Writes the whole subtitle shifted by an offset; an error is the failure.
using ManualAlignWrite = std::function<QFuture<Result<SubtitleManualAlignApplyOutcome>>(double offset)>;
// Writes only the cues starting in [from, to) shifted by the offset.
using ManualAlignWindowWrite =
    std::function<QFuture<Result<SubtitleManualAlignApplyOutcome>>(double offset, double from, double to)>;

struct ManualAlignSetup {
    QString subtitlePath;
    QString videoPath;
    ManualAlignWrite applyOffset;
    // The recognised segments of a generated subtitle; empty for any other.
    std::vector<GeneratedSegment> segments;
    double startingOffset = 0;
    // Reads the subtitle and measures the onsets off the UI thread.
    BackgroundRunner runner;
};

// The model behind the manual alignment dialog: the offset being tried
// (positive shows the cues later), the subtitle's cues, the video's speech
// onsets, the generated segments with their confidence threshold, and what
// was written to the file while the dialog was open. Says `changed` after
// every change of what it holds; once disposed it ignores its setters and
// says nothing. Never touches the player or the file itself: writes go
// through the setup's callback.
class SubtitleManualAlignController : public QObject {
    Q_OBJECT
public:
    explicit SubtitleManualAlignController(ManualAlignSetup setup, QObject* parent = nullptr);

    const QString& subtitlePath() const { return setup_.subtitlePath; }
    const QString& videoPath() const { return setup_.videoPath; }
    double offsetSeconds() const { return offset_; }
    const std::vector<SubtitleCue>& cues() const { return cues_; }
    const std::vector<double>& cueStarts() const { return cueStarts_; }
    const std::vector<double>& speechOnsets() const { return speechOnsets_; }
    bool computingOnsets() const { return computingOnsets_; }
    const std::vector<GeneratedSegment>& segments() const { return setup_.segments; }
    double confidenceThreshold() const { return threshold_; }
    bool lowConfidenceOnly() const { return lowConfidenceOnly_; }
    const std::vector<double>& appliedOffsets() const { return applied_; }
    bool hasApplied() const { return !applied_.empty(); }
    // Every write of the dialog: whole-file offsets and segment corrections.
    int fileWrites() const { return static_cast<int>(applied_.size()) + segmentWrites_; }
    const std::optional<QString>& lastError() const { return lastError_; }
    bool isDisposed() const { return disposed_; }

    void setOffset(double seconds);
    void setConfidenceThreshold(double value);
    void toggleLowConfidenceOnly();

    bool isAboveApplyThreshold() const { return vlx::isAboveApplyThreshold(offset_); }
    bool hasConfidence() const;
    std::optional<double> averageConfidence() const;
    std::vector<GeneratedSegment> visibleSegments() const;
    std::optional<SubtitleCue> cueAt(double position) const;

    // Cues first, then the onsets from the cache beside the video or measured
    // with this FFmpeg; none: cues only.
    void loadTimelineData(const std::optional<QString>& ffmpegPath);
    // Writes the offset through the callback: below 0.5 s either way nothing
    // is asked; once applied the offset is kept in appliedOffsets, the offset
    // goes back to 0 and the cues are read again from the rewritten file.
    // `done` hears the outcome (on this object's thread, while it exists).
    void apply(std::function<void(SubtitleManualAlignApplyOutcome)> done);
    // A segment correction rewrote the file (the dialog made it).
    void recordSegmentCorrection() { ++segmentWrites_; }
    void dispose() { disposed_ = true; }

Q_SIGNALS:
    void changed();

private:
    struct ReadCues {
        std::vector<SubtitleCue> cues;
        std::optional<QString> error;
    };
    static ReadCues readCues(const QString& subtitlePath);
    void takeCues(const ReadCues& read, const char* failureLine);
    void loadOnsets(const QString& ffmpegPath);
    void notify();

    ManualAlignSetup setup_;
    double offset_ = 0;
    std::vector<SubtitleCue> cues_;
    std::vector<double> cueStarts_;
    std::vector<double> speechOnsets_;
    bool computingOnsets_ = false;
    double threshold_;
    bool lowConfidenceOnly_ = false;
    std::vector<double> applied_;
    int segmentWrites_ = 0;
    std::optional<QString> lastError_;
    bool disposed_ = false;
    BackgroundCalls calls_;
};

}  // namespace vlx
