#pragma once

#include "app/core/area_hook.h"

#include "app/identify/identify_run.h"
#include "app/identify/library_identify_state.h"

#include <QFuture>
#include <QObject>
#include <QPromise>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace vlx {

class BackgroundWorkGate;
class LibraryDatabase;
class ProcessingCenter;
class SettingsStore;

inline constexpr auto kIdentifyMatcherVersionKey = "identify_matcher_version";
inline constexpr auto kIdentifyShowOnlyStatusFixedKey = "identify_show_only_status_fixed_v1";

// The work of the run that other parts of the library own. A phase that is
// not given is passed over (its name still shows while the run is there).
struct LibraryIdentifyPhases {
    // Adopts the identities the media servers know; reports with setProgress.
    std::function<void(IdentifyRun&)> serverPrePass;
    std::function<void(IdentifyRun&)> movies;
    std::function<void(IdentifyRun&)> shows;
    std::function<void(IdentifyRun&)> videoThumbnails;
    std::function<void(IdentifyRun&)> pictureThumbnails;
    // The match-confidence backfill; reports with setProgress.
    std::function<void(IdentifyRun&)> confidence;
    // The one-time move of unmatchable items to Home media, before the job.
    std::function<void()> homeVideoBackfill;
};

// The thumbnails phase's work from the photos area, which is built after the
// library and fills the hooks at start-up: video posters, then picture
// renditions. Empty: passed over.
AreaHook<void(IdentifyRun&)>& videoThumbnailPhaseHook();
AreaHook<void(IdentifyRun&)>& pictureThumbnailPhaseHook();

struct LibraryIdentifyServices {
    SettingsStore& settings;
    BackgroundWorkGate& gate;
    LibraryDatabase& database;
    // Stores the series record of a TheTVDB id again (the series cache's
    // seedSeries); used by the poster backfill.
    std::function<bool(qint64 tvdbId)> refreshSeries;
    // Where the run shows as running work ("identify"); optional.
    ProcessingCenter* center = nullptr;
};

// The notice a run ends with when hosted look-ups cannot run (online mode is
// on, but no usable service address): the look-up phases were passed over.
// The look-up banner of the same screens says why, so this does not repeat it.
QString notLookedUpNotice();

// The library-wide identification run: adopts the servers' identities, looks
// up every film and show name without one, fetches missing series posters,
// renders thumbnails and scores the matches. When hosted look-ups cannot run,
// the run does the rest and ends with `notLookedUpNotice`. One run at a time, on a thread of
// its own behind the background-work gate ("Identify and posters"). The state
// is readable from any thread and announced with stateChanged (queued for
// listeners on other threads).
class LibraryIdentify : public QObject {
    Q_OBJECT
public:
    LibraryIdentify(LibraryIdentifyServices services, LibraryIdentifyPhases phases, QObject* parent = nullptr);
    // Stops a run and waits for it to end.
    ~LibraryIdentify() override;
    LibraryIdentify(const LibraryIdentify&) = delete;
    LibraryIdentify& operator=(const LibraryIdentify&) = delete;

    // Starts a run; the future completes when it has ended. With online mode
    // off nothing runs and the phase reads "offline". While a run goes on the
    // call changes nothing, except after a stop: then the run is started once
    // the stopped one has ended, and the future waits for that run.
    QFuture<void> identifyLibrary(bool retryMisses = false);

    // Asks the run to stop; the state shows it idle at once, and the run ends
    // at its next stop check.
    void stop();

    LibraryIdentifyState state() const;
    // Whether a run (or a stopped run still winding down) is there.
    bool isRunning() const;
    bool waitForIdle(std::chrono::milliseconds limit) const;

    // The "artwork" phase: refreshes every cached series with a TheTVDB id and
    // no poster; yields how many gained one.
    int posterBackfill(IdentifyRun& run);

Q_SIGNALS:
    void stateChanged(const vlx::LibraryIdentifyState& state);

private:
    using Promises = std::vector<std::shared_ptr<QPromise<void>>>;

    void runLoop(bool retryMisses);
    void runOnce(bool retryMisses, const std::stop_token& stop);
    void prepareRun(bool& retryMisses);
    void runPhases(IdentifyRun& run);
    void showOffline();
    bool beginPhase(const QString& phase, const std::stop_token& stop);
    void updateState(const std::function<LibraryIdentifyState::Changes(const LibraryIdentifyState&)>& change);
    void publishProgress(const LibraryIdentifyState& state, bool force);

    LibraryIdentifyServices services_;
    LibraryIdentifyPhases phases_;

    mutable std::mutex stateMutex_;
    LibraryIdentifyState state_;
    std::chrono::steady_clock::time_point lastPublished_;

    mutable std::mutex runMutex_;
    mutable std::condition_variable idle_;
    bool running_ = false;
    bool closing_ = false;
    std::stop_source stop_;
    std::optional<bool> followUp_;  // a run asked for after a stop: its retryMisses
    Promises followUpPromises_;
    Promises runPromises_;
    std::thread worker_;
};

}  // namespace vlx
