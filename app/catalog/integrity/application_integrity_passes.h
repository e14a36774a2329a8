#pragma once

#include "app/catalog/integrity/integrity_check.h"
#include "app/catalog/integrity/integrity_scan.h"
#include "app/catalog/integrity/readability_sweep.h"
#include "app/core/process_runner.h"

#include <functional>
#include <memory>
#include <mutex>

namespace vlx {

// The application's integrity scan and readability sweep: the real check
// with the located ffprobe, and the one lock that keeps the two apart.
class ApplicationIntegrityPasses {
public:
    explicit ApplicationIntegrityPasses(const IntegrityPassContext& context);
    ApplicationIntegrityPasses(const ApplicationIntegrityPasses&) = delete;
    ApplicationIntegrityPasses& operator=(const ApplicationIntegrityPasses&) = delete;

    IntegrityScan& scan() { return scan_; }
    ReadabilitySweep& sweep() { return sweep_; }

private:
    IntegrityPassServices passServices(const IntegrityPassContext& context);

    const ProcessRunner runner_;
    const IntegrityService checker_;
    IntegrityPassLock lock_;
    IntegrityScan scan_;
    ReadabilitySweep sweep_;
};

// Lets a late follow-up reach an object only while its owner keeps it: the
// owner calls `dispose` before the object goes, and a call under way
// finishes before `dispose` returns.
class DisposalGuard {
public:
    // Runs `call` and yields true unless disposed.
    bool runUnlessDisposed(const std::function<void()>& call);
    void dispose();

private:
    std::mutex mutex_;
    bool disposed_ = false;
};

}  // namespace vlx
