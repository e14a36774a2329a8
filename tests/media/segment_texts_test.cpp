/*
 * Checks the texts and colours shown for a media segment: its time format, its tooltip line and
 * the colour of its kind. A small builder makes a segment row from a kind, two times and a
 * confidence, and the tests pass such rows to the formatting functions and compare whole strings
 * or colour numbers.
 */
#include "app/media/player/segment_texts.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

MediaItemSegment segmentTextRow(const char* kind, qint64 startMs, qint64 endMs, double confidence) {
    MediaItemSegment row;
    row.kind = QString::fromUtf8(kind);
    row.startMs = startMs;
    row.endMs = endMs;
    row.confidence = confidence;
    return row;
}

TEST(SegmentTexts, TimesReadMinutesUnderAnHourAndHoursFromThere) {
    struct Case {
        qint64 ms;
        const char* text;
    };
    const Case cases[] = {
        {0, "0:00"},
        {59'999, "0:59"},
        {60'000, "1:00"},
        {3'599'999, "59:59"},
        {3'600'000, "1:00:00"},
        {36'000'000, "10:00:00"},
        {3'725'000, "1:02:05"},
        {-1'500, "0:00"},
    };
    // Part seconds are cut, not rounded: 59'999 ms reads 0:59. A negative time reads as zero.
    for (const Case& c : cases) EXPECT_EQ(formatSegmentTime(c.ms), QString::fromUtf8(c.text)) << c.ms;
}

TEST(SegmentTexts, TooltipNamesKindTimesInStoredOrderAndRoundedConfidence) {
    EXPECT_EQ(segmentTooltipText(segmentTextRow("intro", 5'000, 65'000, 0.876)),
              QStringLiteral("intro  ·  0:05 → 1:05  ·  88% confidence"));
    EXPECT_EQ(segmentTooltipText(segmentTextRow("outro", 90'000, 30'000, 1.0)),
              QStringLiteral("outro  ·  1:30 → 0:30  ·  100% confidence"));
    EXPECT_EQ(segmentTooltipText(segmentTextRow("ad", 0, 0, 0.0)), QStringLiteral("ad  ·  0:00 → 0:00  ·  0% confidence"));
    // 0.125 is exact in binary, so 12.5 is a true half and must round up to 13.
    EXPECT_EQ(segmentTooltipText(segmentTextRow("ad", 0, 0, 0.125)), QStringLiteral("ad  ·  0:00 → 0:00  ·  13% confidence"));
}

TEST(SegmentTexts, ColourByExactKindAndTheme) {
    const quint32 accent = 0x3366CC;
    struct Case {
        const char* kind;
        bool dark;
        quint32 rgb;
    };
    const Case cases[] = {
        {"intro", false, accent},    {"recap", true, accent},    {"outro", false, 0x92400E},
        {"credits", true, 0xFCD34D}, {"Intro", false, 0x991B1B}, {"preview", true, 0xFCA5A5},
    };
    for (const Case& c : cases) {
        // The accent goes in with an opaque alpha byte, yet the expected colours have none, so the
        // result carries red, green and blue alone.
        EXPECT_EQ(segmentKindColor(segmentTextRow(c.kind, 0, 0, 0), c.dark, 0xFF000000 | accent), c.rgb) << c.kind;
    }
}

}  // namespace
}  // namespace vlx
