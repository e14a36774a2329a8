// The pure rules of manual alignment: what the read-outs say, where the
// seek buttons go, which cue is under the playhead, where the timeline draws
// and what a tap on it picks, how the recognition confidences split, and
// the text the player previews at an offset.
#include "app/subtitles/sync/align/manual_align_rules.h"
#include "app/subtitles/sync/align/segment_confidence.h"
#include "app/subtitles/sync/align/speech_cue_timeline_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

TEST(ManualAlignRules, ReadOutsAndClockTimes) {
    // The sign follows the rounded value, not the raw one: -0.001 becomes zero at two decimals and
    // reads "+0.00 s", so a minus sign never stands before a zero here.
    const struct {
        double offset;
        const char* text;
    } offsets[] = {{1.25, "+1.25 s"}, {-0.4, "-0.40 s"}, {0.0, "+0.00 s"}, {1.3, "+1.30 s"}, {-0.001, "+0.00 s"}};
    for (const auto& row : offsets) EXPECT_EQ(alignmentOffsetText(row.offset), QString::fromUtf8(row.text));

    // Rounding comes before the split into minutes and seconds, so 59.999 carries over to
    // "1:00.00" and does not read "0:60.00". Negative, infinite and NaN times all read as zero.
    const struct {
        double seconds;
        const char* text;
    } clocks[] = {{75.5, "1:15.50"},
                  {61.5, "1:01.50"},
                  {600, "10:00.00"},
                  {59.999, "1:00.00"},
                  {4.25, "0:04.25"},
                  {-3, "0:00.00"},
                  {std::numeric_limits<double>::infinity(), "0:00.00"},
                  {std::numeric_limits<double>::quiet_NaN(), "0:00.00"}};
    for (const auto& row : clocks) EXPECT_EQ(cueClockText(row.seconds), QString::fromUtf8(row.text)) << row.seconds;
}

TEST(ManualAlignRules, ApplyThresholdAndSnapping) {
    // The limit applies to the size of the offset, whatever its sign, and includes 0.5 itself: 0.5
    // and -0.5 pass while 0.49 and -0.49 do not.
    for (const double offset : {0.5, -0.5, 1.0, -30.0}) EXPECT_TRUE(isAboveApplyThreshold(offset)) << offset;
    for (const double offset : {0.0, 0.45, 0.49, -0.49}) EXPECT_FALSE(isAboveApplyThreshold(offset)) << offset;

    // Values go to the nearest multiple of 0.05. A value halfway between two steps moves away from
    // zero on both sides: 1.375 lies between 1.35 and 1.40 and gives 1.4, and -1.375 gives -1.4.
    const struct {
        double value;
        double snapped;
    } slider[] = {{1.27, 1.25}, {1.375, 1.4}, {-1.375, -1.4}, {0.024, 0.0}, {-29.99, -30.0}};
    // Multiples of 0.05 have no exact binary form in general, so the comparison has to allow a few
    // units in the last place.
    for (const auto& row : slider) EXPECT_DOUBLE_EQ(snappedAlignmentOffset(row.value), row.snapped) << row.value;
}

TEST(ManualAlignRules, SeekTargets) {
    // Duration unknown: +5 s is free to go on; known: it stops at the end.
    EXPECT_DOUBLE_EQ(seekTargetBy(10, 5, 0), 15);
    // The last argument is the duration: 10 + 5 = 15 is held at 12. Below, 3 - 5 = -2 is held at
    // 0.
    EXPECT_DOUBLE_EQ(seekTargetBy(10, 5, 12), 12);
    EXPECT_DOUBLE_EQ(seekTargetBy(3, -5, 12), 0);

    // The starts are not in ascending order, so a lookup must take the nearest one and not the
    // first that fits. With a shift of 2 they are 22, 12 and 32; from 9.0 both 22 and 12 lie
    // ahead, and 12 is the answer.
    const std::vector<double> starts{20, 10, 30};
    // 0.03 s before a cue counts as on it: the next press goes past it.
    EXPECT_EQ(nextCueTarget(starts, 0, 9.97), std::optional(20.0));
    EXPECT_EQ(nextCueTarget(starts, 2, 9.0), std::optional(12.0));
    // The playhead is on the last start, so there is no next cue; the search does not wrap round
    // to the first.
    EXPECT_EQ(nextCueTarget(starts, 0, 30), std::nullopt);
    // The tolerance works backwards too: 20.03 counts as on the cue at 20, so the press goes on to
    // 10 instead of returning to 20.
    EXPECT_EQ(previousCueTarget(starts, 0, 20.03), std::optional(10.0));
    // On the earliest cue the answer is no target at all, not a jump to 0.
    EXPECT_EQ(previousCueTarget(starts, 0, 10.0), std::nullopt);
    // Every shifted start below 0: nothing to go to.
    EXPECT_EQ(nextCueTarget(starts, -40, 0), std::nullopt);
    // The shift turns 20, 10 and 30 into -20, -30 and -10. All lie before a playhead at 100, yet
    // none is offered, since a seek cannot go below 0.
    EXPECT_EQ(previousCueTarget(starts, -40, 100), std::nullopt);
}

TEST(ManualAlignRules, CueUnderThePlayheadEndsBeforeItsEnd) {
    // The third cue overlaps both others and comes last in the list, so list order decides when
    // two cues hold the same time.
    const std::vector<SubtitleCue> cues{{10, 12, u"one"_s}, {12, 14, u"two"_s}, {11, 13, u"overlap"_s}};
    // Both "one" and "overlap" hold 11.5; the earlier entry wins.
    EXPECT_EQ(cueIndexAt(cues, 0, 11.5), std::optional<std::size_t>(0));
    // A cue holds its start but not its end: at 12.0 "one" is over and "two" has begun.
    EXPECT_EQ(cueIndexAt(cues, 0, 12.0), std::optional<std::size_t>(1));
    // With the cues shown 2 s later, 13.0 is the file's 11.0.
    EXPECT_EQ(cueIndexAt(cues, 2, 13.0), std::optional<std::size_t>(0));
    EXPECT_EQ(cueIndexAt(cues, 0, 14.0), std::nullopt);
    EXPECT_EQ(cueIndexAt({}, 0, 1.0), std::nullopt);
}

TEST(ManualAlignRules, RequestsAndTheirLogLines) {
    // A request for the whole file carries no window, and an offset chosen by hand counts as fully
    // certain. The segment request below differs by its source and by the two window bounds in
    // seconds.
    const SubtitleOffsetRequest whole = manualAlignRequest(u"/v.mkv"_s, u"/v.srt"_s, 1.5);
    EXPECT_EQ(whole.source, SubtitleOffsetSource::manual);
    EXPECT_DOUBLE_EQ(whole.confidence, 1.0);
    EXPECT_FALSE(whole.windowStart);
    const SubtitleOffsetRequest window = segmentAlignRequest(u"/v.mkv"_s, u"/v.srt"_s, -1.2, 60, 120);
    EXPECT_EQ(window.source, SubtitleOffsetSource::segment);
    EXPECT_EQ(window.windowStart, std::optional(60.0));
    EXPECT_EQ(window.windowEnd, std::optional(120.0));
    // The log has its own number format: one decimal and no plus sign, unlike the read-out, which
    // would show 1.5 as "+1.50 s".
    EXPECT_EQ(manualAlignLogLine(1.5), u"[Manual align] offset=1.5 s"_s);
    EXPECT_EQ(manualAlignLogLine(-2), u"[Manual align] offset=-2.0 s"_s);
    EXPECT_EQ(segmentAlignLogLine(-1.2, 600, 720), u"[Segment align] offset=-1.2 s range=600.0–720.0s"_s);
}

// The preview moves every timed line in the file's own format.
TEST(ManualAlignRules, ThePreviewKeepsTheSubtitlesFormat) {
    struct Case {
        QString extension;
        QString text;
        AlignPreviewText preview;
    };
    // The extension is matched in any letter case and comes back in lower case; "txt" comes back
    // as "srt", the format it was read as. Times without an hour in WebVTT gain one, so 00:01.000
    // becomes 00:00:01.250, while settings after the times, such as align:start, stay.
    const std::vector<Case> cases{
        {u"SRT"_s, u"1\n00:00:01,000 --> 00:00:02,000\nHi\n"_s,
         {u"1\n00:00:01,250 --> 00:00:02,250\nHi\n"_s, u"srt"_s}},
        {u"ssa"_s, u"Dialogue: 0,0:00:01.00,0:00:02.00,D,,0,0,0,,Hi\n"_s,
         {u"Dialogue: 0,0:00:01.25,0:00:02.25,D,,0,0,0,,Hi\n"_s, u"ssa"_s}},
        {u"Vtt"_s, u"WEBVTT\n\n00:01.000 --> 00:02.000 align:start\nHi\n"_s,
         {u"WEBVTT\n\n00:00:01.250 --> 00:00:02.250 align:start\nHi\n"_s, u"vtt"_s}},
        // Read as SRT, as the player would take it.
        {u"txt"_s, u"1\n00:00:01,000 --> 00:00:02,000\nHi\n"_s,
         {u"1\n00:00:01,250 --> 00:00:02,250\nHi\n"_s, u"srt"_s}},
    };
    for (const Case& c : cases) {
        // The offset is in seconds, so 0.25 moves both ends of a cue by 250 ms and leaves its
        // length as it was.
        const AlignPreviewText preview = alignPreviewText(c.text, c.extension, 0.25);
        // Comparing the whole text also shows that counters, headers and spoken lines come through
        // unchanged.
        EXPECT_EQ(preview.text, c.preview.text) << c.extension.toStdString();
        EXPECT_EQ(preview.extension, c.preview.extension) << c.extension.toStdString();
    }
}

TEST(ManualAlignRules, SegmentQuestionNoticesAndAnalysisLine) {
    // The question uses the same formats as the read-outs: 600 becomes "10:00.00" and -1.2 becomes
    // "-1.20 s".
    EXPECT_EQ(segmentCorrectionQuestion(600, 720, -1.2),
              u"Shift the cues between 10:00.00 and 12:00.00 by -1.20 s. Cues outside this window stay exactly "
              "where they are. The original is saved as a .bak."_s);
    const AlignNotice corrected = segmentCorrectionNotice(SubtitleManualAlignApplyOutcome::applied, 600, 720);
    EXPECT_EQ(corrected.text, u"Shifted the cues in 10:00.00–12:00.00. Re-analyzing to refresh the bands."_s);
    // A failure shows the message it came with; the general words stand in only when there is
    // none.
    EXPECT_EQ(wholeFileApplyNotice(SubtitleManualAlignApplyOutcome::failed, std::nullopt).text, u"Unknown error"_s);
    EXPECT_EQ(wholeFileApplyNotice(SubtitleManualAlignApplyOutcome::failed, u"disk full"_s).text, u"disk full"_s);

    AudioSyncResult result;
    result.suggestedOffset = -1.234;
    result.confidence = 0.876;
    result.matchedPairs = 41;
    // The onset count differs from the cue count so that a mix-up would show: the line must say 41
    // of 180, the cues, and not 41 of 300.
    result.totalSpeechOnsets = 300;
    result.totalCues = 180;
    EXPECT_EQ(analysisSuggestionLine(result), u"Suggested offset: -1.23 s · 88% confident · 41 of 180 pairs"_s);
    // Without a known fraction there is no percentage. With one it is rounded, not cut off: 0.416
    // gives 42%.
    EXPECT_EQ(analysisProgressText(std::nullopt), u"Analyzing audio…"_s);
    EXPECT_EQ(analysisProgressText(0.416), u"Analyzing audio… 42%"_s);
}

TEST(SpeechCueTimelineRules, AxisLengthGridAndLabels) {
    // A known duration is the axis length as it stands. Without one, the latest time in either
    // list counts, wherever it stands in its list, with some room after it: 1000 gives 1100. With
    // no times either, 60 keeps the axis from having no length.
    EXPECT_DOUBLE_EQ(timelineLength(2520, {10}, {20}), 2520);
    EXPECT_DOUBLE_EQ(timelineLength(0, {990}, {1000, 20}), 1100);
    EXPECT_DOUBLE_EQ(timelineLength(0, {}, {}), 60);

    // The limits belong to the finer step: a length of 60 still has lines every 10 s, and 61 moves
    // to every 30 s.
    const struct {
        double length;
        double step;
    } steps[] = {{60, 10}, {61, 30}, {300, 30}, {900, 60}, {1800, 120}, {2520, 300}, {3601, 600}};
    for (const auto& row : steps) EXPECT_DOUBLE_EQ(timelineGridStep(row.length), row.step) << row.length;

    QStringList labels;
    // The step for 2520 is 300, so the lines run from 0 to 2400; the next, 2700, would lie past
    // the end. That makes nine labels.
    for (double t = 0; t <= 2520; t += timelineGridStep(2520)) labels << timelineGridLabel(t);
    EXPECT_EQ(labels, (QStringList{u"0s"_s, u"5:00"_s, u"10:00"_s, u"15:00"_s, u"20:00"_s, u"25:00"_s, u"30:00"_s,
                                   u"35:00"_s, u"40:00"_s}));
    EXPECT_EQ(timelineGridLabel(30), u"30s"_s);
    EXPECT_EQ(timelineGridLabel(150), u"2:30"_s);
}

TEST(SpeechCueTimelineRules, SpansBandsMatchesAndTaps) {
    const TimelineAxis axis{658, 60};  // 600 px of plot, 10 px a second
    // The plot begins at x = 50, so 6 s lies at 50 + 6 * 10 = 110.
    EXPECT_DOUBLE_EQ(axis.xOf(6), 110);
    // A span reaching left of 0 starts at the plot's edge; a sliver is 1 px.
    const auto left = cueSpanOnPlot(axis, -2, 1);
    ASSERT_TRUE(left);
    // Unclipped, -2 s would lie at x = 30, over the lane labels.
    EXPECT_DOUBLE_EQ(left->left, 50);
    EXPECT_DOUBLE_EQ(left->right, 60);
    const auto sliver = cueSpanOnPlot(axis, 10, 10.01);
    ASSERT_TRUE(sliver);
    // The span lasts 0.01 s, which is 0.1 px at this scale, too thin to see without the minimum
    // width.
    EXPECT_DOUBLE_EQ(sliver->right - sliver->left, 1);
    // A span wholly before 0 or past the length gives nothing, instead of being squeezed to a
    // sliver at the edge.
    EXPECT_FALSE(cueSpanOnPlot(axis, -5, -2));
    EXPECT_FALSE(cueSpanOnPlot(axis, 70, 72));
    EXPECT_FALSE(driftBandOnPlot(axis, {70, 80, 1.0, 0.9}));

    // Speech 0.2 s from the cue's start still meets it; 0.3 s away is too far. With no speech at
    // all nothing is met.
    EXPECT_TRUE(cueStartMeetsSpeech({3.0, 10.2}, 10.0));
    EXPECT_FALSE(cueStartMeetsSpeech({3.0, 10.3}, 10.0));
    EXPECT_FALSE(cueStartMeetsSpeech({}, 10.0));

    const std::vector<DriftSegment> bands{{0, 20, 0.3, 0.9}, {20, 40, -0.8, 0.9}};
    // The tap lies inside the first band, but that band's offset of 0.3 is too small to need
    // correcting, so nothing is picked.
    EXPECT_FALSE(tappedDriftSegment(axis, bands, axis.xOf(10)));
    const auto tapped = tappedDriftSegment(axis, bands, axis.xOf(25));
    ASSERT_TRUE(tapped);
    EXPECT_DOUBLE_EQ(tapped->localOffsetSec, -0.8);
    EXPECT_FALSE(tappedDriftSegment(axis, bands, axis.xOf(45)));
    EXPECT_FALSE(tappedDriftSegment(TimelineAxis{50, 60}, bands, 40));
}

TEST(SpeechCueTimelineRules, ATapHitsTheFirstBandNeedingCorrectionThatHoldsTheTime) {
    // 158 wide: a plot of 100 px from x = 50 over 100 s, so x - 50 is the time.
    const DriftSegment small{10, 20, -0.4, 0.9};
    // An offset of exactly 0.5 s in size already needs correction, the same limit as for applying
    // an offset.
    const DriftSegment atLimit{10, 20, -0.5, 0.9};
    const DriftSegment later{30, 40, 1.2, 0.9};
    const DriftSegment overlapping{35, 45, 2.0, 0.9};
    const std::vector<DriftSegment> segments{small, atLimit, later, overlapping};
    struct Case {
        double x;
        TimelineAxis axis;
        std::optional<DriftSegment> hit;
    };
    // The tap at 87 is time 37, which both later and overlapping hold, so the first one listed is
    // hit. At 90 the time is 40, the excluded end of later, and only overlapping is left.
    const Case cases[] = {
        {65, {158, 100}, atLimit},       // the smaller offset is passed over
        {60, {158, 100}, atLimit},       // a band's start is inside it
        {70, {158, 100}, std::nullopt},  // its end is not
        {87, {158, 100}, later},         // the first in list order wins an overlap
        {90, {158, 100}, overlapping},
        {40, {158, 100}, std::nullopt},  // over the lane labels: before time 0
        {65, {57, 100}, std::nullopt},   // no plot left: taps are ignored
        {65, {158, 0}, std::nullopt},    // no length
    };
    for (const Case& c : cases) EXPECT_EQ(tappedDriftSegment(c.axis, segments, c.x), c.hit) << c.x;
}

GeneratedSegment segment(qint64 start, std::optional<double> confidence) {
    return {start, start + 1000, u"line"_s, confidence, {}};
}

TEST(SegmentConfidence, ThresholdSplitsAndFilters) {
    // One segment lies above the threshold of 0.6, one below it, and one has no confidence.
    const std::vector<GeneratedSegment> segments{segment(0, 0.9), segment(1000, 0.5), segment(2000, std::nullopt)};
    EXPECT_TRUE(hasConfidence(segments));
    EXPECT_EQ(confidenceMark(0.5, 0.6), ConfidenceMark::flagged);
    EXPECT_EQ(confidenceMark(0.5, 0.45), ConfidenceMark::ok);
    EXPECT_EQ(confidenceMark(std::nullopt, 0.6), ConfidenceMark::none);

    const ConfidenceSplit split = splitByThreshold(segments, 0.6);
    ASSERT_EQ(split.below.size(), 1u);
    EXPECT_EQ(split.below.front().startMs, 1000);
    // The segment without a confidence goes with the ones at or above the threshold, so only a
    // measured low value puts a line among those to check.
    EXPECT_EQ(split.atOrAbove.size(), 2u);

    EXPECT_EQ(visibleSegments(segments, 0.6, true), split.below);
    EXPECT_EQ(visibleSegments(segments, 0.6, false), segments);
    // With a threshold of 0.45 nothing is below it, so the filter leaves an empty list. That
    // differs from a list with no confidences at all, as below, which is shown whole.
    EXPECT_TRUE(visibleSegments(segments, 0.45, true).empty());
    // Without any confidence the filter shows everything.
    const std::vector<GeneratedSegment> plain{segment(0, std::nullopt)};
    EXPECT_FALSE(hasConfidence(plain));
    EXPECT_EQ(visibleSegments(plain, 0.6, true), plain);

    EXPECT_EQ(confidencePercentText(0.7), u"70%"_s);
    EXPECT_EQ(confidencePercentText(std::nullopt), u"—"_s);
}

}  // namespace
}  // namespace vlx
