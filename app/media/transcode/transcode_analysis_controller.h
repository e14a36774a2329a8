#pragma once

#include "app/media/transcode/transcode_analysis_summary.h"
#include "app/media/transcode/transcode_estimate.h"
#include "app/media/transcode/transcode_profile.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace vlx {

class BackgroundWorkGate;
class LibraryDatabase;
class MediaProbe;
class TranscodeSampleCache;
class TranscodeSampleService;
struct GpuCapabilityReport;

// What the Shrink & Convert screen draws; replaced whole on every change.
struct TranscodeAnalysisState {
    std::vector<TranscodeEstimate> candidates;  // by priority once a walk completes
    std::optional<TranscodeAnalysisSummary> summary;
    std::optional<QDateTime> lastScanAt;
    bool isScanning = false;
    int scannedCount = 0;
    std::optional<QString> error;
    std::optional<QString> targetCodec;  // none: the best per file
    bool isSampling = false;
    int samplesDone = 0;
    int samplesTotal = 0;
    std::optional<QString> notice;  // why the last walk did not start
};

// The services a controller works with. The blocking ones are called on its
// worker threads only.
struct TranscodeAnalysisServices {
    std::shared_ptr<LibraryDatabase> database;
    MediaProbe* probe = nullptr;
    // The GPU report; none when `stop` came first.
    std::function<std::optional<GpuCapabilityReport>(std::stop_token stop)> capabilities;
    TranscodeSampleCache* sampleCache = nullptr;
    const TranscodeSampleService* sampler = nullptr;
    BackgroundWorkGate* gate = nullptr;
    QString cacheFile;
    // Whether the transcode queue is converting; the sampling pass waits for it.
    std::function<bool()> queueBusy;
    // A sentence when the indexed library folders cannot be reached.
    std::function<std::optional<QString>()> staleIndexNotice;
    std::chrono::milliseconds queueRetry{std::chrono::seconds(10)};
    std::chrono::milliseconds publishEvery{400};
};

inline constexpr qint64 kSmallestSampledFile = 500LL * 1024 * 1024;
inline constexpr int kAutomaticSamples = 5;
inline constexpr int kAutomaticGpuSamples = 30;

// Whether the "Measure savings" pass would measure the estimate at all.
bool qualifiesForSampling(const TranscodeEstimate& estimate);

// Holds the library analysis: one walk at a time (a later request waits, the
// latest wins), then a sampling pass over the largest files; the result is
// kept in the analysis cache file. Lives on the UI thread; the walk and the
// pass run on worker threads and publish through stateChanged.
class TranscodeAnalysisController : public QObject {
    Q_OBJECT

public:
    explicit TranscodeAnalysisController(TranscodeAnalysisServices services, QObject* parent = nullptr);
    // Stops the walk and the pass at their next step and waits for them.
    ~TranscodeAnalysisController() override;

    const TranscodeAnalysisState& state() const { return state_; }
    bool isWalking() const { return busy_; }

    // Shows the cached result of an earlier run, unless a walk started first.
    void loadCachedAnalysis();
    void scan(bool force = false, const std::optional<QString>& targetCodec = std::nullopt);
    // `all`: every qualifying file; otherwise only the largest few.
    void runSamplingPass(bool all);
    // For the post-index job, on a worker: a forced walk with the automatic
    // codec, returning once no walk runs or waits any more (or on `stop`).
    void scanAndWaitFromWorker(std::stop_token stop);

    // Pictures a conversion replaced (each `before` now `after`): their rows
    // take the estimate of the new file, or go when it has none, in the list
    // and in the analysis cache file. Estimated on a worker thread, in the
    // order asked (a renewal under way takes the later pictures after its
    // own); nothing while a walk is under way, which estimates every file
    // afresh.
    struct ReplacedPicture {
        QString before;
        QString after;
    };
    void refreshReplacedPictures(std::vector<ReplacedPicture> replaced);

Q_SIGNALS:
    void stateChanged();

private:
    struct PendingScan {
        bool force = false;
        std::optional<QString> targetCodec;
    };
    struct PickedFile {
        TranscodeEstimate estimate;
        TranscodeProfile profile;
    };

    void publish(const std::function<void(TranscodeAnalysisState&)>& change);
    void post(std::function<void(TranscodeAnalysisState&)> change);
    void postTask(std::function<void()> task);
    void walk(std::stop_token stop, bool refreshInPlace, std::optional<QString> targetCodec);
    void walkEnded(bool completed);
    void sample(std::stop_token stop, bool all, const std::vector<TranscodeEstimate>& candidates,
                const std::optional<QString>& targetCodec, const std::optional<QDateTime>& lastScanAt);
    void measureSelectedFiles(std::stop_token stop, const std::vector<PickedFile>& picked,
                              std::vector<TranscodeEstimate> candidates, const GpuCapabilityReport& report,
                              const std::optional<QString>& targetCodec, const std::optional<QDateTime>& lastScanAt);
    std::vector<PickedFile> pickSampledFiles(const std::vector<TranscodeEstimate>& candidates,
                                             const GpuCapabilityReport& report, bool all) const;
    bool waitForQueue(std::stop_token stop) const;
    void samplingEnded(int generation);
    void noteIdle();
    void renewPictureRows(const std::vector<ReplacedPicture>& replaced, std::stop_token stop);

    TranscodeAnalysisServices services_;
    TranscodeAnalysisState state_;
    bool busy_ = false;
    bool samplingPrepared_ = false;
    std::atomic<int> generation_{0};
    std::optional<PendingScan> pending_;
    std::mutex idleMutex_;
    std::condition_variable_any idleChanged_;
    bool idle_ = true;  // under idleMutex_: no walk runs or waits
    std::jthread loader_;
    std::jthread walker_;
    std::jthread sampler_;
    std::mutex renewalMutex_;
    std::vector<ReplacedPicture> renewalQueue_;  // under renewalMutex_: asked, not yet taken
    bool renewing_ = false;                      // under renewalMutex_: the refresher takes the queue
    std::jthread refresher_;
};

}  // namespace vlx
