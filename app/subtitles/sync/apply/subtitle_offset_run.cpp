/*
 * Turns a list of items into queued offsets and gathers their results in one tally. Every item's
 * `settled` callback shares the same state, which lives until the last callback is gone. The lane
 * calls them one after another on its thread, so plain counters are enough, and the item that
 * brings the count up to the total finishes the promise.
 */
#include "app/subtitles/sync/apply/subtitle_offset_run.h"

#include <QDebug>
#include <QFileInfo>
#include <QPromise>
#include <QUuid>

#include <memory>

namespace vlx {
namespace {

struct RunState {
    OffsetRunTally tally;
    int settled = 0;
    QPromise<OffsetRunTally> promise;
};

void countOutcome(OffsetRunTally& tally, SubtitleOffsetOutcome outcome) {
    switch (outcome) {
        case SubtitleOffsetOutcome::applied:
            ++tally.applied;
            break;
        case SubtitleOffsetOutcome::belowThreshold:
            ++tally.belowThreshold;
            break;
        case SubtitleOffsetOutcome::unsupportedFormat:
            ++tally.unsupportedFormat;
            break;
        case SubtitleOffsetOutcome::nothingToShift:
            ++tally.nothingToShift;
            break;
    }
}

QString failureLine(OffsetRunKind kind, const QString& title, const QString& error) {
    return kind == OffsetRunKind::groupShift
               ? QStringLiteral("group shift failed for %1: %2").arg(title, error)
               : QStringLiteral("Batch audio sync fix failed for %1: %2").arg(title, error);
}

}  // namespace

QFuture<OffsetRunTally> runOffsetsInTurn(SubtitleOffsetLane& lane, OffsetRunKind kind, std::vector<OffsetRunItem> items,
                                         OffsetRunProgress progress) {
    auto state = std::make_shared<RunState>();
    state->promise.start();
    QFuture<OffsetRunTally> future = state->promise.future();
    const int total = static_cast<int>(items.size());
    // No item would ever settle in an empty run, so its future has to be ended here with a zero
    // tally.
    if (total == 0) {
        state->promise.addResult(state->tally);
        state->promise.finish();
        return future;
    }
    std::optional<QString> batchId;
    if (kind == OffsetRunKind::applyAll && total >= 2) {
        batchId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    // Read once for the whole run. If a subtitle is listed twice, the first shift raises its
    // serial above this stamp and the second item is counted stale.
    const quint64 basedOn = lane.stamp();
    for (int j = 0; j < total; ++j) {
        OffsetRunItem item = std::move(items[static_cast<size_t>(j)]);
        const QString fileName = QFileInfo(item.subtitlePath).fileName();
        QueuedOffset offset;
        offset.subtitlePath = item.subtitlePath;
        offset.basedOn = basedOn;
        // The lane keeps the order, so when item `j` starts, `j` items are through: the third of
        // three reports 2 of 3.
        offset.starting = [progress, j, total, fileName] {
            if (progress) progress(j, total, fileName);
        };
        offset.current = [current = item.current, kind, batchId]() -> std::optional<SubtitleOffsetRequest> {
            std::optional<SubtitleOffsetRequest> request = current ? current() : std::nullopt;
            if (request) {
                // Replaces whatever the item had set, so a group shift or a run of one item ends
                // up without a batch id.
                request->batchId = batchId;
                if (kind == OffsetRunKind::groupShift) request->source = SubtitleOffsetSource::manualGroup;
            }
            return request;
        };
        offset.settled = [state, kind, total, fileName, title = item.title,
                          applied = item.applied](const QueuedOffsetResult& result) {
            OffsetRunTally& tally = state->tally;
            // Three endings are told apart: an error, a result without an outcome (the offset was
            // not tried), and an outcome of the apply itself.
            if (!result) {
                qWarning().noquote() << failureLine(kind, title, result.error());
                tally.errorLines << QStringLiteral("%1: %2").arg(fileName, result.error());
                ++tally.failed;
            } else if (!*result) {
                ++tally.stale;
            } else {
                countOutcome(tally, **result);
                // Called before the count below, so the last item's callback has run by the time
                // the run's future ends.
                if (**result == SubtitleOffsetOutcome::applied && applied) applied();
            }
            // Failed and stale items count too; otherwise a single one would keep the future open
            // for good.
            if (++state->settled == total) {
                state->promise.addResult(tally);
                state->promise.finish();
            }
        };
        (void)lane.enqueue(std::move(offset));
    }
    return future;
}

}  // namespace vlx
