/*
 * Holds the decisions of a measurement run apart from its threads: how results are counted, which
 * files need measuring and how many workers to use. Files are looked at only through the `factsOf`
 * passed in.
 */
#include "app/media/audio/audio_balance_batch_state.h"

#include "app/db/tables/audio_balance_reports.h"
#include "app/media/audio/audio_balance_measurement.h"

namespace vlx {
namespace {

// Both offsets are accepted, so a report sampled from 0 is not measured again on every run.
bool windowIsCurrent(const AudioBalanceReportDocument& document) {
    return document.version == kAudioBalanceReportVersion && document.sampleSeconds == 180 &&
           (document.sampleOffsetSeconds == kAudioBalanceFirstOffsetSeconds || document.sampleOffsetSeconds == 0);
}

}  // namespace

void AudioBalanceBatchState::countMeasured(AudioBalanceSeverity severity) {
    ++done;
    if (severity != AudioBalanceSeverity::none) ++flagged;
}

void AudioBalanceBatchState::countFailed(const QString& path, const QString& reason) {
    // Only the list is capped: after 25 failures it holds 20 entries while `failed` is 25.
    if (static_cast<int>(failures.size()) < kListedFailures) {
        failures.push_back({path, reason.isEmpty() ? QStringLiteral("unknown") : reason});
    }
    ++done;
    ++failed;
}

QStringList selectAudioBalanceFiles(const QStringList& candidates, const QHash<QString, AudioBalanceReport>& reports,
                                    const AudioFactsReader& factsOf) {
    QStringList selected;
    for (const QString& path : candidates) {
        const auto row = reports.constFind(path);
        if (row == reports.constEnd()) {
            selected << path;
            continue;
        }
        const std::optional<AudioBalanceReportDocument> document = decodeAudioBalanceReport(row->reportJson);
        if (!document || !windowIsCurrent(*document)) {
            selected << path;
            continue;
        }
        // Without a recorded size there is nothing to compare, and the dereference below needs
        // one.
        if (!document->sourceSize) {
            selected << path;
            continue;
        }
        const auto facts = factsOf(path);
        if (!facts || facts->first != *document->sourceSize || facts->second != document->sourceMtimeMs)
            selected << path;
    }
    return selected;
}

int fastestWorkerCount(const std::vector<std::pair<int, double>>& msPerFileByWorkers) {
    int best = 1;
    double bestTime = 0;
    bool first = true;
    for (const auto& [workers, ms] : msPerFileByWorkers) {
        // The strict comparison keeps the earlier entry on a tie: 900, 500 and 500 ms for 1, 2 and
        // 4 workers give 2. No trials give 1.
        if (first || ms < bestTime) {
            best = workers;
            bestTime = ms;
            first = false;
        }
    }
    return best;
}

}  // namespace vlx
