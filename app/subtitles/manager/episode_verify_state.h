#pragma once

#include "app/core/guarded_continuation.h"
#include "app/base/result.h"
#include "app/subtitles/manager/episode_verify_rules.h"

#include <QElapsedTimer>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace vlx {

// Checks one library episode by id: its result, nothing when the row is
// gone, an error when the check itself failed. Blocking: worker thread.
using EpisodeVerifyCall = std::function<Result<std::optional<EpisodeVerificationResult>>(qint64 episodeId)>;

struct EpisodeVerifyServices {
    BackgroundRunner runInBackground;
    EpisodeVerifyCall verify;  // without one nothing can be verified
};

// What the "Episode verify" tab holds while its screen is open: the latest
// result and the user's decision of each episode, the filter, and the one
// verification (a single episode or a run over the shown list) going on at a
// time, on a worker, one episode after another, with its progress and a stop.
// Nothing is written anywhere; everything goes with the screen.
class EpisodeVerifyState : public QObject {
    Q_OBJECT
public:
    explicit EpisodeVerifyState(EpisodeVerifyServices services, QObject* parent = nullptr);

    // The library's episodes as the table now reads.
    void setEpisodes(std::vector<LibraryEpisode> episodes);
    const std::vector<LibraryEpisode>& episodes() const { return episodes_; }

    const QString& filter() const { return filter_; }
    void setFilter(const QString& text);
    // The filtered, sorted list; worked out again only when the episodes, the
    // filter or the shown results changed.
    const std::vector<LibraryEpisode>& visibleEpisodes() const;
    EpisodeVerifyCounts counts() const;

    const EpisodeVerificationResult* resultFor(qint64 episodeId) const;
    std::optional<EpisodeVerifyDecision> decisionFor(qint64 episodeId) const;
    void decide(qint64 episodeId, EpisodeVerifyDecision decision);
    void undoDecision(qint64 episodeId);

    bool canVerify() const { return static_cast<bool>(services_.verify); }
    bool busy() const { return busy_; }
    bool canRunAll() const { return canVerify() && !busy_ && !visibleEpisodes().empty(); }
    // The run's progress: episodes checked and in its list (0 of 0 for a
    // single episode).
    int runDone() const { return runDone_; }
    int runTotal() const { return runTotal_; }
    bool stopping() const { return stopRequested_ && *stopRequested_; }

    // "Verify" / "Run deep check": this episode; ignored while busy.
    void verifyEpisode(qint64 episodeId);
    // "Verify all" / "Deep check all": the shown list as it is now, in order.
    void verifyVisible();
    // Ends the run after the episode being checked; the results so far stay
    // and its notice counts the episodes checked.
    void stopRun();

Q_SIGNALS:
    void changed();
    void runFinished(const vlx::EpisodeVerifyRunNotice& notice);
    // An unexpected failure of the verifier, for the error handler.
    void verifyFailed(const QString& error);

private:
    void store(qint64 episodeId, const EpisodeVerificationResult& result);
    void storeFromRun(qint64 episodeId, const EpisodeVerificationResult& result);
    void finishRun(int episodes, const std::optional<QString>& error);
    void showResults();

    EpisodeVerifyServices services_;
    std::vector<LibraryEpisode> episodes_;
    int episodesVersion_ = 0;
    QString filter_;
    EpisodeVerifyResults results_;
    QHash<qint64, EpisodeVerifyDecision> decisions_;
    int resultsVersion_ = 0;
    bool busy_ = false;
    int runDone_ = 0;
    int runTotal_ = 0;
    int pending_ = 0;
    QElapsedTimer sinceRefresh_;
    std::shared_ptr<std::atomic_bool> stopRequested_;
    struct VisibleCache {
        int episodesVersion = -1;
        QString filter;
        int resultsVersion = -1;
        std::vector<LibraryEpisode> rows;
    };
    mutable VisibleCache cache_;
    BackgroundCalls calls_;
};

}  // namespace vlx
