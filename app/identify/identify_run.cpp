/*
 * Carries stop requests, gate waits and state changes between an identification run and its
 * phases, and spreads look-ups over a few threads. The counter and text setters pass a function to
 * the update callback, which works on the current state. runLookupPool calls waitAtGate before
 * each index, so a pause or a stop takes effect between items and not inside a step.
 */
#include "app/identify/identify_run.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <thread>
#include <vector>

namespace vlx {

namespace {
constexpr std::size_t kLookupsAtOnce = 3;
}

IdentifyRun::IdentifyRun(BackgroundWorkGate& gate, BackgroundWorkGate::RunSlot* slot, std::stop_token stop,
                         StateUpdate update)
    : gate_(gate), slot_(slot), stop_(std::move(stop)), update_(std::move(update)) {}

bool IdentifyRun::waitAtGate() {
    if (!gate_.waitIfPaused(stop_)) return false;
    if (slot_) {
        // Pool workers share one slot, so they yield it one at a time.
        std::lock_guard lock(slotMutex_);
        gate_.yieldRunSlot(*slot_, stop_);
    }
    // Yielding can take a while, so a stop that came meanwhile is checked for here.
    return !stopRequested();
}

void IdentifyRun::addChecked(int count) {
    update_([count](const LibraryIdentifyState& state) {
        return LibraryIdentifyState::Changes{.checked = state.checked + count};
    });
}

void IdentifyRun::addMatched(int count) {
    update_([count](const LibraryIdentifyState& state) {
        return LibraryIdentifyState::Changes{.matched = state.matched + count};
    });
}

void IdentifyRun::setNotice(const QString& notice) {
    update_([&notice](const LibraryIdentifyState&) {
        return LibraryIdentifyState::Changes{.notice = std::optional<QString>(notice)};
    });
}

void IdentifyRun::setProgress(const QString& message) {
    if (stopRequested()) return;
    update_([&message](const LibraryIdentifyState&) { return LibraryIdentifyState::Changes{.message = message}; });
}

QString networkFailureCode(const NetworkFailure& failure) {
    // A transport error wins over a status; without one, status 503 gives "http_503".
    if (failure.transportError != HttpErrorKind::none) return httpErrorKindName(failure.transportError);
    if (failure.status) return QStringLiteral("http_%1").arg(*failure.status);
    return QStringLiteral("network");
}

void pauseAfterPage(IdentifyRun& run, std::chrono::milliseconds pause) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    // Nothing notifies this local condition and the predicate stays false, so only the time limit
    // or a stop ends the wait.
    wake.wait_for(lock, run.stopToken(), pause, [] { return false; });
}

QString searchFailureNotice(const QString& code) {
    if (code == QLatin1String("offline")) return QStringLiteral("Matching needs online mode (Settings → General).");
    if (code == QLatin1String("rate_limited"))
        return QStringLiteral("The metadata service is busy; matching will retry later.");
    return QStringLiteral("The metadata service could not be reached (%1); matching will retry later.").arg(code);
}

void runLookupPool(std::size_t count, const std::function<void(std::size_t)>& step, IdentifyRun& run) {
    if (count == 0) return;
    std::atomic<std::size_t> next{0};
    std::atomic_bool failed{false};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto work = [&] {
        while (!failed && !run.stopRequested()) {
            if (!run.waitAtGate()) return;
            // The counter may pass count: with 5 items and three workers, each worker's last draw
            // is 5, 6 or 7 and ends it.
            const std::size_t index = next++;
            if (index >= count) return;
            try {
                step(index);
            } catch (...) {
                std::lock_guard lock(failureMutex);
                if (!failure) failure = std::current_exception();
                failed = true;
                return;
            }
        }
    };
    std::vector<std::jthread> workers;
    const std::size_t workerCount = std::min(count, kLookupsAtOnce);
    for (std::size_t i = 0; i < workerCount; ++i) workers.emplace_back(work);
    // Destroying the jthreads joins them, so failure can be read below without its mutex.
    workers.clear();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace vlx
