#pragma once

#include "app/db/queries/dashboard_rows.h"

#include <QDateTime>
#include <QString>

#include <utility>
#include <vector>

namespace vlx {

// Which date of a file places it on the timeline.
enum class TimelineDateSource { Indexed, Created, Modified };
// Which rows the timeline counts.
enum class TimelineContentFilter { All, Tv, Movies };
// How long one bar of the timeline is.
enum class TimelineGrouping { Month, Quarter, Year };

// The three choices of the timeline's drop-down boxes. A new dashboard view
// starts at "indexed", "all" and "month"; they are not stored.
struct TimelineChoices {
    TimelineDateSource dateSource = TimelineDateSource::Indexed;
    TimelineContentFilter content = TimelineContentFilter::All;
    TimelineGrouping grouping = TimelineGrouping::Month;
};

// The values of a drop-down box with their labels, in the box's order.
using TimelineOptions = std::vector<std::pair<QString, QString>>;
TimelineOptions timelineDateSourceOptions();
TimelineOptions timelineContentOptions();
TimelineOptions timelineGroupingOptions();

QString timelineKey(TimelineDateSource source);
QString timelineKey(TimelineContentFilter content);
QString timelineKey(TimelineGrouping grouping);
// An unknown key leaves the choice as it was.
void applyTimelineChoice(TimelineChoices& choices, const QString& box, const QString& key);
inline const QString kTimelineDateSourceBox = QStringLiteral("Date source");
inline const QString kTimelineContentBox = QStringLiteral("Content");
inline const QString kTimelineGroupingBox = QStringLiteral("Group by");

// The label of a date's bucket from its local calendar fields: "2024-03",
// "2024 Q4" or "2024".
QString timelineBucketLabel(const QDateTime& date, TimelineGrouping grouping);

// One bar of the timeline.
struct TimelineBucket {
    QString label;
    qint64 tvCount = 0;
    qint64 filmCount = 0;
    qint64 tvBytes = 0;
    qint64 filmBytes = 0;

    qint64 count() const { return tvCount + filmCount; }
    qint64 bytes() const { return tvBytes + filmBytes; }
    bool operator==(const TimelineBucket&) const = default;
};

// What the timeline shows for the current choices: the buckets that hold at
// least one row, in ascending label order, with the totals of the tiles.
struct ContentTimeline {
    std::vector<TimelineBucket> buckets;
    qint64 datedEntries = 0;
    qint64 peakCount = 0;
    qint64 peakBytes = 0;
};

// Rows without the chosen date are left out; a row without a size counts
// as a file of no bytes.
ContentTimeline contentTimeline(const std::vector<DashboardEpisode>& episodes, const std::vector<DashboardFilm>& films,
                                const TimelineChoices& choices);

// The section's texts.
QString timelineDateSourceLabel(TimelineDateSource source);
QString timelineEmptyMessage(TimelineDateSource source);
QString timelineSubtitle(const ContentTimeline& timeline, const TimelineChoices& choices);

struct TimelineTile {
    QString label;
    QString value;
    bool operator==(const TimelineTile&) const = default;
};
// The summary tiles under the charts (none for an empty timeline).
std::vector<TimelineTile> timelineSummaryTiles(const ContentTimeline& timeline, TimelineGrouping grouping);

// Which buckets carry a label on the horizontal axis: every n div 8-th one
// (at least every one) and the last.
std::vector<int> timelineLabelledBuckets(int bucketCount);
// The width of one bar in pixels: 300 spread over the buckets, 4 to 20.
int timelineBarWidth(int bucketCount);

}  // namespace vlx
