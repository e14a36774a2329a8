/*
 * Hands out copies of the last report and replaces it, each under the same mutex, so that a reader
 * never sees a report that is half written.
 */
#include "app/identify/metadata/missing_episode_report.h"

namespace vlx {

LastMissingEpisodeReport::Snapshot LastMissingEpisodeReport::snapshot() const {
    std::lock_guard lock(mutex_);
    return snapshot_;
}

void LastMissingEpisodeReport::storeCheck(MissingEpisodeReport report, QDateTime checkedAt) {
    std::lock_guard lock(mutex_);
    snapshot_.report = std::move(report);
    snapshot_.checkedAt = std::move(checkedAt);
}

void LastMissingEpisodeReport::storeReport(MissingEpisodeReport report) {
    std::lock_guard lock(mutex_);
    snapshot_.report = std::move(report);
}

}  // namespace vlx
