#include "app/identify/metadata/request_pacer.h"

#include <QRandomGenerator>

#include <cmath>
#include <thread>

namespace vlx {

void SystemSleeper::sleepFor(std::chrono::microseconds span) {
    if (span.count() > 0) std::this_thread::sleep_for(span);
}

UnitRandom systemUnitRandom() {
    return [] { return QRandomGenerator::global()->generateDouble(); };
}

std::chrono::microseconds jitter(std::chrono::microseconds span, const UnitRandom& random) {
    if (span.count() <= 0) return span;
    const double r = random ? random() : 0.5;
    const double factor = 1.0 + 0.1 * (2.0 * r - 1.0);
    return std::chrono::microseconds(std::llround(static_cast<double>(span.count()) * factor));
}

RequestPacer::RequestPacer(const Clock& clock, Sleeper& sleeper, std::chrono::milliseconds gap)
    : clock_(clock), sleeper_(sleeper), gap_(gap) {}

void RequestPacer::admit() {
    // Each caller takes the next free start time under the lock, which keeps
    // the order of arrival, and waits for it outside the lock.
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point now;
    {
        std::lock_guard lock(mutex_);
        now = clock_.steadyNow();
        start = lastStart_ ? std::max(now, *lastStart_ + gap_) : now;
        lastStart_ = start;
    }
    if (start > now) sleeper_.sleepFor(std::chrono::duration_cast<std::chrono::microseconds>(start - now));
}

}  // namespace vlx
