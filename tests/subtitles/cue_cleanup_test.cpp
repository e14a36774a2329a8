// The cleaning of generated cues, its report lines and the reading-speed
// timing.
#include "app/subtitles/files/cue_cleanup.h"

#include <gtest/gtest.h>

#include <limits>

namespace vlx {
namespace {

// Takes the text as UTF-8 because some cues hold music notes. Without a confidence the cue carries
// none, which is different from zero.
CleanableCue cleanable(qint64 start, qint64 end, const char* text, std::optional<double> confidence = std::nullopt) {
    return {start, end, QString::fromUtf8(text), confidence};
}

QStringList textsOf(const std::vector<CleanableCue>& cues) {
    QStringList texts;
    for (const CleanableCue& each : cues) texts << each.text;
    return texts;
}

TEST(CueCleanupTest, EachPassRemovesOnlyWhatItIsFor) {
    const std::vector<CleanableCue> input = {
        cleanable(0, 900, "   "),                       // empty
        cleanable(1000, 1000, "zero length"),           // empty: does not end after it starts
        cleanable(2000, 3000, "[door slams]"),          // sound description
        cleanable(3100, 4000, "- *Gasp* (music)"),      // only descriptions
        cleanable(4100, 5000, "♪ la la ♪"),             // a sung line between notes
        cleanable(6000, 7000, "Over silence"),          // silent
        cleanable(8000, 9000, "Thank you for watching!"),  // invented
        cleanable(10000, 11000, "Keep me [laughs]"),    // words beside a description stay
    };
    // The silence covers 6000 to 6950, or 950 of the 1000 ms of "Over silence", which is enough to
    // remove it.
    const CleanedCues cleaned = cleanGeneratedCues(input, {{5900, 6950}});
    EXPECT_EQ(textsOf(cleaned.cues), QStringList{QStringLiteral("Keep me [laughs]")});
    // Seven of the eight cues go: 2 + 3 + 1 + 1. Each is counted by one pass only, so a cue
    // removed early is not counted again. The blank cue is counted but gives no sample, which
    // leaves exactly the six samples below.
    EXPECT_EQ(cleaned.report.emptyRemoved, 2);
    EXPECT_EQ(cleaned.report.soundDescriptionsRemoved, 3);
    EXPECT_EQ(cleaned.report.silentRemoved, 1);
    EXPECT_EQ(cleaned.report.inventedRemoved, 1);
    // Samples in the order the passes met them, at most six, no empty ones.
    EXPECT_EQ(cleaned.report.samples,
              (QStringList{QStringLiteral("zero length"), QStringLiteral("[door slams]"),
                           QStringLiteral("- *Gasp* (music)"), QStringLiteral("♪ la la ♪"),
                           QStringLiteral("Over silence"), QStringLiteral("Thank you for watching!")}));
}

TEST(CueCleanupTest, ACueHalfOverSilenceStays) {
    // The two silences overlap, so together they cover 0 to 880, or 88% of the cue, and it stays.
    // Adding their lengths would give 930 ms, counting 800 to 850 twice.
    const CleanedCues cleaned = cleanGeneratedCues({cleanable(0, 1000, "Half")}, {{0, 850}, {800, 880}});
    EXPECT_EQ(cleaned.cues.size(), 1u);
    EXPECT_FALSE(cleaned.report.changedSomething());
}

TEST(CueCleanupTest, StuckRunsCollapseAndDuplicatesMerge) {
    // Texts are compared without regard to case or punctuation, so "Again", "again!" and "AGAIN"
    // are one run of three. The run keeps its first cue and loses the other two. The last "Hello"
    // starts 10 seconds after the merged one ends, too late to join it.
    const CleanedCues cleaned = cleanGeneratedCues(
        {
            cleanable(0, 1000, "Again"),
            cleanable(1500, 2500, "again!"),
            cleanable(5000, 6000, "AGAIN"),   // gap 2500 ms: still the run
            cleanable(7000, 8000, "Hello", 0.9),
            cleanable(9500, 10000, "hello", 0.4),  // 1500 ms after: merged, later end, lower confidence
            cleanable(20000, 21000, "Hello"),  // far away: its own cue
        },
        {});
    ASSERT_EQ(textsOf(cleaned.cues),
              (QStringList{QStringLiteral("Again"), QStringLiteral("Hello"), QStringLiteral("Hello")}));
    EXPECT_EQ(cleaned.report.stuckRepeatsRemoved, 2);
    EXPECT_EQ(cleaned.report.duplicatesMerged, 1);
    // The merged cue spans both: the end comes from the second, 10000 instead of 8000, and the
    // confidence is the lower of 0.9 and 0.4.
    EXPECT_EQ(cleaned.cues[1].endMs, 10000);
    EXPECT_EQ(cleaned.cues[1].confidence, 0.4);
    // Merged cues give no samples; the stuck run's removed cues do.
    EXPECT_EQ(cleaned.report.samples, (QStringList{QStringLiteral("again!"), QStringLiteral("AGAIN")}));
}

// Two equal cues do not make a stuck run, unlike the three above. The 3000 ms between them is also
// too wide for a merge, so neither pass touches them.
TEST(CueCleanupTest, TwoEqualCuesAreNoStuckRun) {
    const CleanedCues cleaned = cleanGeneratedCues({cleanable(0, 1000, "Twice"), cleanable(4000, 5000, "Twice")}, {});
    EXPECT_EQ(cleaned.cues.size(), 2u);
    EXPECT_EQ(cleaned.report.stuckRepeatsRemoved, 0);
}

TEST(CueCleanupTest, OverlapsAndFlickerGapsClose) {
    const CleanedCues cleaned = cleanGeneratedCues(
        {
            cleanable(3000, 4500, "Third"),   // out of order: sorted first
            cleanable(0, 1500, "First"),      // overlaps the next: ends 80 ms before it
            cleanable(1000, 2850, "Second"),  // 150 ms gap to the next: closed to 80
        },
        {});
    ASSERT_EQ(textsOf(cleaned.cues),
              (QStringList{QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")}));
    // Every end is reckoned from the start of the next cue less 80 ms, which is why sorting has to
    // come first: 1000 - 80 = 920 for the overlap and 3000 - 80 = 2920 for the flicker gap. Starts
    // are never moved.
    EXPECT_EQ(cleaned.cues[0].endMs, 920);
    EXPECT_EQ(cleaned.cues[1].endMs, 2920);
    EXPECT_EQ(cleaned.report.overlapsPulledApart, 1);
    EXPECT_EQ(cleaned.report.flickerGapsClosed, 1);
}

TEST(CueCleanupTest, AnOverlapTooCloseToPullApartEndsAtTheNextStart) {
    // Keeping the usual gap would end the first cue at 1050 - 80 = 970, before its own start at
    // 1000. The gap is given up instead, and the cue lasts the 50 ms until the next one starts.
    const CleanedCues cleaned = cleanGeneratedCues({cleanable(1000, 3000, "A"), cleanable(1050, 4000, "B")}, {});
    EXPECT_EQ(cleaned.cues[0].endMs, 1050);
}

TEST(CueCleanupTest, LongLinesAreRewrappedAndTooLongOnesLeft) {
    const QString longLine = QStringLiteral("This sentence is much longer than a subtitle line may be");
    const QString tooLong = QStringLiteral(
        "This one goes on and on far beyond what two lines of forty two characters could ever hold at all");
    // Its two breaks lie 1.5 and 0.5 characters from the middle: the nearer wins.
    const QString nearTheMiddle = QStringLiteral("When the rain came down, I watched it from the door");
    // The first word alone has 51 characters, more than the 42 of a line, and has no space to
    // break at.
    const QString longWord = QStringLiteral("https://example.org/a/rather/long/address/of/a/page is the page");
    const CleanedCues cleaned = cleanGeneratedCues({{0, 2000, longLine, {}},
                                                    {3000, 5000, tooLong, {}},
                                                    {6000, 7000, QStringLiteral("a\nb\nc"), {}},
                                                    {8000, 9000, nearTheMiddle, {}},
                                                    {10000, 11000, longWord, {}}},
                                                   {});
    // The 56 characters split into lines of 28 and 27, the space at the break being replaced by
    // it.
    EXPECT_EQ(cleaned.cues[0].text, QStringLiteral("This sentence is much longer\nthan a subtitle line may be"));
    // Too long even for two lines, so the text is left exactly as it was instead of being cut or
    // given a third line.
    EXPECT_EQ(cleaned.cues[1].text, tooLong);
    // Existing breaks are not kept: the three short lines are joined, and as the result fits one
    // line it gets no new break.
    EXPECT_EQ(cleaned.cues[2].text, QStringLiteral("a b c"));
    EXPECT_EQ(cleaned.cues[3].text, QStringLiteral("When the rain came down, I\nwatched it from the door"));
    // A word longer than a line keeps a line of its own.
    EXPECT_EQ(cleaned.cues[4].text,
              QStringLiteral("https://example.org/a/rather/long/address/of/a/page\nis the page"));
    // All but the second cue count as rewrapped, including the one whose lines were only joined
    // and the one whose first line is still too long.
    EXPECT_EQ(cleaned.report.longLinesRewrapped, 4);
    EXPECT_EQ(cleaned.report.tooLongLeft, 1);
    for (const QString& line : cleaned.cues[0].text.split(u'\n')) EXPECT_LE(line.size(), kLongestSubtitleLine);
}

// A full stop, exclamation or question mark beside a description goes with it, while a word or an
// ellipsis is enough to keep the whole cue, description included.
TEST(CueCleanupTest, SoundCaptionsMayCarryPunctuationButNotWords) {
    const struct {
        const char* text;
        bool removed;
    } cases[] = {
        {"[Music]", true},       {"(laughs)", true},       {"*gasp*", true},
        {"♪ la la ♪", true},     {"[door slams].", true},  {"(sighs)! [thud]?", true},
        {"[Music] Hello", false}, {"[door slams] …", false},
    };
    for (const auto& each : cases) {
        // Adds the case's text to a failure message, since the checks below are shared by all the
        // cases.
        SCOPED_TRACE(each.text);
        const CleanedCues cleaned = cleanGeneratedCues({cleanable(0, 1000, each.text)}, {});
        EXPECT_EQ(cleaned.cues.empty(), each.removed);
        EXPECT_EQ(cleaned.report.soundDescriptionsRemoved, each.removed ? 1 : 0);
    }
}

// A cue left as it was is worth telling the user about but is no change, so the report gives a
// summary line and still says that nothing changed.
TEST(CueCleanupTest, OnlyCuesTooLongToFitIsNothingChanged) {
    CueCleanupReport report;
    report.tooLongLeft = 2;
    EXPECT_FALSE(report.changedSomething());
    EXPECT_EQ(cleanupSummaryLines(report), QStringList{QStringLiteral("2 cues are too long to fit and were left for you")});
}

TEST(CueCleanupTest, SummaryLinesFollowTheCountsWithSingularAndPlural) {
    // The report is filled by hand, with ones and higher counts mixed to reach both the singular
    // and the plural wordings. Each count gives one line, in a fixed order.
    CueCleanupReport report;
    report.emptyRemoved = 1;
    report.soundDescriptionsRemoved = 2;
    report.silentRemoved = 1;
    report.stuckRepeatsRemoved = 3;
    report.duplicatesMerged = 1;
    report.inventedRemoved = 2;
    report.overlapsPulledApart = 1;
    report.flickerGapsClosed = 1;
    report.longLinesRewrapped = 1;
    report.tooLongLeft = 1;
    EXPECT_EQ(cleanupSummaryLines(report),
              (QStringList{QStringLiteral("1 empty cue removed"),
                           QStringLiteral("2 sound descriptions removed (*music*, *Gasp*, [door slams])"),
                           QStringLiteral("1 cue placed where the audio is silent removed"),
                           QStringLiteral("3 repeated cues from a stuck run removed"),
                           QStringLiteral("1 duplicate cue merged"), QStringLiteral("2 invented cues removed"),
                           QStringLiteral("1 overlapping cue pulled apart"), QStringLiteral("1 flicker gap closed"),
                           QStringLiteral("1 long line rewrapped"),
                           QStringLiteral("1 cue is too long to fit and were left for you")}));
    // The sum 1 + 2 + 1 + 3 + 1 + 2 + 1 + 1 + 1 is 13. The cue that was too long is left out, as
    // nothing was done to it.
    EXPECT_EQ(report.changedCount(), 13);
}

TEST(CueCleanupTest, ReadingSpeedTiming) {
    struct Case {
        // Empty for a cue with none after it. The first three fields stand in the order in which
        // cueEndForText takes them, next, end, start, which is easy to mix up as all are
        // milliseconds.
        std::optional<qint64> next;
        qint64 end;
        qint64 start;
        const char* text;
        qint64 expected;
    };
    // "Hi" from 1000 ends at 2500 when nothing follows, but with a next cue at 5000 it is held
    // until 5000 - 80 = 4920. With the next at 1800 it stops at 1720, below the minimum time, so
    // the gap outranks the minimum. With the next at 1050 the sum gives 970, which is raised to
    // the start. The 41 characters take 41 / 14 = 2.929 seconds. An end already set can also be
    // shortened, as 9000 becomes 6000.
    const Case cases[] = {
        {std::nullopt, 1200, 1000, "Hi", 2500},            // the minimum of 1.5 s
        {std::nullopt, 1000, 0, "This line has forty-two characters in it.", 2929},  // 41 chars at 14/s
        {std::nullopt, 9000, 0, "Long stays", 6000},       // capped at 6 s
        {5000, 1500, 1000, "Hi", 4920},                    // stretched up to the next cue less the gap
        {1800, 1200, 1000, "Hi", 1720},                    // never into the next cue
        {1050, 1040, 1000, "Hi", 1000},                    // never before its own start
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cueEndForText(c.next, c.end, c.start, QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

// A reading rate that is no rate gives the minimum, and one too small to
// reckon with is held at the maximum.
TEST(CueCleanupTest, ReadingSpeedTimingWithoutAUsableRate) {
    struct Case {
        double charactersPerSecond;
        const char* text;
        qint64 expected;
    };
    // From a start of 1000, 2500 is the 1.5 second minimum and 7000 the 6 second maximum. NaN
    // fails every ordinary comparison, so a check for "zero or less" alone would let it through.
    // At 1e-300 characters a second, "Hi" would take 2e300 seconds, far more than a qint64 holds,
    // so the maximum has to apply before the time becomes a whole number.
    const Case cases[] = {
        {0.0, "Hi", 2500},
        {0.0, "", 2500},
        {-3.0, "A longer line of text", 2500},
        {std::numeric_limits<double>::quiet_NaN(), "Hi", 2500},
        {1e-300, "Hi", 7000},
    };
    for (const Case& c : cases) {
        // Only the rate is replaced; the minimum, maximum and gap keep their defaults, so the
        // expected ends compare with those of the test above.
        CueTimingOptions options;
        options.charactersPerSecond = c.charactersPerSecond;
        EXPECT_EQ(cueEndForText(std::nullopt, 1200, 1000, QString::fromUtf8(c.text), options), c.expected)
            << c.charactersPerSecond << " " << c.text;
    }
}

}  // namespace
}  // namespace vlx
