#pragma once

#include "app/core/lazy.h"
#include "app/core/process_runner.h"

#include <QObject>

#include <memory>

namespace vlx {

class AudioBalanceBatchController;
class AudioBalanceSettings;
class CoreProvider;
class DbProvider;
class GpuCapabilityService;
class HdrSimulationService;
class SdrPreviewJobs;
class ServerRescanDebounce;
class TranscodeFollowUps;
class LibraryProvider;
class TranscodeAnalysisController;
class TranscodeQueueService;
class TranscodeSampleCache;
class TranscodeSampleService;

// The application's one instance of each transcode planning service: the GPU
// capability service, the sample store and sampler, and the library analysis
// controller the Shrink & Convert screen draws (made at first use, once the
// database is bound; the controller on this provider's thread).
class TranscodeProvider : public QObject {
    Q_OBJECT
public:
    TranscodeProvider(CoreProvider& core, DbProvider& db, LibraryProvider& library, QObject* parent = nullptr);
    ~TranscodeProvider() override;

    GpuCapabilityService& gpuCapabilities();
    TranscodeSampleCache& sampleCache();
    TranscodeAnalysisController& analysis();
    TranscodeAnalysisController* analysisIfMade() const { return analysis_.ifMade(); }
    HdrSimulationService& hdrSimulation();
    // Made on the UI thread.
    SdrPreviewJobs& sdrPreviews();
    // The transcode queue, on this provider's thread.
    TranscodeQueueService& transcodeQueue();
    // The audio balance measurement runs and the feature's two settings.
    AudioBalanceSettings& audioBalanceSettings();
    AudioBalanceBatchController& audioBalance();
    AudioBalanceBatchController* audioBalanceIfMade() const { return audioBalance_.ifMade(); }
    // Reads the unfinished jobs back once after start (the automatic resume
    // follows); after the start-up recovery of file operations.
    void startTranscodeQueue();
    // The Shrink & Convert tab shown last, for the whole run.
    int& shrinkConvertTabIndex() { return shrinkConvertTab_; }

Q_SIGNALS:
    // The analysis controller was made (on first use): analysisIfMade() has it.
    void analysisMade();

private:
    CoreProvider& core_;
    DbProvider& db_;
    LibraryProvider& library_;
    ProcessRunner runner_;
    int shrinkConvertTab_ = 0;
    Lazy<GpuCapabilityService> gpu_;
    Lazy<TranscodeSampleCache> samples_;
    Lazy<TranscodeSampleService> sampler_;
    Lazy<TranscodeAnalysisController> analysis_{*this, "The transcode analysis"};
    Lazy<HdrSimulationService> hdr_;
    Lazy<SdrPreviewJobs> previews_{*this, "The SDR previews"};
    std::unique_ptr<ServerRescanDebounce> rescan_;
    std::unique_ptr<TranscodeFollowUps> followUps_;
    Lazy<TranscodeQueueService> queue_{*this, "The transcode queue"};
    Lazy<AudioBalanceSettings> audioSettings_{*this, "The audio balance settings"};
    Lazy<AudioBalanceBatchController> audioBalance_{*this, "The audio balance runs"};
    bool queueStarted_ = false;
};

}  // namespace vlx
