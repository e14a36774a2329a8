/*
 * Checks the functions that move the times in SRT, ASS and VTT text, comparing the full output
 * text and the number of changed lines. Tables of cases go through shiftSubtitleText, which takes
 * the extension, an offset in seconds and an optional window; further tests call shiftSrtText,
 * shiftVttText and retimeSubtitleText directly. A case that must leave the text alone repeats its
 * input as the expected output with a count of 0, so stray edits to headers, separators or line
 * ends show up as well.
 */
#include "app/subtitles/files/subtitle_shift.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// An empty window lets the shift reach the whole text. The count is of lines, not of times: a
// timing line whose start and end both move adds 1.
struct ShiftCase {
    const char* name;
    QString extension;
    QString text;
    double offset;
    std::optional<SubtitleShiftWindow> window;
    QString shifted;
    int changed;
};

TEST(SubtitleShift, MovesOnlyTheTimesOfTimedLines) {
    // The second cue mixes a dot with a comma and carries text after its end time, so a rewrite
    // that normalised separators or dropped the tail would be noticed.
    const QString srt = u"1\n00:00:01,000 --> 00:00:02,500\nHello\n\n2\n00:00:03.000 --> 00:00:04,000 X1:5\nBye\n"_s;
    const QString ass =
        u"[Script Info]\nTimer: 100.0000\n\n[Events]\nComment: 0,0:00:01.00,0:00:02.00,D,,0,0,0,,x\n"
        u"Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hi, there\n"
        u"Dialogue: Marked=0,0:00:05.00,0:00:06.00,D,,0,0,0,,SSA\n"_s;
    // The NOTE line holds something like a time but no arrow, and the cue leaves out its hours,
    // which the shifted output has to add.
    const QString vtt = u"WEBVTT\n\nNOTE kept 00:00\n\n00:01.000 --> 00:02.000 align:start\nHi\n"_s;
    // Offsets of 0.4 and -0.49 change nothing while -0.5 does. Times stop at zero: 300 ms less 500
    // ms becomes 0, and a line already at zero is not counted. For the rounding, -0.5625 s is
    // -562.5 ms, which becomes -563, so 10,000 ms turns into 9,437. In ASS, 1,000 + 1,234 ms is
    // 2,234 ms, written as 2.23.
    const std::vector<ShiftCase> cases{
        {"below the threshold", u"srt"_s, srt, 0.4, {}, srt, 0},
        {"just below, negative", u"srt"_s, srt, -0.49, {}, srt, 0},
        {"unknown extension", u"sub"_s, srt, 5, {}, srt, 0},
        {"srt keeps each separator and the rest of the line",
         u"SRT"_s,
         srt,
         1.5,
         {},
         u"1\n00:00:02,500 --> 00:00:04,000\nHello\n\n2\n00:00:04.500 --> 00:00:05,500 X1:5\nBye\n"_s,
         2},
        {"negative past zero, zero lines unchanged",
         u"srt"_s,
         u"00:00:00,300 --> 00:00:02,000\n00:00:00,000 --> 00:00:00,000\n"_s,
         -0.5,
         {},
         u"00:00:00,000 --> 00:00:01,500\n00:00:00,000 --> 00:00:00,000\n"_s,
         1},
        {"crlf keeps its CRs",
         u"srt"_s,
         u"1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n"_s,
         -0.5,
         {},
         u"1\r\n00:00:00,500 --> 00:00:01,500\r\nA\r\n"_s,
         1},
        {"reaching 100 hours",
         u"srt"_s,
         u"99:59:59,000 --> 99:59:59,500\n"_s,
         1,
         {},
         u"100:00:00,000 --> 100:00:00,500\n"_s,
         1},
        {"ass truncates centiseconds, keeps comments and header",
         u"ass"_s,
         ass,
         1.234,
         {},
         u"[Script Info]\nTimer: 100.0000\n\n[Events]\nComment: 0,0:00:01.00,0:00:02.00,D,,0,0,0,,x\n"
         u"Dialogue: 0,0:00:02.23,0:00:03.23,Default,,0,0,0,,Hi, there\n"
         u"Dialogue: Marked=0,0:00:06.23,0:00:07.23,D,,0,0,0,,SSA\n"_s,
         2},
        {"vtt always writes hours",
         u"vtt"_s,
         vtt,
         1,
         {},
         u"WEBVTT\n\nNOTE kept 00:00\n\n00:00:02.000 --> 00:00:03.000 align:start\nHi\n"_s,
         1},
        {"rounding is half away from zero",
         u"srt"_s,
         u"00:00:10,000 --> 00:00:11,000\n"_s,
         -0.5625,
         {},
         u"00:00:09,437 --> 00:00:10,437\n"_s,
         1},
    };
    for (const ShiftCase& c : cases) {
        EXPECT_EQ(shiftSubtitleText(c.text, c.extension, c.offset, c.window),
                  (ShiftedSubtitleText{c.shifted, c.changed}))
            << c.name;
    }
}

// 10^15 ms is 277,777,777 h 46:40.000; past it a time cannot be kept exact.
TEST(SubtitleShift, ALineWithATimeOutOfRangeStaysAsItStands) {
    // A billion hours is 3.6 * 10^15 ms, beyond the limit before any offset is added.
    const QString farAss = u"Dialogue: 0,1000000000:00:00.00,1000000000:00:01.00,D,,0,0,0,,Far\n"_s;
    const QString farVtt = u"1000000000:00:00.000 --> 1000000000:00:01.000\nFar\n"_s;
    // The limit holds for the time read, the time written and both ends of a line. 277777777 h is
    // 999,999,997,200,000 ms and in range, but one hour more crosses 10^15. 277777778 h is already
    // out, so it stays even when the offset would bring it back. One such line does not stop its
    // neighbours from moving.
    const std::vector<ShiftCase> cases{
        {"ass a billion hours on", u"ass"_s, farAss, 3600, {}, farAss, 0},
        {"ass a billion hours back", u"ass"_s, farAss, -3600, {}, farAss, 0},
        {"vtt a billion hours on", u"vtt"_s, farVtt, 3600, {}, farVtt, 0},
        {"vtt an end out of range", u"vtt"_s, u"00:00:01.000 --> 300000000:00:00.000\n"_s, 1, {},
         u"00:00:01.000 --> 300000000:00:00.000\n"_s, 0},
        {"vtt moved past the limit", u"vtt"_s, u"277777777:00:00.000 --> 277777777:00:01.000\n"_s, 3600, {},
         u"277777777:00:00.000 --> 277777777:00:01.000\n"_s, 0},
        {"vtt the cues in range still move", u"vtt"_s, u"00:00:01.000 --> 00:00:02.000\n"_s + farVtt, 3600, {},
         u"01:00:01.000 --> 01:00:02.000\n"_s + farVtt, 1},
        {"vtt moved back into range", u"vtt"_s, u"277777778:00:00.000 --> 277777778:00:01.000\n"_s, -3600, {},
         u"277777778:00:00.000 --> 277777778:00:01.000\n"_s, 0},
    };
    for (const ShiftCase& c : cases) {
        EXPECT_EQ(shiftSubtitleText(c.text, c.extension, c.offset, c.window),
                  (ShiftedSubtitleText{c.shifted, c.changed}))
            << c.name;
    }
    // A retiming that would carry a time past the limit leaves its line too.
    const QString near = u"00:00:01.000 --> 00:00:02.000\n"_s;
    // The start of 1,000 ms becomes 10^16, ten times the limit yet far below the qint64 maximum of
    // about 9.2 * 10^18, so the multiplication itself cannot overflow.
    const auto retimed = retimeSubtitleText(near, u"vtt"_s, [](qint64 start, qint64 end) {
        return std::optional(std::pair{start * 10'000'000'000'000, end});
    });
    EXPECT_EQ(retimed, (ShiftedSubtitleText{near, 0}));
}

TEST(SubtitleShift, WindowTestsTheStartOnly) {
    // The starts lie at 60, 119.9, 120 and 59.9 s, around both edges of the window. The second
    // line ends outside it and the fourth ends inside it, which must make no difference.
    const QString text =
        u"00:01:00,000 --> 00:01:01,000\n00:01:59,900 --> 00:02:01,000\n"
        u"00:02:00,000 --> 00:02:01,000\n00:00:59,900 --> 00:01:01,000\n"_s;
    // The window includes its start and excludes its end: 60 and 119.9 move, 120 and 59.9 stay.
    const auto shifted = shiftSubtitleText(text, u"srt"_s, 1, SubtitleShiftWindow{60, 120});
    EXPECT_EQ(shifted.text,
              u"00:01:01,000 --> 00:01:02,000\n00:02:00,900 --> 00:02:02,000\n"
              u"00:02:00,000 --> 00:02:01,000\n00:00:59,900 --> 00:01:01,000\n"_s);
    EXPECT_EQ(shifted.changedLines, 2);
    // A start without an end moves everything from the start on.
    EXPECT_EQ(shiftSubtitleText(text, u"srt"_s, 1, SubtitleShiftWindow{60, std::nullopt}).changedLines, 3);
}

TEST(SubtitleShift, DirectShiftWritesTheStandardFormEvenAtZero) {
    const QString text = u"0:00:01,000-->0:00:02,000\n00:00:03,000 --> 00:00:04,000\n"_s;
    // The direct functions take the window before the offset and have no lower threshold. At
    // offset 0 the first line still gains an hour digit and spaces around the arrow, which counts
    // as a change; the second is in standard form already and does not count.
    EXPECT_EQ(shiftSrtText(text, std::nullopt, 0),
              (ShiftedSubtitleText{u"00:00:01,000 --> 00:00:02,000\n00:00:03,000 --> 00:00:04,000\n"_s, 1}));
    // Three hour digits are no SRT timing for the shift any more.
    EXPECT_EQ(shiftSrtText(u"100:00:00,000 --> 100:00:01,000"_s, std::nullopt, 1).changedLines, 0);
    EXPECT_EQ(shiftVttText(u"1:00:01.000 --> 01:00:02.000"_s, std::nullopt, 0).text,
              u"01:00:01.000 --> 01:00:02.000"_s);
}

}  // namespace
}  // namespace vlx
