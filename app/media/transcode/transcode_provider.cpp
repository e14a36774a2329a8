/*
 * Creates the transcode services on first request and wires them to the core, database and library
 * providers. Each getter hands its Lazy member a builder, and builders call other getters for what
 * they need, so asking for one service can create several. Where a dependency is passed as a
 * callback, the getter inside it runs when the callback does, which postpones that service until
 * it is needed. The Lazy members and two plain pointers own the results, and some services hold
 * raw pointers to others, so member order matters on destruction.
 */
#include "app/media/audio/audio_balance_batch.h"
#include "app/media/audio/audio_balance_settings.h"
#include "app/media/transcode/transcode_provider.h"

#include "app/catalog/maintenance/automatic_purges.h"
#include "app/catalog/maintenance/stale_index_guard.h"
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/core/core_provider.h"
#include "app/db/db_provider.h"
#include "app/db/library_database.h"
#include "app/home_media/library_provider.h"
#include "app/media/transcode/gpu_adapter_name.h"
#include "app/media/transcode/gpu_capability_service.h"
#include "app/media/transcode/hdr/hdr_simulation_service.h"
#include "app/media/transcode/hdr/sdr_preview_jobs.h"
#include "app/media/transcode/originals/server_rescan.h"
#include "app/media/transcode/originals/transcode_follow_ups.h"
#include "app/media/transcode/queue/transcode_queue_service.h"
#include "app/media/transcode/transcode_analysis_cache.h"
#include "app/media/transcode/transcode_analysis_controller.h"
#include "app/media/transcode/transcode_sample_cache.h"
#include "app/media/transcode/transcode_sample_service.h"

#include <QDebug>
#include <QDir>

namespace vlx {

namespace {

inline const QString kSampleFileName = QStringLiteral("transcode_samples.json");

// A plain function, so its address can be given both to the GPU scan and to the sampler.
std::optional<QString> findFfmpegHere() {
    return FfmpegLocator().ffmpegPath();
}

// A failed database run is treated like an index that is not stale: both give no notice, so the
// analysis is not held up by it.
std::optional<QString> staleIndexNoticeOf(LibraryDatabase& database) {
    const auto message = database.run([](DbSession& session) { return staleIndexMessage(session, localFileSystem()); });
    return message ? *message : std::nullopt;
}

}  // namespace

// Only the process runner is made here; the services wait for their getters.
TranscodeProvider::TranscodeProvider(CoreProvider& core, DbProvider& db, LibraryProvider& library, QObject* parent)
    : QObject(parent), core_(core), db_(db), library_(library), runner_(core.clock(), core.children()) {}

// Defined here because the header only forward-declares the owned types, and their destructors
// need the complete ones. Members go in reverse order of declaration, so the queue is destroyed
// before followUps_, and that before rescan_, which it refers to.
TranscodeProvider::~TranscodeProvider() = default;

GpuCapabilityService& TranscodeProvider::gpuCapabilities() {
    return gpu_.get([this] {
        return std::make_unique<GpuCapabilityService>(GpuScanTools{&findFfmpegHere, [] { return readGpuName(); }},
                                                      core_.settings(), core_.backgroundThreads(), runner_);
    });
}

TranscodeSampleCache& TranscodeProvider::sampleCache() {
    return samples_.get([this] {
        return std::make_unique<TranscodeSampleCache>(QDir(core_.appDataFolder()).filePath(kSampleFileName));
    });
}

TranscodeAnalysisController& TranscodeProvider::analysis() {
    bool made = false;
    TranscodeAnalysisController& analysis = analysis_.get([this, &made] {
        made = true;
        TranscodeAnalysisServices services;
        services.database = db_.databaseHandle();
        services.probe = &library_.scannerProbe();
        // The GPU service is looked up when the analysis asks for capabilities, not while the
        // controller is being built. The stop token is passed on so a cancelled analysis can give
        // up waiting.
        services.capabilities = [this](std::stop_token stop) {
            return gpuCapabilities().gpuCapabilitiesUnlessStopped(stop);
        };
        services.sampleCache = &sampleCache();
        services.sampler = &sampler_.get([this] { return std::make_unique<TranscodeSampleService>(runner_, &findFfmpegHere); });
        services.gate = &core_.gate();
        services.cacheFile = QDir(core_.appDataFolder()).filePath(kTranscodeAnalysisCacheFileName);
        // Captures the database handle itself, so the callback does not depend on this provider.
        services.staleIndexNotice = [database = db_.databaseHandle()] { return staleIndexNoticeOf(*database); };
        auto controller = std::make_unique<TranscodeAnalysisController>(std::move(services));
        // The saved analysis is read before the controller is handed out, so the first caller and
        // the listeners of analysisMade() get it already loaded.
        controller->loadCachedAnalysis();
        return controller;
    });
    // Emitted after get() has returned. Inside the builder the controller is not yet stored in
    // analysis_, so a slot calling analysisIfMade() would not find it.
    if (made) Q_EMIT analysisMade();
    return analysis;
}

HdrSimulationService& TranscodeProvider::hdrSimulation() {
    return hdr_.get([this] {
        return std::make_unique<HdrSimulationService>(library_.scannerProbe(), FfmpegLocator(), runner_);
    });
}

SdrPreviewJobs& TranscodeProvider::sdrPreviews() {
    return previews_.get([this] {
        return std::make_unique<SdrPreviewJobs>(
            SdrPreviewJobsServices{&hdrSimulation(), &core_.processingCenter(), {}});
    });
}

AudioBalanceSettings& TranscodeProvider::audioBalanceSettings() {
    return audioSettings_.get([this] { return std::make_unique<AudioBalanceSettings>(core_.settings()); });
}

AudioBalanceBatchController& TranscodeProvider::audioBalance() {
    return audioBalance_.get([this] {
        AudioBalanceBatchController::Dependencies deps;
        deps.database = db_.databaseHandle();
        deps.gate = &core_.gate();
        deps.center = &core_.processingCenter();
        // Read through the settings object at each call, so a changed sensitivity is seen without
        // rebuilding the controller.
        deps.sensitivity = [this] { return audioBalanceSettings().sensitivity(); };
        // Half of a big run failing may mean files went astray: Smart Purge
        // looks, at most once an hour instead of once a day.
        deps.manyFailures = [this] {
            // libraryMaintenance() is called on the thread reporting the failures, and only its
            // result is moved into the background job.
            core_.runInBackground([services = library_.libraryMaintenance()](std::stop_token) {
                maybeAutoSmartPurge(services, true);
            });
        };
        return std::make_unique<AudioBalanceBatchController>(std::move(deps));
    });
}

TranscodeQueueService& TranscodeProvider::transcodeQueue() {
    return queue_.get([this] {
        TranscodeQueueService::Dependencies deps;
        deps.database = db_.databaseHandle().get();
        deps.threads = &core_.backgroundThreads();
        deps.capabilities = [this] { return gpuCapabilities().getGpuCapabilities().result(); };
        deps.hardwareEncoderProven = [this](const QString& encoder) { gpuCapabilities().promoteGpuCapability(encoder); };
        deps.settings = &core_.settings();
        // Captures the handle and the secrets by value because the rescan runs later, after this
        // builder has returned. Without secrets the rescan does nothing.
        auto rescanServers = [database = db_.databaseHandle(), secrets = core_.secrets()] {
            if (secrets) rescanMediaServersAfterTranscode(*database, *secrets);
        };
        // The order is fixed by references: the follow-ups take the debounce, and the queue takes
        // a raw pointer to the follow-ups. Both are stored in members so that they outlive the
        // builder.
        rescan_ = std::make_unique<ServerRescanDebounce>(std::move(rescanServers), core_.clock());
        followUps_ = std::make_unique<TranscodeFollowUps>(*db_.databaseHandle(), core_.settings(), *rescan_,
                                                          raiseTranscodeComplete());
        deps.followUps = followUps_.get();
        return std::make_unique<TranscodeQueueService>(std::move(deps));
    });
}

void TranscodeProvider::startTranscodeQueue() {
    // The flag is set before loading, so a second call, even one made while the queue announces
    // its jobs, returns at once and does not load them twice.
    if (queueStarted_) return;
    queueStarted_ = true;
    (void)transcodeQueue().loadFromDb();  // the queue announces what it restored
}

}  // namespace vlx
