#pragma once

#include "app/yard/enrichment/enrichment_parts.h"
#include "app/yard/enrichment/enrichment_run.h"

#include <QFuture>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace vlx {

// Owns the Switching Yard's enrichment runs. Lives on the UI thread, which
// never waits: a run works on threads of its own pool, one run at a time.
class SwitchingYardEnrichment : public QObject {
    Q_OBJECT

public:
    explicit SwitchingYardEnrichment(EnrichmentParts parts, QObject* parent = nullptr);
    // Stops a run under way and waits for it (see kStopWait).
    ~SwitchingYardEnrichment() override;

    // Starts a run of every "Pending" item, unless one is going: that run
    // then starts another when it ends for the items that came meanwhile.
    void enrichQueueItems();
    // The run under way or the last one; a finished future before the first.
    QFuture<EnrichmentRunOutcome> currentRun() const { return run_; }
    bool isRunning() const { return run_.isRunning(); }
    // Asks the run under way to end after the items in hand.
    void stop();

    // One item looked up again (fix match, manual match); the future gives
    // it as saved.
    QFuture<MediaItem> enrichItem(const MediaItem& item, bool apiPass = false);
    // What its runs work with, for the work that looks items up on its own
    // threads (a match applied by hand).
    const EnrichmentParts& parts() const { return parts_; }
    // Lays the user's chosen names over settled proposals; the future gives
    // the number of rows changed.
    QFuture<int> overlayChosenNames();

Q_SIGNALS:
    // A run ended; `error` is empty unless a failure ended it.
    void runFinished(const QString& error);

private:
    void finishRun(const EnrichmentRunOutcome& outcome);

    EnrichmentParts parts_;
    // A run's own threads (one waits while four work) and one more for
    // single items and overlays.
    QThreadPool pool_;
    std::shared_ptr<std::atomic_bool> ownFlag_ = std::make_shared<std::atomic_bool>(false);
    std::shared_ptr<std::atomic_bool> stop_ = std::make_shared<std::atomic_bool>(false);
    QFuture<EnrichmentRunOutcome> run_;
};

}  // namespace vlx
