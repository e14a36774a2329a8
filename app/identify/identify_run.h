#pragma once

#include "app/core/background_work_gate.h"
#include "app/identify/library_identify_state.h"
#include "app/identify/metadata/backend_error.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <stop_token>

namespace vlx {

// What one identification run hands to its phases: the stop request, the
// waits at the background-work gate between pages and items, and the
// counters and texts of the run's state. Safe from the phases' worker
// threads.
class IdentifyRun {
public:
    // Applies a change computed from the current state, atomically.
    using StateUpdate = std::function<void(const std::function<LibraryIdentifyState::Changes(const LibraryIdentifyState&)>&)>;

    // `slot` is the run slot the run's job holds; without one, the waits only
    // stand still while the gate is paused.
    IdentifyRun(BackgroundWorkGate& gate, BackgroundWorkGate::RunSlot* slot, std::stop_token stop, StateUpdate update);
    IdentifyRun(const IdentifyRun&) = delete;
    IdentifyRun& operator=(const IdentifyRun&) = delete;

    bool stopRequested() const { return stop_.stop_requested(); }
    std::stop_token stopToken() const { return stop_; }

    // Stands still while the gate is paused or held by playback, then lets a
    // waiting job have the run slot and takes it back. False when the run was
    // stopped meanwhile.
    bool waitAtGate();

    void addChecked(int count);
    void addMatched(int count);
    void setNotice(const QString& notice);
    // The phase's progress text; dropped once a stop is requested, so a
    // stopped run's state keeps what the stop showed.
    void setProgress(const QString& message);

private:
    BackgroundWorkGate& gate_;
    BackgroundWorkGate::RunSlot* slot_;
    std::stop_token stop_;
    StateUpdate update_;
    // The workers of a look-up pool share the one slot of the run.
    std::mutex slotMutex_;
};

class Clock;
class LibraryDatabase;
class VlxProxy;

// What the look-up phases use of the application.
struct LookupPhaseServices {
    LibraryDatabase& database;
    VlxProxy& proxy;
    const Clock& clock;
    std::chrono::milliseconds pagePause = std::chrono::milliseconds(50);
};

// Most names or films one page of a look-up phase reads.
inline constexpr int kLookupPageSize = 150;

// The code a look-up phase reports for a search the network failed.
QString networkFailureCode(const NetworkFailure& failure);

// The pause a look-up phase makes after each page; ends early on a stop.
void pauseAfterPage(IdentifyRun& run, std::chrono::milliseconds pause);

// The sentence a look-up phase shows when a search failed with `code`.
QString searchFailureNotice(const QString& code);

// Runs `step` for the indexes 0 .. count-1 in order, at most three at a time,
// each worker waiting at the gate before it takes the next index; ends early
// when the run is stopped. The first exception of a step stops the other
// workers taking more and is rethrown once all have ended.
void runLookupPool(std::size_t count, const std::function<void(std::size_t)>& step, IdentifyRun& run);

}  // namespace vlx
