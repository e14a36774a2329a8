#pragma once

#include "app/media/transcode/hdr/sdr_preview.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>

namespace vlx {

class HdrSimulationService;
class ProcessingCenter;

enum class SdrPreviewStatus { running, ready, failed };

// The state of one file's preview; a new value on every change.
struct SdrPreviewJob {
    QString path;  // the original file, and the job's key
    SdrPreviewStatus status = SdrPreviewStatus::running;
    double progressSeconds = 0.0;                 // of the clip, rendered so far
    int clipSeconds = kSdrPreviewLongestClip;     // 10 until the first progress report
    std::optional<SdrPreviewClip> clip;           // once ready
    std::optional<QString> error;                 // once failed
    std::optional<QString> detail;                // FFmpeg's last error lines, once failed
    bool seen = false;                            // shown to the user or opened

    SdrPreviewJob withProgress(double seconds, int clip) const;
    SdrPreviewJob seenCopy() const;

    friend bool operator==(const SdrPreviewJob&, const SdrPreviewJob&) = default;
};

using SdrPreviewJobMap = std::map<QString, SdrPreviewJob>;
using SharedSdrPreviewJobs = std::shared_ptr<const SdrPreviewJobMap>;

// "Tone-mapping: 4 of 10 seconds", or "Starting FFmpeg…" before the first second.
QString sdrPreviewProgressText(const SdrPreviewJob& job);
// The preview's id in the Processing Center.
QString sdrPreviewJobId(const QString& path);

struct SdrPreviewJobsServices {
    const HdrSimulationService* hdr = nullptr;  // must outlive the jobs
    ProcessingCenter* processingCenter = nullptr;
    // Told "backgroundJobFinished" when a preview ends; defaults to the
    // application's notification hook.
    std::function<void(const QString& event, const QVariantMap& details)> notify;
};

// Makes SDR previews in the background, one at a time per file (files side by
// side), mirrors each in the Processing Center and keeps every file's latest
// preview state for the screens. The map is replaced whole on every change and
// entries are never removed. Lives on the UI thread; FFmpeg runs on a worker
// thread of each preview, which the destructor stops and waits for.
class SdrPreviewJobs : public QObject {
    Q_OBJECT
public:
    explicit SdrPreviewJobs(SdrPreviewJobsServices services, QObject* parent = nullptr);
    ~SdrPreviewJobs() override;

    // Starts a preview unless one of the file runs; an earlier clip of the
    // file is deleted. The future ends with the preview.
    QFuture<void> start(const QString& path);
    void markSeen(const QString& path);

    SharedSdrPreviewJobs jobs() const { return jobs_; }
    std::optional<SdrPreviewJob> jobOf(const QString& path) const;

Q_SIGNALS:
    void jobsChanged(SharedSdrPreviewJobs previous, SharedSdrPreviewJobs current);

private:
    void replace(const SdrPreviewJob& job);
    void progressed(const QString& path, double seconds, int clipSeconds);
    void ended(const QString& path, const SdrPreviewOutcome& outcome);

    SdrPreviewJobsServices services_;
    SharedSdrPreviewJobs jobs_;
    std::map<QString, std::jthread> workers_;
};

}  // namespace vlx
