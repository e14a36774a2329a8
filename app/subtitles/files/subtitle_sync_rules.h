#pragma once

#include "app/base/result.h"
#include "app/catalog/scan/track_inventory.h"

#include <QString>

#include <optional>

namespace vlx {

// Whether an audio-sync result with this error (none: it succeeded) is kept
// in the sync cache. Results that failed for want of FFmpeg or of the
// subtitle file are computed again once that is fixed.
bool shouldCacheSyncResult(const std::optional<QString>& error);

// Whether the manual alignment can open for these files: it can when both
// are there; otherwise the refusal names the missing one, the subtitle
// first. Looks at the disk.
[[nodiscard]] Result<void> checkManualAlignmentFiles(const QString& subtitlePath, const QString& videoPath);

// The offset after a nudge by `step` seconds: kept within -30..+30 s and
// rounded to the nearest 0.05 s.
double nudgedAlignmentOffset(double current, double step);

}  // namespace vlx
