#pragma once

#include "app/media/transcode/transcode_analysis_summary.h"
#include "app/media/transcode/transcode_estimate.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

inline const QString kTranscodeAnalysisCacheFileName = QStringLiteral("transcode_analysis_cache.json");
// Older versions were written by an earlier estimate model and are discarded.
inline constexpr int kTranscodeAnalysisCacheVersion = 5;

// The last complete library analysis, as kept between runs.
struct TranscodeAnalysisCache {
    std::vector<TranscodeEstimate> estimates;
    std::optional<TranscodeAnalysisSummary> summary;
    QDateTime lastScanAt;
    std::optional<QString> targetCodec;
};

// Replaces the file atomically; a failure is logged, never passed on.
void writeTranscodeAnalysisCache(const QString& path, const std::vector<TranscodeEstimate>& estimates,
                                 const QDateTime& scannedAt, const std::optional<TranscodeAnalysisSummary>& summary,
                                 const std::optional<QString>& targetCodec);
// None without a usable file: missing, empty, another version, or any entry
// that does not read (one bad entry spoils the file). Blocks: call off the UI thread.
std::optional<TranscodeAnalysisCache> readTranscodeAnalysisCache(const QString& path);

}  // namespace vlx
