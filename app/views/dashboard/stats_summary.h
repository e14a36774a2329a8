#pragma once

#include "app/views/dashboard/labelled_values.h"

#include <QtGlobal>

namespace vlx {

// The library's statistics as the dashboard shows them: counts, sizes and
// breakdowns over the library tables. A value: it is computed whole, cached
// as "stats_cache.json" and read back; the JSON keys are the field names.
struct StatsSummary {
    qint64 episodeCount = 0;
    qint64 episodeTotalBytes = 0;
    qint64 episodeSubCount = 0;
    qint64 episodeHdrCount = 0;
    qint64 movieCount = 0;
    qint64 movieTotalBytes = 0;
    qint64 movieSubCount = 0;
    qint64 movieHdrCount = 0;
    qint64 homeVideoCount = 0;
    Breakdown resolutionBreakdown;
    Breakdown codecBreakdown;
    Breakdown integrityBreakdown;
    Breakdown audioCodecBreakdown;
    Breakdown audioChannelBreakdown;  // episodes only
    Breakdown hdrFormatBreakdown;
    Breakdown matchStatusBreakdown;
    Breakdown storageByResolution;  // bytes per resolution label
    Breakdown recentWatchSummary;   // watch events of the last 30 days per media type
    Breakdown matchIssuesSummary;   // server match issues per status
    Breakdown qualityVerdictBreakdown;
    AverageByLabel avgQualityByResolution;
    qint64 totalWatchTimeSeconds = 0;
    qint64 snapshotCount = 0;

    bool operator==(const StatsSummary&) const = default;
};

}  // namespace vlx
