#pragma once

#include "app/subtitles/generation/subtitle_generation_queue.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// How a queue row's status chip reads and which tone it takes.
enum class GenerationChipTone { muted, warning, accent, success, error };
struct GenerationChip {
    QString label;
    GenerationChipTone tone = GenerationChipTone::muted;
};
GenerationChip generationChipOf(const SubtitleGenQueueRow& row);

// Unfinished and not yet asked to stop.
bool isCancellableRow(const SubtitleGenQueueRow& row);
// Chunks done over chunks planned, 0 to 1; 0 while nothing is planned.
double overallFraction(const SubtitleGenQueueRow& row);
// The model download's bytes received over its total, 0 to 1; 0 while the
// total is unknown.
double downloadFraction(const SubtitleGenQueueRow& row);
// What the row's progress bar shows: the download while one is measured,
// else the chunks.
double rowBarFraction(const SubtitleGenQueueRow& row);
// Whole megabytes below 1 GiB ("250 MB"), else gigabytes with one decimal ("1.5 GB").
QString generationByteSize(qint64 bytes);
// "m:ss" below an hour, else "h:mm:ss"; whole seconds.
QString formatElapsed(qint64 seconds);

// The small line under a row's title, `now` for elapsed times.
QString generationDetailLine(const SubtitleGenQueueRow& row, const QDateTime& now);

// "<display title>  →  <language label>".
QString generationRowTitle(const SubtitleGenQueueRow& row);

// The notice over the Subtitle Manager: none when nothing runs and nothing
// failed.
struct GenerationStatusNotice {
    bool warning = false;  // ended with failures
    QString title;
    QString text;
    bool dismissible = false;  // only once nothing runs
};
std::optional<GenerationStatusNotice> generationStatusNotice(const std::vector<SubtitleGenQueueRow>& rows);

}  // namespace vlx
