/*
 * Checks how dated files are grouped into month, quarter or year buckets by the local calendar,
 * and which texts, tiles, axis labels and choices go with them. Rows from small helpers go with a
 * TimelineChoices into contentTimeline, and the buckets and totals that come back feed the summary
 * tiles and the subtitle. Tests that turn a moment into a bucket must fix the time zone first,
 * because one moment can fall into different months in different zones. The others use hand-made
 * timelines or plain numbers.
 */
#include "app/views/dashboard/timeline/content_timeline.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

// Sets the process's time zone for one test and puts the old one back.
class ZoneScope {
public:
    // Both old values are read before the body overwrites TZ. The flag is needed because an unset
    // variable and an empty one give the same empty byte array.
    explicit ZoneScope(const char* zone) : old_(qgetenv("TZ")), hadZone_(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
    }
    // Also runs when a failed ASSERT leaves the test early, so the zone doesn't leak into the next
    // test of this process.
    ~ZoneScope() {
        if (hadZone_) {
            qputenv("TZ", old_);
        } else {
            qunsetenv("TZ");
        }
    }

private:
    QByteArray old_;
    bool hadZone_;
};

// The moment is pinned to UTC, so TZ changes only the bucket it falls into, not the moment.
QDateTime utc(int y, int m, int d, int h, int min) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
}

// Empty optionals stand for unknown dates or sizes. The modified date is left unset here, so a
// timeline by modified date finds nothing to place.
DashboardEpisode episode(std::optional<QDateTime> added, std::optional<qint64> size,
                       std::optional<QDateTime> created = {}) {
    DashboardEpisode row;
    row.addedAt = added;
    row.fileCreatedAt = created;
    row.fileSize = size;
    return row;
}

DashboardFilm film(std::optional<QDateTime> added, std::optional<qint64> size, std::optional<QDateTime> created = {}) {
    DashboardFilm row;
    row.addedAt = added;
    row.fileCreatedAt = created;
    row.fileSize = size;
    return row;
}

TEST(TimelineBucketLabel, LocalCalendarDecidesAroundMonthEndsAndClockChanges) {
    ZoneScope berlin("Europe/Berlin");
    struct Case {
        QDateTime moment;
        const char* month;
        const char* quarter;
        const char* year;
    };
    // Several moments sit on either side of a boundary: 30 June 21:59 UTC is 23:59 local and stays
    // in Q2, while 22:00 is midnight on 1 July and moves to Q3. With the winter offset, 31 March
    // 22:30 would read as 23:30 and land in March.
    for (const Case& c : {
             // New Year's first half hour in Berlin is still the old year in UTC.
             Case{utc(2023, 12, 31, 23, 30), "2024-01", "2024 Q1", "2024"},
             // The night summer time began: 00:30 on 1 April in Berlin.
             Case{utc(2024, 3, 31, 22, 30), "2024-04", "2024 Q2", "2024"},
             Case{utc(2024, 3, 31, 21, 30), "2024-03", "2024 Q1", "2024"},
             Case{utc(2024, 9, 30, 22, 30), "2024-10", "2024 Q4", "2024"},
             // The day summer time ended; 23:30 local is still October.
             Case{utc(2024, 10, 27, 22, 30), "2024-10", "2024 Q4", "2024"},
             Case{utc(2024, 10, 31, 23, 30), "2024-11", "2024 Q4", "2024"},
             Case{utc(2024, 11, 15, 12, 0), "2024-11", "2024 Q4", "2024"},
             Case{utc(2024, 6, 30, 21, 59), "2024-06", "2024 Q2", "2024"},
             Case{utc(2024, 6, 30, 22, 0), "2024-07", "2024 Q3", "2024"},
         }) {
        SCOPED_TRACE(c.moment.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(timelineBucketLabel(c.moment, TimelineGrouping::Month), QLatin1String(c.month));
        EXPECT_EQ(timelineBucketLabel(c.moment, TimelineGrouping::Quarter), QLatin1String(c.quarter));
        EXPECT_EQ(timelineBucketLabel(c.moment, TimelineGrouping::Year), QLatin1String(c.year));
    }
}

TEST(ContentTimeline, CountsAndBytesPerBucketFollowTheChoices) {
    ZoneScope zone("UTC");
    const std::vector<DashboardEpisode> episodes = {
        episode(utc(2024, 1, 5, 10, 0), 100, utc(2020, 7, 1, 0, 0)), episode(utc(2024, 1, 20, 10, 0), 50),
        episode(utc(2024, 4, 2, 10, 0), {}), episode({}, 999),  // never indexed: left out
    };
    const std::vector<DashboardFilm> films = {
        film(utc(2024, 1, 9, 10, 0), 1000), film(utc(2024, 4, 30, 10, 0), {}),  // no size: a file of no bytes
    };

    TimelineChoices choices;
    const ContentTimeline all = contentTimeline(episodes, films, choices);
    // March lies between two months with files but has none: no bucket.
    const std::vector<TimelineBucket> expected = {
        {QStringLiteral("2024-01"), 2, 1, 150, 1000},
        {QStringLiteral("2024-04"), 1, 1, 0, 0},
    };
    // January holds two episodes of 100 + 50 = 150 bytes and one film of 1000. Fields run label,
    // episode count, film count, episode bytes, film bytes.
    EXPECT_EQ(all.buckets, expected);
    EXPECT_EQ(all.datedEntries, 5);
    // Peaks add both kinds within one bucket: January has 2 + 1 = 3 files and 150 + 1000 = 1150
    // bytes.
    EXPECT_EQ(all.peakCount, 3);
    EXPECT_EQ(all.peakBytes, 1150);

    choices.content = TimelineContentFilter::Tv;
    const ContentTimeline tv = contentTimeline(episodes, films, choices);
    ASSERT_EQ(tv.buckets.size(), 2u);
    EXPECT_EQ(tv.buckets[0].filmCount + tv.buckets[1].filmCount, 0);
    EXPECT_EQ(tv.datedEntries, 3);

    choices.content = TimelineContentFilter::Movies;
    choices.grouping = TimelineGrouping::Year;
    const ContentTimeline movies = contentTimeline(episodes, films, choices);
    ASSERT_EQ(movies.buckets.size(), 1u);
    EXPECT_EQ(movies.buckets[0], (TimelineBucket{QStringLiteral("2024"), 0, 2, 0, 1000}));

    // Drops the film filter and the year grouping. With the filter still on, the only row with a
    // creation date, an episode, would be left out.
    choices = {};
    choices.dateSource = TimelineDateSource::Created;
    const ContentTimeline created = contentTimeline(episodes, films, choices);
    ASSERT_EQ(created.buckets.size(), 1u);
    EXPECT_EQ(created.buckets[0], (TimelineBucket{QStringLiteral("2020-07"), 1, 0, 100, 0}));

    choices.dateSource = TimelineDateSource::Modified;
    const ContentTimeline modified = contentTimeline(episodes, films, choices);
    EXPECT_TRUE(modified.buckets.empty());
    EXPECT_TRUE(timelineSummaryTiles(modified, choices.grouping).empty());
}

TEST(ContentTimeline, TextsOfTheHeadingAndTiles) {
    EXPECT_EQ(timelineEmptyMessage(TimelineDateSource::Indexed),
              QStringLiteral("No indexed dates available for the current content filter"));
    EXPECT_EQ(timelineEmptyMessage(TimelineDateSource::Created),
              QStringLiteral("No date created values yet \u2014 tap \"Backfill file dates\" below, or switch back to "
                             "Date indexed"));
    EXPECT_TRUE(
        timelineEmptyMessage(TimelineDateSource::Modified).startsWith(QStringLiteral("No date modified values")));

    ContentTimeline one;
    one.buckets = {{QStringLiteral("2024-03"), 2, 0, 0, 0}};
    one.datedEntries = 2;
    one.peakCount = 2;
    const std::vector<TimelineTile> single = {{QStringLiteral("Time range"), QStringLiteral("2024-03 \u2014 2024-03")},
                                              {QStringLiteral("Total files"), QStringLiteral("2")},
                                              {QStringLiteral("Peak Month"), QStringLiteral("2 files")}};
    EXPECT_EQ(timelineSummaryTiles(one, TimelineGrouping::Month), single);

    // Two buckets still bring no average tile. Only the number of tiles is compared, as the copied
    // totals no longer match the buckets.
    ContentTimeline two = one;
    two.buckets.push_back({QStringLiteral("2024-05"), 1, 0, 0, 0});
    EXPECT_EQ(timelineSummaryTiles(two, TimelineGrouping::Month).size(), single.size());

    ContentTimeline three;
    three.buckets = {{QStringLiteral("2023 Q4"), 4, 0, 0, 0},
                     {QStringLiteral("2024 Q1"), 3, 3, 0, 0},
                     {QStringLiteral("2025 Q2"), 0, 2500, 0, 0}};
    three.datedEntries = 2510;
    three.peakCount = 2500;
    const auto tiles = timelineSummaryTiles(three, TimelineGrouping::Quarter);
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_EQ(tiles[0].value, QStringLiteral("2023 Q4 \u2014 2025 Q2"));
    EXPECT_EQ(tiles[1].value, QStringLiteral("2510"));
    EXPECT_EQ(tiles[2], (TimelineTile{QStringLiteral("Peak Quarter"), QStringLiteral("2500 files")}));
    // The average divides by the buckets present, not by the seven quarters the range spans: 2510
    // / 3 = 836.67, shown with one decimal. Quarters without files don't lower it.
    EXPECT_EQ(tiles[3], (TimelineTile{QStringLiteral("Avg / Quarter"), QStringLiteral("836.7 files")}));

    TimelineChoices yearly;
    yearly.grouping = TimelineGrouping::Year;
    // The unit follows the grouping in the choices and the number is the bucket count, so three
    // quarter buckets read as 3 years.
    EXPECT_EQ(timelineSubtitle(three, yearly), QStringLiteral("Content distribution by Date indexed \u2014 3 years"));
}

TEST(ContentTimeline, AxisLabelsAndBarWidthsByBucketCount) {
    // Every second bucket is labelled, and the last one, 19, is added because the step of two
    // misses it.
    EXPECT_EQ(timelineLabelledBuckets(20), (std::vector<int>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 19}));
    EXPECT_EQ(timelineLabelledBuckets(3), (std::vector<int>{0, 1, 2}));
    // Here the step lands on the last bucket, 16, which must not be listed twice.
    EXPECT_EQ(timelineLabelledBuckets(17), (std::vector<int>{0, 2, 4, 6, 8, 10, 12, 14, 16}));
    EXPECT_EQ(timelineBarWidth(1), 20);
    EXPECT_EQ(timelineBarWidth(20), 15);
    EXPECT_EQ(timelineBarWidth(100), 4);
}

TEST(ContentTimeline, ChoicesReadTheirKeysAndIgnoreOthers) {
    TimelineChoices choices;
    applyTimelineChoice(choices, kTimelineDateSourceBox, QStringLiteral("modified"));
    applyTimelineChoice(choices, kTimelineContentBox, QStringLiteral("movies"));
    applyTimelineChoice(choices, kTimelineGroupingBox, QStringLiteral("quarter"));
    applyTimelineChoice(choices, kTimelineGroupingBox, QStringLiteral("decade"));
    EXPECT_EQ(choices.dateSource, TimelineDateSource::Modified);
    EXPECT_EQ(choices.content, TimelineContentFilter::Movies);
    EXPECT_EQ(choices.grouping, TimelineGrouping::Quarter);
    EXPECT_EQ(timelineDateSourceOptions().front(),
              (std::pair{QStringLiteral("indexed"), QStringLiteral("Date indexed")}));
}

}  // namespace
}  // namespace vlx
