/*
 * Wires the scan and the sweep to one checker, one process runner and one lock, all owned by the
 * same object. The disposal guard is separate and serializes its calls with disposal through a
 * mutex.
 */
#include "app/catalog/integrity/application_integrity_passes.h"

namespace vlx {

ApplicationIntegrityPasses::ApplicationIntegrityPasses(const IntegrityPassContext& context)
    : scan_(passServices(context)), sweep_(passServices(context)) {}

IntegrityPassServices ApplicationIntegrityPasses::passServices(const IntegrityPassContext& context) {
    // The lambda keeps `this`, so the object must stay at its address while a pass can run.
    IntegrityChecker check = [this](const QString& path, const std::optional<QString>& expectedHash,
                                    std::stop_token stop) {
        return checker_.checkNow(runner_, path, expectedHash, std::move(stop));
    };
    return {context, lock_, std::move(check)};
}

bool DisposalGuard::runUnlessDisposed(const std::function<void()>& call) {
    std::lock_guard lock(mutex_);
    if (disposed_) return false;
    // Runs with the mutex held, so `call` must not use this guard again.
    call();
    return true;
}

void DisposalGuard::dispose() {
    std::lock_guard lock(mutex_);
    disposed_ = true;
}

}  // namespace vlx
