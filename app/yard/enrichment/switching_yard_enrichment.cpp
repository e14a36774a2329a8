/*
 * Runs enrichment on a private thread pool. enrichQueueItems claims the run flag and starts
 * runEnrichment, and finishRun then reports the end on this object's thread and starts another run
 * if the outcome asks for one. Single items and overlays share the pool without claiming the flag.
 */
#include "app/yard/enrichment/switching_yard_enrichment.h"

#include "app/core/guarded_continuation.h"
#include "app/yard/enrichment/chosen_name_overlay.h"
#include "app/yard/enrichment/item_enrichment.h"

#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>

namespace vlx {
namespace {

// Every step of an item has its own time limit (database, look-ups), so a
// stopped run ends within one item's time.
constexpr auto kStopWait = std::chrono::seconds(60);

}  // namespace

SwitchingYardEnrichment::SwitchingYardEnrichment(EnrichmentParts parts, QObject* parent)
    : QObject(parent), parts_(std::move(parts)) {
    pool_.setMaxThreadCount(6);
    // The two functions work as a pair on one flag, so if either is missing both are replaced.
    if (!parts_.tryBeginEnrichment || !parts_.endEnrichment) {
        // exchange gives the former value, so only a caller that finds the flag clear may start.
        parts_.tryBeginEnrichment = [flag = ownFlag_] { return !flag->exchange(true); };
        parts_.endEnrichment = [flag = ownFlag_] { flag->store(false); };
    }
}

SwitchingYardEnrichment::~SwitchingYardEnrichment() {
    stop_->store(true);
    // The tasks use this object's members, so they have to end before those are destroyed.
    if (!pool_.waitForDone(static_cast<int>(std::chrono::milliseconds(kStopWait).count()))) {
        qWarning() << "SwitchingYardEnrichment: the run did not stop in time";
    }
}

void SwitchingYardEnrichment::enrichQueueItems() {
    if (!parts_.database || !parts_.tryBeginEnrichment()) return;
    // Cleared only after the claim, so a refused call cannot cancel a stop meant for the run under
    // way.
    stop_->store(false);
    run_ = QtConcurrent::run(&pool_, [this] { return runEnrichment(parts_, pool_, *stop_); });
    continueOnThreadOf(this, run_, [this](const EnrichmentRunOutcome& outcome) { finishRun(outcome); });
}

void SwitchingYardEnrichment::stop() {
    stop_->store(true);
}

void SwitchingYardEnrichment::finishRun(const EnrichmentRunOutcome& outcome) {
    Q_EMIT runFinished(outcome.error.value_or(QString()));
    if (outcome.runAgain) enrichQueueItems();
}

QFuture<MediaItem> SwitchingYardEnrichment::enrichItem(const MediaItem& item, bool apiPass) {
    return QtConcurrent::run(&pool_, [this, item, apiPass] {
        MediaItem enriched = item;
        enrichSingleItem(parts_, enriched, apiPass);
        return enriched;
    });
}

QFuture<int> SwitchingYardEnrichment::overlayChosenNames() {
    return QtConcurrent::run(&pool_, [this] {
        const NamingSettingsSnapshot settings =
            parts_.settings ? currentNamingSettings(*parts_.settings) : NamingSettingsSnapshot{};
        return vlx::overlayChosenNames(*parts_.database, settings);
    });
}

}  // namespace vlx
