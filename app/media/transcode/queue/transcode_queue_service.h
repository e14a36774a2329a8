#pragma once

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/media/transcode/gpu_capability_report.h"
#include "app/media/transcode/load/encoder_load_sampler.h"
#include "app/media/transcode/queue/ffmpeg_engine.h"
#include "app/media/transcode/queue/transcode_job_intake.h"
#include "app/media/transcode/queue/transcode_job_store.h"
#include "app/media/transcode/queue/transcode_queue_state.h"
#include "app/media/transcode/surgery/track_surgery_plan.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

class QThreadPool;

namespace vlx {

class LibraryDatabase;
class SettingsStore;
class TranscodeFollowUps;

// The one owner of the transcode queue's jobs. Lives on the UI thread, where
// its state changes; each run and each add's probe runs on a worker of its
// pool and reports back by queued call. Keeps the jobs in queue order, starts
// up to the running limit (never two that read or write the same file),
// publishes a snapshot after every change (`jobsChanged`), and is the only
// writer of the jobs' rows (through its store).
class TranscodeQueueService : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kAutoResumeDelay{20};

    struct Dependencies {
        LibraryDatabase* database = nullptr;
        QThreadPool* threads = nullptr;  // runs and probes
        FfmpegEngine::Options engine;
        FfmpegLocator locator;
        std::function<GpuCapabilityReport()> capabilities;  // blocking; called on a worker
        // The stored HDR format of a file (blocking; none: the library rows'); a
        // file it gives none for is measured by the queue's own probe of it.
        std::function<std::optional<QString>(const QString& path)> hdrFormatOf;
        const SettingsStore* settings = nullptr;  // required: the originals handling of a replace reads it
        TranscodeFollowUps* followUps = nullptr;  // none: a finished job has no follow-ups
        std::function<void(const QString& encoder)> hardwareEncoderProven;  // on a worker
        std::chrono::milliseconds autoResumeDelay = kAutoResumeDelay;
        // Asks the graphics card how busy its hardware encoder is (blocking;
        // none: nvidia-smi from the system folders).
        EncoderLoadQuery encoderLoad;
    };

    explicit TranscodeQueueService(Dependencies dependencies, QObject* parent = nullptr);
    // Stops every run and waits for them.
    ~TranscodeQueueService() override;

    // Reads the unfinished rows back (a job left running is queued again, its
    // work file removed), then schedules the automatic resume: when a job
    // was queued within 72 hours, processing begins after the delay.
    QFuture<void> loadFromDb();
    // Takes in rows other features inserted as "queued", then begins processing.
    QFuture<void> adoptPersisted();

    // Adds a file (see `prepareTranscodeJob` and `outputPathFor`); refused
    // while the same file, profile, mode and tag is waiting, running or being
    // added. The job is stored before the future finishes; processing begins.
    QFuture<Result<TranscodeJob, EnqueueError>> enqueue(const TranscodeEnqueueRequest& request);

    // Adds a stream-copy remux of one file that applies `plan` and replaces
    // the file (transcode_queue_surgery.cpp). There is no duplicate check:
    // the same file can be queued twice, each under its own work file name.
    // Refused when no file is there or every work file name is taken.
    QFuture<Result<TranscodeJob, EnqueueError>> enqueueTrackSurgery(const QString& inputPath, const QString& label,
                                                                    const TrackSurgeryPlan& plan,
                                                                    const OriginalHandlingChoice& originals);

    void beginProcessing();
    void pumpQueue();
    // Set by the pipeline lanes; clamped to 1..4.
    void setRunningLimit(int limit);
    int runningLimit() const { return runningLimit_; }
    bool isProcessing() const { return processingActive_; }
    bool isAutoResumePending() const { return autoResumePending_; }

    // A running job is asked to stop (its run ends it cancelled); a waiting
    // one leaves the queue, stored as cancelled. False when the job is
    // unknown or finished.
    bool cancelJob(int jobNumber);

    // Clean-up of the queue screen (transcode_queue_cleanup.cpp).
    struct PartialOutput {
        int jobNumber = 0;
        QString path;
        qint64 bytes = 0;
        TranscodeStatus status = TranscodeStatus::failed;
    };
    // Begins processing unless it is processing already.
    void startQueue();
    // Removes the given jobs that are not running: a waiting one is stored
    // as cancelled first, a finished one only leaves the list. How many went.
    int removeJobs(const QList<int>& jobNumbers);
    // The unfinished outputs failed and cancelled runs left, in queue order.
    std::vector<PartialOutput> partialOutputs() const;
    // Deletes the job's unfinished output for good (the user chose to);
    // true when nothing of it is left. A job no longer listed has nothing.
    QFuture<bool> deletePartialOutput(int jobNumber);
    // The queue no longer mentions the job's unfinished output; the file stays.
    void forgetPartialOutput(int jobNumber);
    // Removes every finished (or only every failed) job, first deleting
    // their unfinished outputs when asked to.
    QFuture<void> clearFinished(bool deletePartialFiles);
    QFuture<void> clearFailed(bool deletePartialFiles);

    std::vector<TranscodeJob> snapshot() const;
    // The files being set up as jobs now (probed and planned), in path order;
    // `jobsChanged` tells when the set changes.
    QStringList pathsBeingSetUp() const;
    std::optional<QString> transcodeStateLabel(const QString& path) const;

Q_SIGNALS:
    void jobsChanged(const std::vector<TranscodeJob>& jobs);

private:
    void notifyJobsChanged(const TranscodeJobPtr& job = nullptr);
    QFuture<void> persist(const TranscodeJobPtr& job);
    void startRun(const TranscodeJobPtr& job);
    void finishRun(const TranscodeJobPtr& job, const TranscodeJob& ended);
    // With no job running sampling stops, with one it starts afresh, and
    // its figures go to every running job.
    void followEncoderLoad();
    void appendJobs(std::vector<TranscodeJob> jobs);
    void scheduleAutoResume();
    bool anyRecentJob() const;
    std::optional<EnqueueError> duplicateOf(const TranscodeEnqueueRequest& request) const;
    // A free name beside `onDiskInput` for its output that no job of the
    // queue holds; refused when every name is taken. Chosen on this thread,
    // so two jobs added at once never share one.
    Result<QString, EnqueueError> freeOutputFor(const QString& onDiskInput, const TranscodeProfile& profile,
                                                TranscodeOutputMode mode,
                                                const std::optional<QString>& versionTag) const;
    TranscodeJobPtr jobNumbered(int jobNumber) const;
    // A waiting job leaves: stored as cancelled, its in-progress output from
    // an interrupted run moved to the trash.
    void markJobCancelled(const TranscodeJobPtr& job);
    QFuture<void> clearWhere(bool deletePartialFiles, const std::function<bool(const TranscodeJob&)>& which);

    Dependencies deps_;
    TranscodeJobStore store_;
    FfmpegEngine engine_;
    EncoderLoadSampler encoderLoad_;
    std::vector<TranscodeJobPtr> jobs_;
    std::vector<TranscodeJobPtr> running_;
    QHash<const TranscodeJob*, std::shared_ptr<std::stop_source>> cancelTokens_;
    QHash<const TranscodeJob*, QFuture<TranscodeJob>> runs_;
    QList<QFuture<void>> workerTasks_;  // loads, adoptions and file clean-ups handed to a worker
    QSet<const TranscodeJob*> inserting_;  // first write under way: later writes wait for its id
    QSet<const TranscodeJob*> dirty_;      // changed while its first write was under way
    bool processingActive_ = false;
    bool autoResumePending_ = false;
    int runningLimit_ = 1;
    QSet<QString> startingKeys_;
    QHash<QString, QString> pendingAddKeys_;
};

}  // namespace vlx

Q_DECLARE_METATYPE(std::vector<vlx::TranscodeJob>)
