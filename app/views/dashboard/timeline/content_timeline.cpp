#include "app/views/dashboard/timeline/content_timeline.h"

#include <algorithm>
#include <map>
#include <optional>

namespace vlx {
namespace {

template <class Enum>
struct Choice {
    Enum value;
    const char* key;
    const char* label;
};

constexpr Choice<TimelineDateSource> kDateSources[] = {
    {TimelineDateSource::Indexed, "indexed", "Date indexed"},
    {TimelineDateSource::Created, "created", "Date created"},
    {TimelineDateSource::Modified, "modified", "Date modified"},
};
constexpr Choice<TimelineContentFilter> kContents[] = {
    {TimelineContentFilter::All, "all", "All content"},
    {TimelineContentFilter::Tv, "tv", "TV only"},
    {TimelineContentFilter::Movies, "movies", "Movies only"},
};
constexpr Choice<TimelineGrouping> kGroupings[] = {
    {TimelineGrouping::Month, "month", "Monthly"},
    {TimelineGrouping::Quarter, "quarter", "Quarterly"},
    {TimelineGrouping::Year, "year", "Yearly"},
};

template <class Enum, std::size_t N>
TimelineOptions optionsOf(const Choice<Enum> (&choices)[N]) {
    TimelineOptions options;
    for (const auto& choice : choices)
        options.emplace_back(QString::fromLatin1(choice.key), QString::fromLatin1(choice.label));
    return options;
}

template <class Enum, std::size_t N>
const Choice<Enum>& choiceOf(const Choice<Enum> (&choices)[N], Enum value) {
    for (const auto& choice : choices)
        if (choice.value == value) return choice;
    return choices[0];
}

template <class Enum, std::size_t N>
std::optional<Enum> parse(const Choice<Enum> (&choices)[N], const QString& key) {
    for (const auto& choice : choices)
        if (key == QLatin1String(choice.key)) return choice.value;
    return std::nullopt;
}

template <class Row>
const CompactOptional<QDateTime>& dateOf(const Row& row, TimelineDateSource source) {
    switch (source) {
        case TimelineDateSource::Created:
            return row.fileCreatedAt;
        case TimelineDateSource::Modified:
            return row.fileModifiedAt;
        case TimelineDateSource::Indexed:
            break;
    }
    return row.addedAt;
}

QString unitOf(TimelineGrouping grouping, bool plural) {
    switch (grouping) {
        case TimelineGrouping::Quarter:
            return plural ? QStringLiteral("quarters") : QStringLiteral("Quarter");
        case TimelineGrouping::Year:
            return plural ? QStringLiteral("years") : QStringLiteral("Year");
        case TimelineGrouping::Month:
            break;
    }
    return plural ? QStringLiteral("months") : QStringLiteral("Month");
}

}  // namespace

TimelineOptions timelineDateSourceOptions() {
    return optionsOf(kDateSources);
}
TimelineOptions timelineContentOptions() {
    return optionsOf(kContents);
}
TimelineOptions timelineGroupingOptions() {
    return optionsOf(kGroupings);
}

QString timelineKey(TimelineDateSource source) {
    return QString::fromLatin1(choiceOf(kDateSources, source).key);
}
QString timelineKey(TimelineContentFilter content) {
    return QString::fromLatin1(choiceOf(kContents, content).key);
}
QString timelineKey(TimelineGrouping grouping) {
    return QString::fromLatin1(choiceOf(kGroupings, grouping).key);
}

void applyTimelineChoice(TimelineChoices& choices, const QString& box, const QString& key) {
    if (box == kTimelineDateSourceBox) {
        choices.dateSource = parse(kDateSources, key).value_or(choices.dateSource);
    } else if (box == kTimelineContentBox) {
        choices.content = parse(kContents, key).value_or(choices.content);
    } else if (box == kTimelineGroupingBox) {
        choices.grouping = parse(kGroupings, key).value_or(choices.grouping);
    }
}

QString timelineBucketLabel(const QDateTime& date, TimelineGrouping grouping) {
    const QDate day = date.toLocalTime().date();
    switch (grouping) {
        case TimelineGrouping::Quarter:
            return QStringLiteral("%1 Q%2").arg(day.year()).arg((day.month() - 1) / 3 + 1);
        case TimelineGrouping::Year:
            return QString::number(day.year());
        case TimelineGrouping::Month:
            break;
    }
    return QStringLiteral("%1-%2").arg(day.year()).arg(day.month(), 2, 10, QLatin1Char('0'));
}

ContentTimeline contentTimeline(const std::vector<DashboardEpisode>& episodes, const std::vector<DashboardFilm>& films,
                                const TimelineChoices& choices) {
    std::map<QString, TimelineBucket> buckets;
    ContentTimeline timeline;
    const auto add = [&](const auto& rows, bool tv) {
        for (const auto& row : rows) {
            const CompactOptional<QDateTime>& date = dateOf(row, choices.dateSource);
            if (!date || !date->isValid()) continue;
            const QString label = timelineBucketLabel(*date, choices.grouping);
            TimelineBucket& bucket = buckets[label];
            bucket.label = label;
            const qint64 size = row.fileSize.value_or(0);
            if (tv) {
                ++bucket.tvCount;
                bucket.tvBytes += size;
            } else {
                ++bucket.filmCount;
                bucket.filmBytes += size;
            }
            ++timeline.datedEntries;
        }
    };
    if (choices.content != TimelineContentFilter::Movies) add(episodes, true);
    if (choices.content != TimelineContentFilter::Tv) add(films, false);
    for (auto& [label, bucket] : buckets) {
        timeline.peakCount = std::max(timeline.peakCount, bucket.count());
        timeline.peakBytes = std::max(timeline.peakBytes, bucket.bytes());
        timeline.buckets.push_back(std::move(bucket));
    }
    return timeline;
}

QString timelineDateSourceLabel(TimelineDateSource source) {
    return QString::fromLatin1(choiceOf(kDateSources, source).label);
}

QString timelineEmptyMessage(TimelineDateSource source) {
    if (source == TimelineDateSource::Indexed)
        return QStringLiteral("No indexed dates available for the current content filter");
    return QStringLiteral("No ") + timelineDateSourceLabel(source).toLower() +
           QStringLiteral(" values yet \u2014 tap \"Backfill file dates\" below, or switch back to Date indexed");
}

QString timelineSubtitle(const ContentTimeline& timeline, const TimelineChoices& choices) {
    return QStringLiteral("Content distribution by %1 \u2014 %2 %3")
        .arg(timelineDateSourceLabel(choices.dateSource))
        .arg(timeline.buckets.size())
        .arg(unitOf(choices.grouping, true));
}

std::vector<TimelineTile> timelineSummaryTiles(const ContentTimeline& timeline, TimelineGrouping grouping) {
    if (timeline.buckets.empty()) return {};
    const QString unit = unitOf(grouping, false);
    std::vector<TimelineTile> tiles = {
        {QStringLiteral("Time range"),
         timeline.buckets.front().label + QStringLiteral(" \u2014 ") + timeline.buckets.back().label},
        {QStringLiteral("Total files"), QString::number(timeline.datedEntries)},
        {QStringLiteral("Peak ") + unit, QString::number(timeline.peakCount) + QStringLiteral(" files")},
    };
    if (timeline.buckets.size() >= 3) {
        const double average =
            static_cast<double>(timeline.datedEntries) / static_cast<double>(timeline.buckets.size());
        tiles.push_back({QStringLiteral("Avg / ") + unit, QString::number(average, 'f', 1) + QStringLiteral(" files")});
    }
    return tiles;
}

std::vector<int> timelineLabelledBuckets(int bucketCount) {
    std::vector<int> labelled;
    const int every = std::max(bucketCount / 8, 1);
    for (int i = 0; i < bucketCount; ++i)
        if (i % every == 0 || i == bucketCount - 1) labelled.push_back(i);
    return labelled;
}

int timelineBarWidth(int bucketCount) {
    if (bucketCount <= 0) return 20;
    return std::clamp(300 / bucketCount, 4, 20);
}

}  // namespace vlx
