#include "app/catalog/ui/drift_timeline.h"

#include "app/ui_kit/ui_scope.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

TEST(DriftTimeline, SpanFollowsTheLastOnsetOrCueWhenNoneIsGiven) {
    struct Case {
        std::vector<double> speech;
        std::vector<double> cues;
        double span;
    };
    const Case cases[] = {
        {{10, 1200}, {20, 1250}, 1375},
        {{10, 1300}, {1250}, 1430},
        {{}, {500}, 550},
        {{}, {}, 60},
    };
    for (const Case& c : cases) {
        DriftSyncData data;
        data.speechOnsets = c.speech;
        data.cueStarts = c.cues;
        EXPECT_DOUBLE_EQ(timelineSpan(data), c.span);
    }
}

TEST(DriftTimeline, ClickHitsTheFirstSegmentOffByHalfASecondThatHoldsTheTime) {
    // 158 wide: a plot of 100 units from x = 50, over a span of 100 s, so x - 50 is the time.
    const TimelineDriftSegment small{10, 20, -0.4};
    const TimelineDriftSegment atLimit{10, 20, -0.5};
    const TimelineDriftSegment later{30, 40, 1.2};
    const TimelineDriftSegment overlapping{35, 45, 2.0};
    const std::vector<TimelineDriftSegment> segments{small, atLimit, later, overlapping};
    struct Case {
        double x;
        double width;
        double span;
        std::optional<TimelineDriftSegment> hit;
    };
    const Case cases[] = {
        {65, 158, 100, atLimit},        // the smaller offset is passed over
        {60, 158, 100, atLimit},        // a segment's start is inside it
        {70, 158, 100, std::nullopt},   // its end is not
        {87, 158, 100, later},          // the first in list order wins an overlap
        {90, 158, 100, overlapping},
        {40, 158, 100, std::nullopt},   // over the lane labels: before time 0
        {65, 57, 100, std::nullopt},    // narrower than 58: clicks are ignored
        {65, 158, 0, std::nullopt},     // no span
    };
    for (const Case& c : cases) EXPECT_EQ(driftSegmentAt(c.x, c.width, c.span, segments), c.hit) << c.x;
}

TEST(DriftTimeline, ClickOnTheControlHandsTheSegmentToTheEditorAndThePainterGetsTheInputs) {
    std::vector<TimelineDriftSegment> tapped;
    std::vector<DriftTimelinePicture> drawn;
    QWidget window;
    installUiScope(&window, nullptr, nullptr);
    auto* timeline = new DriftTimeline([&](QPainter&, const DriftTimelinePicture& picture) { drawn.push_back(picture); },
                                       [&](const TimelineDriftSegment& segment) { tapped.push_back(segment); }, &window);
    timeline->setGeometry(0, 0, 158, kDriftTimelineHeight);
    DriftSyncData sync;
    sync.speechOnsets = {10, 80};
    sync.cueStarts = {12, 90};
    const TimelineDriftSegment segment{20, 40, 1.5};
    timeline->setInputs(sync, 0, 33, {segment});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));

    EXPECT_EQ(timeline->height(), 90);
    EXPECT_DOUBLE_EQ(timeline->span(), 99);
    // 99 s over 100 units: x = 50 + 30 / 99 * 100 is inside the segment, x = 50 + 45 / 99 * 100 is not.
    QTest::mouseClick(timeline, Qt::LeftButton, {}, QPoint(81, 45));
    QTest::mouseClick(timeline, Qt::LeftButton, {}, QPoint(96, 45));
    EXPECT_EQ(tapped, std::vector<TimelineDriftSegment>{segment});

    ASSERT_TRUE(QTest::qWaitFor([&] { return !drawn.empty(); }, 5000));
    const DriftTimelinePicture& picture = drawn.back();
    EXPECT_DOUBLE_EQ(picture.spanSeconds, 99);
    EXPECT_DOUBLE_EQ(picture.playheadSeconds, 33);
    EXPECT_EQ(picture.size, QSizeF(158, 90));
    EXPECT_EQ(picture.segments, std::vector<TimelineDriftSegment>{segment});
    EXPECT_EQ(picture.colours.successFaint.rgb(), picture.colours.success.rgb());
    EXPECT_NEAR(picture.colours.successFaint.alphaF(), 0.15, 0.01);
    EXPECT_NEAR(picture.colours.orangeFaint.alphaF(), 0.18, 0.01);
}

}  // namespace
}  // namespace vlx
