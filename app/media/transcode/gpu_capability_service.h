#pragma once

#include "app/core/process_runner.h"
#include "app/media/transcode/gpu_capability_report.h"
#include "app/media/transcode/gpu_capability_scan.h"

#include <QFuture>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

class QThreadPool;

namespace vlx {

class SettingsStore;

// Knows which video encoders this computer can really use. A hardware
// encoder FFmpeg lists counts only once a tiny test encode with it worked
// here, or a real transcode with it did (`promoteGpuCapability`). The report
// is kept in the settings store: a later start hands the stored one out at
// once and refreshes it with one background scan, which repeats the test
// encodes only when the hardware signature changed.
class GpuCapabilityService {
public:
    // Scans run on `pool`; the settings store must outlive the service.
    GpuCapabilityService(GpuScanTools tools, SettingsStore& settings, QThreadPool& pool,
                         ProcessRunner runner = ProcessRunner());
    ~GpuCapabilityService();
    GpuCapabilityService(const GpuCapabilityService&) = delete;
    GpuCapabilityService& operator=(const GpuCapabilityService&) = delete;

    // The held report at once; else the stored one at once (refreshed behind);
    // else the running scan's, or a new scan's. A forced call always scans.
    QFuture<GpuCapabilityReport> getGpuCapabilities(bool forceRescan = false);
    // The same for a worker that blocks on it: none once `stop` is requested
    // before the report is there. A fresh scan runs its encoders for seconds,
    // longer than the close waits for background work, and a worker still
    // waiting then would go on with services already gone.
    std::optional<GpuCapabilityReport> gpuCapabilitiesUnlessStopped(std::stop_token stop);

    // After a transcode with the GPU switch on succeeded with this encoder.
    // A scan running meanwhile keeps the promotion in the report it hands out;
    // a scan begun later does not.
    void promoteGpuCapability(const QString& encoder);

private:
    struct Scan;
    QFuture<GpuCapabilityReport> startScan();

    GpuScanTools tools_;
    SettingsStore& settings_;
    QThreadPool& pool_;
    ProcessRunner runner_;

    std::mutex mutex_;
    std::optional<GpuCapabilityReport> held_;
    std::shared_ptr<Scan> running_;
    std::vector<QFuture<GpuCapabilityReport>> started_;
    // Every promotion in order; a scan adds those made while it ran.
    std::vector<QString> promotions_;
};

}  // namespace vlx
