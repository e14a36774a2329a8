/*
 * Small rules for subtitle sync: which results to cache, whether files exist, and how offsets
 * step.
 */
#include "app/subtitles/files/subtitle_sync_rules.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace vlx {

using namespace Qt::StringLiterals;

bool shouldCacheSyncResult(const std::optional<QString>& error) {
    return !error || (*error != u"FFmpeg not available" && *error != u"Subtitle file not found");
}

Result<void> checkManualAlignmentFiles(const QString& subtitlePath, const QString& videoPath) {
    if (!QFileInfo(subtitlePath).isFile())
        return tl::make_unexpected(u"Subtitle file not found: %1"_s.arg(subtitlePath));
    if (!QFileInfo(videoPath).isFile()) return tl::make_unexpected(u"Video file not found: %1"_s.arg(videoPath));
    return {};
}

// Multiplying by 20 makes each 0.05 s step a whole number: 1.23 + 0.1 gives 26.6, rounded to 27,
// so 1.35 s.
double nudgedAlignmentOffset(double current, double step) {
    constexpr double kLimit = 30.0;
    return std::round(std::clamp(current + step, -kLimit, kLimit) * 20) / 20;
}

}  // namespace vlx
