// The Edit & align editor's rules over its cues: typed times and offsets,
// the shown times, the saved SRT, the active cue, confidences, commits and
// reading-speed fits.
#include "app/subtitles/files/review/edit_align_cues.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vlx {
namespace {

// The braces fill EditorCue by position, so a change in the order of its members changes what this
// helper sets. Times are in seconds, both optionals start empty, and the key stays 0 except in the
// cleaning round trip, which passes its own.
EditorCue editorCue(double start, double end, const char* text, int key = 0) {
    return {start, end, QString::fromUtf8(text), std::nullopt, std::nullopt, key};
}

TEST(EditAlignCuesTest, TypedTimes) {
    struct Case {
        const char* typed;
        std::optional<double> seconds;
    };
    // A colon makes the last part seconds and each part before it worth 60 times more: "1:02:05.5"
    // is 3600 + 120 + 5.5 = 3725.5. Only the leading part may pass 59, so "90:00" is 5400 while
    // "1:75" is refused. A comma works as the decimal point, and outer spaces are ignored.
    const Case cases[] = {
        {"1:23.450", 83.45}, {"83.45", 83.45},   {"0:00:07", 7.0},     {"83,45", 83.45},
        {"90:00", 5400.0},   {" 1:02:05.5 ", 3725.5}, {":5", 5.0},     {"00:00.000", 0.0},
        {"1:75", std::nullopt},     // seconds 60 or more with a colon
        {"1.5:00", std::nullopt},   // fractional minutes
        {"1:60:00", std::nullopt},  // minutes 60 or more with hours
        {"1.5:00:00", std::nullopt},  // fractional hours
        {"1:2:3:4", std::nullopt},  {"-5", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt},
        {"1:-5", std::nullopt},     {"inf", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> parsed = parseCueTime(QString::fromUtf8(c.typed));
        // This has to be a fatal check. Once both sides agree on having a value, the test of
        // parsed alone also covers the dereference of c.seconds below.
        ASSERT_EQ(parsed.has_value(), c.seconds.has_value()) << c.typed;
        if (parsed) {
            EXPECT_NEAR(*parsed, *c.seconds, 1e-9) << c.typed;
        }
    }
}

TEST(EditAlignCuesTest, ShownTimes) {
    EXPECT_EQ(formatCueTime(83.45), QStringLiteral("01:23.450"));
    EXPECT_EQ(formatCueTime(3725.5), QStringLiteral("1:02:05.500"));
    // Rounding to whole milliseconds comes before the split into minutes and seconds. 59.9996
    // becomes 60000 ms and carries into the minute; splitting first would show 00:60.000.
    EXPECT_EQ(formatCueTime(59.9996), QStringLiteral("01:00.000"));
    EXPECT_EQ(formatCueTime(-3), QStringLiteral("00:00.000"));
    EXPECT_EQ(formatCueTime(std::nan("")), QStringLiteral("00:00.000"));
    // 360000 seconds are 100 hours. The hour part appears only when it is needed, has no leading
    // zero and does not wrap at a day.
    EXPECT_EQ(formatCueTime(36000 * 10), QStringLiteral("100:00:00.000"));
}

TEST(EditAlignCuesTest, OffsetField) {
    EXPECT_EQ(parseAlignmentOffsetText(QStringLiteral("1,5s")), 1.5);
    EXPECT_EQ(parseAlignmentOffsetText(QStringLiteral(" -2.25 s ")), -2.25);
    EXPECT_FALSE(parseAlignmentOffsetText(QStringLiteral("soon")).has_value());
    // Parsing and limiting are separate steps: 45 is a valid text, and only clampOffset brings it
    // back to the 30 second limit.
    EXPECT_EQ(clampOffset(*parseAlignmentOffsetText(QStringLiteral("45"))), 30.0);
    EXPECT_EQ(clampOffset(-31), -30.0);
    EXPECT_EQ(formatOffset(-0.05), QStringLiteral("-0.05"));
}

TEST(EditAlignCuesTest, ANegativeOffsetShowsAndSavesFromZeroAndTypedTimesStoreTheOwnTime) {
    EditorCue first = editorCue(1.5, 3.0, "First");
    // 1.5 - 2.0 would be -0.5, so the shown start stops at zero. The end, 3.0 - 2.0, stays at 1.0,
    // which shortens the saved cue instead of moving it.
    EXPECT_EQ(shownTime(first.start, -2.0), 0.0);
    EXPECT_EQ(editorCuesToSrt({first}, -2.0), QStringLiteral("1\n00:00:00,000 --> 00:00:01,000\nFirst"));
    // The typed time is on the shown scale, so the offset is taken off again before storing: 0 -
    // (-2.0) = 2.0. Storing the typed 0 directly would apply the offset twice at the next display.
    ASSERT_TRUE(commitCueTime(first, CueTimeField::in, QStringLiteral("00:00.000"), -2.0));
    EXPECT_EQ(first.start, 2.0);
}

TEST(EditAlignCuesTest, SavedSrtIsSortedRenumberedAndKeepsEachCueWhole) {
    // A blank line ends a cue in SRT, so the empty and the spaces-only line inside "Sooner" must
    // go, or the rest of its text would be read as a broken cue. The end 2.0004 rounds to 2000 ms.
    const std::vector<EditorCue> cues = {editorCue(5.0, 6.0, "  Later  "), editorCue(1.0, 2.0004, "Sooner\n\n  \nstill sooner"),
                                         editorCue(3661.0, 3662.5, "An hour on")};
    EXPECT_EQ(editorCuesToSrt(cues, 0.0), QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nSooner\nstill sooner\n\n"
                                                         "2\n00:00:05,000 --> 00:00:06,000\nLater\n\n"
                                                         "3\n01:01:01,000 --> 01:01:02,500\nAn hour on"));
    EXPECT_EQ(cues[0].text, QStringLiteral("  Later  "));  // the list keeps its order and texts
    EXPECT_EQ(editorCuesToSrt({}, 0.0), QString());
}

TEST(EditAlignCuesTest, TheFirstOfTwoOverlappingCuesIsActive) {
    // The list is deliberately not in time order. At 12 s both A (10 to 20) and B (5 to 15) apply,
    // and the lower index wins, not the earlier start. Positions are in microseconds, cue times in
    // seconds.
    const std::vector<EditorCue> cues = {editorCue(10, 20, "A"), editorCue(5, 15, "B"), editorCue(30, 31, "C")};
    EXPECT_EQ(activeCueAt(cues, 0, 12'000'000), 0);
    EXPECT_EQ(activeCueAt(cues, 0, 7'000'000), 1);
    EXPECT_EQ(activeCueAt(cues, 0, 20'000'000), -1);  // the end is outside
    EXPECT_EQ(activeCueAt(cues, 0, 30'000'999), 2);
    // With one second of offset C is shown from 31 to 32, so 31.5 s falls inside it. By its own
    // times, 30 to 31, it would already be over.
    EXPECT_EQ(activeCueAt(cues, 1.0, 31'500'000), 2);  // shown times move with the offset
    EXPECT_EQ(activeCueAt({}, 0, 0), -1);
}

TEST(EditAlignCuesTest, ConfidenceComesFromTheNearestSegmentWithinReach) {
    const std::vector<EditorCue> cues = {editorCue(0.1, 1, "a"), editorCue(2.0, 3, "b"), editorCue(5.0, 6, "c"), editorCue(9.0, 10, "d")};
    // Starts must be whole numbers, so the text "9000" does not count although it equals the start
    // of cue d, and the bare 3 is skipped without spoiling the rest of the array.
    const QString segments = QStringLiteral(
        R"([{"start_ms":0,"confidence":0.9},{"start_ms":1400,"confidence":0.5},)"
        R"({"start_ms":2600,"confidence":0.7},{"start_ms":4250},{"start_ms":"9000","confidence":1},3])");
    const auto found = confidenceNearCueStart(segments, cues);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0], 0.9);
    EXPECT_EQ(found[1], 0.5);  // 600 ms from both: the earlier wins
    EXPECT_FALSE(found[2].has_value());  // nearest is 750 ms away but has no confidence
    EXPECT_FALSE(found[3].has_value());  // the only entry near it is unusable
    for (const auto& none : confidenceNearCueStart(QStringLiteral("not json"), cues)) EXPECT_FALSE(none);

    // How far a segment reaches, and which entries count at all.
    const struct {
        double cueStart;
        const char* json;
        std::optional<double> confidence;
    } reach[] = {
        {2.0, R"([{"start_ms":2750,"confidence":0.4}])", 0.4},
        {2.0, R"([{"start_ms":2751,"confidence":0.4}])", std::nullopt},
        {1.5, R"([{"start_ms":1500.0,"confidence":0.4}])", std::nullopt},
        {1.5, R"({"start_ms":1500,"confidence":0.4})", std::nullopt},
        {12.3456, R"([{"start_ms":11595,"confidence":0.3},{"start_ms":13096,"confidence":0.8}])", 0.8},
    };
    // The reach is 750 ms, inclusive, measured from the cue start rounded to whole milliseconds.
    // In the last row 12.3456 s becomes 12346 ms, which is 751 from 11595 and 750 from 13096, so
    // only 0.8 is in reach. Truncating to 12345 would pick 0.3 instead.
    for (const auto& row : reach) {
        SCOPED_TRACE(row.json);
        const auto one = confidenceNearCueStart(QString::fromUtf8(row.json), {editorCue(row.cueStart, 20, "x")});
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0], row.confidence);
    }
}

TEST(EditAlignCuesTest, CommittingTimes) {
    EditorCue edited = editorCue(10, 12, "x");
    EXPECT_FALSE(commitCueTime(edited, CueTimeField::in, QStringLiteral("1:75"), 0));
    EXPECT_EQ(edited.error, QStringLiteral("'1:75' is not a time. Try 1:23.450, 83.45, or 0:00:07."));
    // A refused commit leaves the stored time as it was and only sets the error, which quotes the
    // typed text.
    EXPECT_EQ(edited.start, 10);
    EXPECT_FALSE(commitCueTime(edited, CueTimeField::out, QStringLiteral("9"), 0));
    EXPECT_EQ(edited.error, QStringLiteral("A cue cannot end before it starts."));
    EXPECT_EQ(edited.end, 12);
    // A cue of zero length is allowed; only an end before the start is refused. The successful
    // commit also clears the error left by the refused one.
    EXPECT_TRUE(commitCueTime(edited, CueTimeField::out, QStringLiteral("10"), 0));  // end equal to start
    EXPECT_FALSE(edited.error.has_value());
    EXPECT_EQ(edited.end, 10);
}

TEST(EditAlignCuesTest, FittingToReadingSpeedNeverRunsIntoTheNextCue) {
    std::vector<EditorCue> cues = {editorCue(1.0, 1.2, "Hi"), editorCue(2.0, 2.1, "There"), editorCue(10.0, 10.5, "End")};
    cues[0].error = QStringLiteral("old");
    EXPECT_TRUE(runsIntoNextCue({editorCue(0, 3, "a"), editorCue(2, 4, "b")}, 0));
    fitCueToReadingSpeed(cues, 0);
    // The minimum length of 1.5 s would end this cue at 2.5, past the next start at 2.0. The fit
    // stops 0.08 s before that start instead, giving 1.92.
    EXPECT_DOUBLE_EQ(cues[0].end, 1.92);
    EXPECT_FALSE(cues[0].error.has_value());
    fitAllToReadingSpeed(cues);
    EXPECT_DOUBLE_EQ(cues[1].end, 8.0);   // stretched, capped at 6 s
    EXPECT_DOUBLE_EQ(cues[2].end, 11.5);  // the last cue gets the minimum
    // The last index has no next cue, so the check has to answer false there without reading past
    // the end.
    for (std::size_t i = 0; i < cues.size(); ++i) EXPECT_FALSE(runsIntoNextCue(cues, i));
}

TEST(EditAlignCuesTest, CleaningRoundTripTakesOwnTimesInWholeMilliseconds) {
    std::vector<EditorCue> cues = {editorCue(1.2344, 2.0, "a", 7)};
    cues[0].confidence = 0.6;
    const std::vector<CleanableCue> input = cleaningInput(cues);
    ASSERT_EQ(input.size(), 1u);
    // 1.2344 s is 1234.4 ms and rounds to 1234. The fraction is lost for good, which is why the
    // cue comes back as 1.234 below.
    EXPECT_EQ(input[0].startMs, 1234);
    EXPECT_EQ(input[0].confidence, 0.6);
    int nextKey = 40;
    // nextKey is taken by reference: each cue made here gets the current value and moves it on by
    // one. The old key 7 is not carried through the cleaning.
    const std::vector<EditorCue> back = cuesFromCleaning(input, nextKey);
    EXPECT_DOUBLE_EQ(back[0].start, 1.234);
    EXPECT_EQ(back[0].rowKey, 40);
    EXPECT_EQ(nextKey, 41);
}

TEST(EditAlignCuesTest, AContentThatGaveNoCuesCannotBeSaved) {
    // A text that is there but yields no cues must not be replaced by the empty string that an
    // empty cue list turns into. With no text to begin with, as in the next line, an empty list
    // may be saved.
    EXPECT_FALSE(editorMaySave(QStringLiteral("WEBVTT\n\n00:01.000 --> 00:02.000\nHi"), {}));
    EXPECT_TRUE(editorMaySave(QString(), {}));
    EXPECT_TRUE(editorMaySave(QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nHi"), {editorCue(1, 2, "Hi")}));
}

}  // namespace
}  // namespace vlx
