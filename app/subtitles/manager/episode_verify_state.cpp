/*
 * Holds the tab's episodes, filter, results and decisions, and hands the blocking checks to a
 * background runner. `busy_` admits one check or run at a time. The worker uses its own copies and
 * shared flags, and posts each outcome back to be stored here. Version counters tell the cached
 * visible list when it is stale, and a run raises the results' version in batches so that the list
 * is not sorted again for each result.
 */
#include "app/subtitles/manager/episode_verify_state.h"

namespace vlx {
namespace {

// A run shows what it found after this many results, or sooner after this long.
constexpr int kVerifyRefreshResults = 25;
// Whichever limit is reached first counts: very quick checks refresh at every 25th result, checks
// of 100 ms each at about every third.
constexpr qint64 kVerifyRefreshMs = 250;

}  // namespace

// `calls_` takes the runner out of `services_`, so `services_` must stay declared before it in the
// class.
EpisodeVerifyState::EpisodeVerifyState(EpisodeVerifyServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), calls_(this, services_.runInBackground) {}

void EpisodeVerifyState::setEpisodes(std::vector<LibraryEpisode> episodes) {
    episodes_ = std::move(episodes);
    // Makes the cached list stale. Results and decisions are kept, even for episodes no longer in
    // the new list.
    ++episodesVersion_;
    Q_EMIT changed();
}

void EpisodeVerifyState::setFilter(const QString& text) {
    if (filter_ == text) return;
    filter_ = text;
    Q_EMIT changed();
}

const std::vector<LibraryEpisode>& EpisodeVerifyState::visibleEpisodes() const {
    // The cache's versions start at -1 and the counters at 0, so the first call fills it. A
    // returned reference shows other rows after the next refill.
    if (cache_.episodesVersion != episodesVersion_ || cache_.filter != filter_ ||
        cache_.resultsVersion != resultsVersion_) {
        cache_.rows = visibleVerifyEpisodes(episodes_, filter_, results_);
        cache_.episodesVersion = episodesVersion_;
        cache_.filter = filter_;
        cache_.resultsVersion = resultsVersion_;
    }
    return cache_.rows;
}

EpisodeVerifyCounts EpisodeVerifyState::counts() const {
    return episodeVerifyCounts(results_);
}

const EpisodeVerificationResult* EpisodeVerifyState::resultFor(qint64 episodeId) const {
    const auto found = results_.constFind(episodeId);
    // Points into the hash, so it must not be kept across a change of the results.
    return found == results_.constEnd() ? nullptr : &*found;
}

std::optional<EpisodeVerifyDecision> EpisodeVerifyState::decisionFor(qint64 episodeId) const {
    const auto found = decisions_.constFind(episodeId);
    if (found == decisions_.constEnd()) return std::nullopt;
    return *found;
}

void EpisodeVerifyState::decide(qint64 episodeId, EpisodeVerifyDecision decision) {
    // Replaces an earlier decision. The list's order does not depend on decisions, so no version
    // is raised.
    decisions_.insert(episodeId, decision);
    Q_EMIT changed();
}

void EpisodeVerifyState::undoDecision(qint64 episodeId) {
    if (decisions_.remove(episodeId) > 0) Q_EMIT changed();
}

void EpisodeVerifyState::showResults() {
    ++resultsVersion_;
    Q_EMIT changed();
}

void EpisodeVerifyState::store(qint64 episodeId, const EpisodeVerificationResult& result) {
    // Leaves `resultsVersion_` alone: counts and lookups see the result at once, but the list
    // keeps its order until the caller raises the version.
    results_.insert(episodeId, result);
}

void EpisodeVerifyState::verifyEpisode(qint64 episodeId) {
    if (busy_ || !canVerify()) return;
    busy_ = true;
    runDone_ = runTotal_ = 0;
    Q_EMIT changed();
    using Checked = Result<std::optional<EpisodeVerificationResult>>;
    calls_.run<Checked>([verify = services_.verify, episodeId](std::stop_token) { return verify(episodeId); },
                        [this, episodeId](const Checked& checked) {
                            // Cleared before the signals, so a listener can start the next check
                            // from them.
                            busy_ = false;
                            // Success without a value means the row is gone; an earlier result
                            // then stays as it was.
                            if (checked && *checked) {
                                store(episodeId, **checked);
                                ++resultsVersion_;
                            }
                            Q_EMIT changed();
                            if (!checked) Q_EMIT verifyFailed(checked.error());
                        });
}

void EpisodeVerifyState::storeFromRun(qint64 episodeId, const EpisodeVerificationResult& result) {
    store(episodeId, result);
    ++runDone_;
    ++pending_;
    // A held-back result emits no signal either, so the shown progress also moves in batches.
    if (pending_ < kVerifyRefreshResults && sinceRefresh_.elapsed() < kVerifyRefreshMs) return;
    pending_ = 0;
    sinceRefresh_.restart();
    showResults();
}

void EpisodeVerifyState::verifyVisible() {
    if (!canRunAll()) return;
    // The ids are copied up front, so a new filter or a re-sorted list during the run does not
    // change what is checked.
    std::vector<qint64> ids;
    for (const LibraryEpisode& row : visibleEpisodes()) ids.push_back(row.id);
    busy_ = true;
    runDone_ = 0;
    runTotal_ = static_cast<int>(ids.size());
    pending_ = 0;
    sinceRefresh_.start();
    // Each run gets a fresh flag, shared because the worker may still read it after this object
    // has gone.
    stopRequested_ = std::make_shared<std::atomic_bool>(false);
    Q_EMIT changed();
    const int total = runTotal_;
    services_.runInBackground([this, post = calls_.poster(), alive = calls_.aliveFlag(), stop = stopRequested_,
                               verify = services_.verify, ids = std::move(ids), total](std::stop_token token) {
        std::optional<QString> error;
        bool stopped = false;
        for (const qint64 id : ids) {
            // Nobody is left to see the results once the screen has gone.
            if (*stop || token.stop_requested() || !*alive) {
                stopped = true;
                break;
            }
            Result<std::optional<EpisodeVerificationResult>> checked = verify(id);
            if (!checked) {
                error = checked.error();
                break;
            }
            // `this` is the guard of the posts: each runs only while it lives.
            post([this, id, result = std::move(*checked)] {
                if (result) {
                    storeFromRun(id, *result);
                } else {
                    // A vanished row stores nothing but still counts as progress.
                    ++runDone_;
                }
            });
        }
        post([this, total, error, stopped] { finishRun(stopped ? runDone_ : total, error); });
    });
}

void EpisodeVerifyState::stopRun() {
    // A single check has no stop flag, so this does nothing then, nor on a second call. The worker
    // reads the flag only between episodes.
    if (!busy_ || !stopRequested_ || *stopRequested_) return;
    *stopRequested_ = true;
    Q_EMIT changed();
}

void EpisodeVerifyState::finishRun(int episodes, const std::optional<QString>& error) {
    busy_ = false;
    stopRequested_.reset();
    pending_ = 0;
    // Shows the last, partly filled batch before the notice goes out: of 60 quick results, the
    // final 10 appear here.
    showResults();
    // The mismatches are counted over everything stored, including results from before this run.
    Q_EMIT runFinished(episodeVerifyRunNotice(episodes, counts().mismatches));
    if (error) Q_EMIT verifyFailed(*error);
}

}  // namespace vlx
