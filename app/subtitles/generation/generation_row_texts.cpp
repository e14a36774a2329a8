/*
 * Turns a queue row into the texts and fractions shown for it, and the whole list of rows into one
 * status notice. Everything is computed from the row and the `now` passed in, with no state kept,
 * so a caller has to ask again for the elapsed time to move. The chip and the detail line both
 * test for a requested cancel before the status, because an unfinished row keeps its working
 * status until the cancel takes effect.
 */
#include "app/subtitles/generation/generation_row_texts.h"

#include <algorithm>

namespace vlx {
namespace {

// "  ·  <elapsed>" once at least 3 s have passed since the row started.
QString withElapsed(const QString& text, const SubtitleGenQueueRow& row, const QDateTime& now) {
    if (!row.startedAt) return text;
    const qint64 seconds = row.startedAt->secsTo(now);
    // Also hides the negative count that results when the start lies after `now`.
    if (seconds < 3) return text;
    return text + QStringLiteral("  ·  ") + formatElapsed(seconds);
}

// "<before><received> of <total><after>" once the download's size is known, else nothing.
QString downloadedOfTotal(const SubtitleGenQueueRow& row, const QString& before, const QString& after) {
    if (row.bytesTotal < 1) return {};
    return before + generationByteSize(row.bytesReceived) + QStringLiteral(" of ") + generationByteSize(row.bytesTotal) +
           after;
}

}  // namespace

GenerationChip generationChipOf(const SubtitleGenQueueRow& row) {
    // A finished row keeps its real result even when a cancel was asked for too late.
    if (!isFinishedRowStatus(row.status) && row.cancelRequested)
        return {QStringLiteral("Cancelling"), GenerationChipTone::warning};
    switch (row.status) {
        case SubtitleGenJobStatus::queued:
            return {QStringLiteral("Queued"), GenerationChipTone::muted};
        case SubtitleGenJobStatus::starting:
            return {QStringLiteral("Loading"), GenerationChipTone::warning};
        case SubtitleGenJobStatus::downloading:
            return {QStringLiteral("Preparing"), GenerationChipTone::warning};
        case SubtitleGenJobStatus::running:
            return {QStringLiteral("Running"), GenerationChipTone::accent};
        case SubtitleGenJobStatus::completed:
            return {QStringLiteral("Done"), GenerationChipTone::success};
        case SubtitleGenJobStatus::failed:
            return {QStringLiteral("Failed"), GenerationChipTone::error};
        case SubtitleGenJobStatus::cancelled:
            break;
    }
    return {QStringLiteral("Cancelled"), GenerationChipTone::muted};
}

bool isCancellableRow(const SubtitleGenQueueRow& row) {
    return !isFinishedRowStatus(row.status) && !row.cancelRequested;
}

double overallFraction(const SubtitleGenQueueRow& row) {
    // Before the chunks are counted there is nothing to divide by, and the bar stays at 0.
    if (row.totalChunks == 0) return 0.0;
    // The cast keeps the fraction: 3 of 8 chunks gives 0.375, where whole-number division would
    // stay 0 until the last chunk.
    return std::clamp(static_cast<double>(row.chunksDone) / row.totalChunks, 0.0, 1.0);
}

double downloadFraction(const SubtitleGenQueueRow& row) {
    if (row.bytesTotal < 1) return 0.0;
    return std::clamp(static_cast<double>(row.bytesReceived) / static_cast<double>(row.bytesTotal), 0.0, 1.0);
}

double rowBarFraction(const SubtitleGenQueueRow& row) {
    // Without a known download size the bar falls back to the chunk count.
    if (row.status == SubtitleGenJobStatus::downloading && row.bytesTotal > 0) return downloadFraction(row);
    return overallFraction(row);
}

QString generationByteSize(qint64 bytes) {
    constexpr qint64 kGiB = 1073741824;
    // Units are powers of 1024: 524288000 bytes reads "500 MB" and 1610612736 reads "1.5 GB". Only
    // the larger unit has a decimal.
    if (bytes < kGiB) return QStringLiteral("%1 MB").arg(qRound64(static_cast<double>(bytes) / 1048576.0));
    return QStringLiteral("%1 GB").arg(static_cast<double>(bytes) / static_cast<double>(kGiB), 0, 'f', 1);
}

// Hours appear only when there are some, and minutes are padded only behind them: 75 gives "1:15"
// and 3725 gives "1:02:05".
QString formatElapsed(qint64 seconds) {
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds % 3600 / 60;
    const QString rest = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours == 0) return QStringLiteral("%1:%2").arg(minutes).arg(rest);
    return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(rest);
}

QString generationDetailLine(const SubtitleGenQueueRow& row, const QDateTime& now) {
    if (!isFinishedRowStatus(row.status) && row.cancelRequested) {
        if (row.status == SubtitleGenJobStatus::running)
            return QStringLiteral("Cancelling… stops when the step it is on ends. Nothing is saved.");
        // The size in brackets drops out while the total is unknown, and the sentence still reads
        // whole.
        if (row.status == SubtitleGenJobStatus::downloading) {
            return QStringLiteral("Cancelling… the speech model finishes downloading first") + downloadedOfTotal(row, QStringLiteral(" ("), QStringLiteral(")")) +
                   QStringLiteral(", since every generation needs it. This file then stops without being "
                                  "transcribed. Nothing is saved.");
        }
        return QStringLiteral("Cancelling… stops in a moment. Nothing is saved.");
    }
    switch (row.status) {
        case SubtitleGenJobStatus::queued:
            return QStringLiteral("Queued");
        case SubtitleGenJobStatus::starting:
            return withElapsed(row.phaseText.value_or(QStringLiteral("Loading model…")), row, now);
        case SubtitleGenJobStatus::downloading:
            // Either the elapsed time or the amount is shown: with no known size the time is the
            // only sign of progress, otherwise bytes and percentage take its place.
            if (row.bytesTotal < 1) return withElapsed(QStringLiteral("Preparing model (first use)…"), row, now);
            return QStringLiteral("Preparing model (first use)…") + downloadedOfTotal(row, QStringLiteral(" "), QString()) +
                   QStringLiteral("  (%1%)").arg(qRound(downloadFraction(row) * 100));
        case SubtitleGenJobStatus::running: {
            // A phase text takes precedence over the chunk counts, even when these are known.
            if (row.phaseText) return withElapsed(*row.phaseText, row, now);
            if (row.totalChunks == 0) return withElapsed(QStringLiteral("Preparing…"), row, now);
            // With 3 of 8 chunks done this reads "38%  3/8 chunks", as 37.5 is rounded up.
            QString text = QStringLiteral("%1%  %2/%3 chunks")
                               .arg(qRound(overallFraction(row) * 100))
                               .arg(row.chunksDone)
                               .arg(row.totalChunks);
            // The index counts from 0, so a current chunk of 3 is shown as "chunk 4 of 8".
            if (row.currentChunk)
                text += QStringLiteral("  (chunk %1 of %2)").arg(*row.currentChunk + 1).arg(row.totalChunks);
            return withElapsed(text, row, now);
        }
        case SubtitleGenJobStatus::completed:
            // A row without a finish time is measured up to `now`; one without a start time gets
            // the plain word.
            if (row.startedAt)
                return QStringLiteral("Completed in ") + formatElapsed(row.startedAt->secsTo(row.finishedAt.value_or(now)));
            return QStringLiteral("Completed");
        case SubtitleGenJobStatus::failed:
            return QStringLiteral("Failed");
        case SubtitleGenJobStatus::cancelled:
            break;
    }
    return QStringLiteral("Cancelled");
}

QString generationRowTitle(const SubtitleGenQueueRow& row) {
    return row.request.displayTitle + QStringLiteral("  →  ") + row.request.languageLabel;
}

std::optional<GenerationStatusNotice> generationStatusNotice(const std::vector<SubtitleGenQueueRow>& rows) {
    const auto all = static_cast<int>(rows.size());
    int running = 0;
    int failed = 0;
    for (const SubtitleGenQueueRow& row : rows) {
        // Queued and loading rows count as running too, since only the finished statuses are left
        // out.
        if (!isFinishedRowStatus(row.status)) ++running;
        if (row.status == SubtitleGenJobStatus::failed) ++failed;
    }
    const int finished = all - running;
    // Nothing is said for an empty list, or once all rows have ended without a failure.
    if (all == 0 || (running == 0 && failed == 0)) return std::nullopt;
    if (running > 0) {
        // Unfinished rows come first, so failures are not mentioned until the list is through.
        // Five rows with two unfinished give "2 running" and "3 of 5 done".
        return GenerationStatusNotice{false, QStringLiteral("Generating subtitles — %1 running").arg(running),
                                      QStringLiteral("%1 of %2 done").arg(finished).arg(all), false};
    }
    QString text = QStringLiteral("%1 failed").arg(failed);
    // Four finished rows with one failure give "1 failed, 3 done"; when all of them failed, the
    // second part is left out.
    if (finished - failed >= 1) text += QStringLiteral(", %1 done").arg(finished - failed);
    return GenerationStatusNotice{true, QStringLiteral("Subtitle generation finished with errors"), text, true};
}

}  // namespace vlx
