#pragma once

#include "app/db/db_error.h"
#include "app/views/dashboard/labelled_values.h"

#include <QDateTime>
#include <QtGlobal>

namespace vlx {

class DbSession;

// The grouped reads behind the statistics summary. Each label is the grouped
// column's value as stored (an integer column gives its decimal text); rows
// whose value is NULL count under the read's fixed label, added to a stored
// value of the same text. Labels keep the order in which they were met.

// Rows per `resolution`, `video_codec`, `integrity_status`, `audio_codec`,
// `quality_verdict`, `match_status` of one library table; NULL as "Unknown"
// ("unknown" for the quality verdict).
enum class BreakdownTable { episodes, movies };
DbResult<Breakdown> resolutionCounts(DbSession& session, BreakdownTable table);
DbResult<Breakdown> videoCodecCounts(DbSession& session, BreakdownTable table);
DbResult<Breakdown> integrityCounts(DbSession& session, BreakdownTable table);
DbResult<Breakdown> audioCodecCounts(DbSession& session, BreakdownTable table);
DbResult<Breakdown> qualityVerdictCounts(DbSession& session, BreakdownTable table);
DbResult<Breakdown> matchStatusCounts(DbSession& session, BreakdownTable table);
// HDR rows (`is_hdr` = 1) per `hdr_format`; NULL as "HDR".
DbResult<Breakdown> hdrFormatCounts(DbSession& session, BreakdownTable table);
// Episode rows per `audio_channels`; NULL as "Unknown". Films have no such read.
DbResult<Breakdown> episodeAudioChannelCounts(DbSession& session);
// `server_match_issues` rows per status; NULL as "Unknown".
DbResult<Breakdown> serverMatchIssueStatusCounts(DbSession& session);
// Bytes per resolution over episodes and then films; NULL as "Unknown".
DbResult<Breakdown> resolutionStorageBytes(DbSession& session);
// The mean `quality_score` per resolution over the episode and film rows that
// have one; NULL resolution as "Unknown".
DbResult<AverageByLabel> averageQualityByResolution(DbSession& session);
// Watch events at or after `since` per media type; NULL as "Unknown".
DbResult<Breakdown> recentWatchCountsByMediaType(DbSession& session, const QDateTime& since);
// The summed play time in seconds of the watch events at or after `since`.
DbResult<qint64> recentWatchSeconds(DbSession& session, const QDateTime& since);

// The library totals of the summary.
struct LibraryTotals {
    qint64 episodeCount = 0;
    qint64 episodeTotalBytes = 0;
    qint64 episodeSubCount = 0;
    qint64 episodeHdrCount = 0;
    qint64 movieCount = 0;
    qint64 movieTotalBytes = 0;
    qint64 movieSubCount = 0;
    qint64 movieHdrCount = 0;
    qint64 homeVideoCount = 0;
};
DbResult<LibraryTotals> queryLibraryTotals(DbSession& session);

}  // namespace vlx
