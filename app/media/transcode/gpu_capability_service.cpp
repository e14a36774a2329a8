/*
 * Answers from the first source that has a report: the one held in memory, the stored one, then a
 * scan on the thread pool. One mutex guards the held report, the running scan, the started futures
 * and the promotions, while the slow work, scanning and saving a result, runs outside it. A
 * finished scan merges the promotions made meanwhile, replaces the held report, saves it and only
 * then completes its future. The destructor relies on that order: once the futures are finished,
 * no scan touches the members.
 */
#include "app/media/transcode/gpu_capability_service.h"

#include "app/media/transcode/gpu_capability_storage.h"

#include <QDebug>
#include <QPromise>
#include <QThreadPool>

#include <chrono>
#include <thread>

namespace vlx {

struct GpuCapabilityService::Scan {
    QFuture<GpuCapabilityReport> future;
    std::size_t promotionsBefore = 0;  // promotions made before the scan began
};

namespace {

// Counts `encoder` as verified and raises the codec flags it proves.
void addPromotion(GpuCapabilityReport& report, const QString& encoder) {
    report.verified.insert(encoder);
    // An encoder missing from the report's list still joins `verified`, but raises no codec flag
    // of its own. Flags are only ever raised here, never cleared.
    for (const HardwareEncoder& listed : report.encoders) {
        if (!report.isVerified(listed.name)) continue;
        if (listed.codec == QLatin1String("av1")) report.av1Enc = true;
        if (listed.codec == QLatin1String("hevc")) report.hevcEnc = true;
    }
}

}  // namespace

GpuCapabilityService::GpuCapabilityService(GpuScanTools tools, SettingsStore& settings, QThreadPool& pool,
                                           ProcessRunner runner)
    : tools_(std::move(tools)), settings_(settings), pool_(pool), runner_(runner) {}

GpuCapabilityService::~GpuCapabilityService() {
    // A scan still running uses this service's members.
    std::vector<QFuture<GpuCapabilityReport>> started;
    {
        // Only the copy is made under the lock. A scan takes `mutex_` before it finishes, so
        // waiting with it held would deadlock.
        std::lock_guard lock(mutex_);
        started = started_;
    }
    for (QFuture<GpuCapabilityReport>& scan : started) scan.waitForFinished();
}

// The caller must hold `mutex_`, since `running_`, `started_` and `promotions_` are used here
// without locking.
QFuture<GpuCapabilityReport> GpuCapabilityService::startScan() {
    auto scan = std::make_shared<Scan>();
    auto promise = std::make_shared<QPromise<GpuCapabilityReport>>();
    promise->start();
    scan->future = promise->future();
    // With 2 promotions now and 3 when the scan ends, the loop below starts at index 2 and adds
    // just the third.
    scan->promotionsBefore = promotions_.size();
    running_ = scan;
    // Keeps the list from growing with each scan; unfinished futures must stay for the destructor
    // to wait on.
    std::erase_if(started_, [](const QFuture<GpuCapabilityReport>& done) { return done.isFinished(); });
    started_.push_back(scan->future);
    pool_.start([this, scan, promise] {
        GpuCapabilityReport report = scanGpuCapabilities(tools_, runner_, settings_);
        {
            std::lock_guard lock(mutex_);
            // A live run that succeeded while the scan ran is newer than the scan.
            for (std::size_t i = scan->promotionsBefore; i < promotions_.size(); ++i) {
                addPromotion(report, promotions_[i]);
            }
            // Two forced scans may end in either order; the last to end stays held.
            held_ = report;
            // A forced scan may have replaced `running_` in the meantime, and its entry must
            // survive the end of this older one.
            if (running_ == scan) running_.reset();
        }
        saveGpuCapabilityReport(settings_, report);
        promise->addResult(report);
        promise->finish();
    });
    return scan->future;
}

QFuture<GpuCapabilityReport> GpuCapabilityService::getGpuCapabilities(bool forceRescan) {
    std::lock_guard lock(mutex_);
    if (!forceRescan) {
        if (held_) return QtFuture::makeReadyFuture(*held_);
        if (auto stored = loadGpuCapabilityReport(settings_)) {
            held_ = stored;
            if (!running_) (void)startScan();  // refreshes the held report behind the caller
            return QtFuture::makeReadyFuture(*stored);
        }
        if (running_) return running_->future;
    }
    // A forced call gets here even while another scan runs, so two scans can overlap.
    return startScan();
}

std::optional<GpuCapabilityReport> GpuCapabilityService::gpuCapabilitiesUnlessStopped(std::stop_token stop) {
    QFuture<GpuCapabilityReport> report = getGpuCapabilities();
    constexpr auto kLookAgain = std::chrono::milliseconds(20);
    // A finished report wins over a stop request, because the future is tested first. Otherwise a
    // stop is noticed after about 20 ms at most.
    while (!report.isFinished()) {
        if (stop.stop_requested()) return std::nullopt;
        std::this_thread::sleep_for(kLookAgain);
    }
    return report.result();
}

void GpuCapabilityService::promoteGpuCapability(const QString& encoder) {
    GpuCapabilityReport promoted;
    {
        std::lock_guard lock(mutex_);
        // Without a held report there is nothing to promote into, and a repeated success with the
        // same encoder costs no further write.
        if (!held_ || held_->isVerified(encoder)) return;
        promoted = *held_;
        addPromotion(promoted, encoder);
        promotions_.push_back(encoder);
        held_ = promoted;
    }
    saveGpuCapabilityReport(settings_, promoted);
    qInfo().noquote() << QStringLiteral("GpuCapabilityService: promoted %1 via successful live run").arg(encoder);
}

}  // namespace vlx
