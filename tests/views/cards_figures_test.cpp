/*
 * Checks the figures on stat, chart and chip cloud cards, from a library summary to the finished
 * text, tone, bars or chips. Stat cards go through dashboardFigures first and then statFigure,
 * which also takes the compliance overview and a byte formatter. Chart and chip cards read the
 * breakdowns of the summary directly. Zero counts are dropped from bars and chips, and the rest
 * are ordered largest first.
 */
#include "app/naming/compliance/compliance_result.h"
#include "app/views/dashboard/cards/card_figures.h"
#include "app/views/dashboard/dashboard_memo.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

// Handed to statFigure as its formatter; the raw number in the text shows exactly which byte total
// arrived.
QString spelledByteText(std::optional<qint64> bytes) {
    return bytes ? QStringLiteral("%1 bytes").arg(*bytes) : QStringLiteral("?");
}

// Goes through complianceOverviewOf, so the percentages in the tests are derived from the two
// counts and not set by hand.
std::optional<ComplianceOverview> compliance(int checked, int compliant) {
    ComplianceResult result;
    result.totalFiles = checked;
    result.compliantFiles = compliant;
    return complianceOverviewOf(result);
}

// Entries are added in the order listed, which matters where equal counts keep the breakdown's
// order.
Breakdown breakdownOf(std::initializer_list<std::pair<const char*, qint64>> entries) {
    Breakdown breakdown;
    for (const auto& [label, count] : entries) breakdown.add(QString::fromUtf8(label), count);
    return breakdown;
}

StatFigure fig(const char* value, const char* subtitle, FigureTone tone) {
    return {QString::fromUtf8(value), QString::fromUtf8(subtitle), tone};
}

// Each call gets a fresh memo, so nothing remembered from one summary can reach the figures of
// another.
DashboardFigures figuresOf(const StatsSummary& summary) {
    DashboardMemo memo;
    return dashboardFigures(summary, nullptr, nullptr, {}, memo);
}

StatsSummary librarySummary() {
    StatsSummary summary;
    summary.episodeCount = 70;
    summary.movieCount = 30;
    summary.episodeTotalBytes = 1000;
    summary.movieTotalBytes = 500;
    // The 96 unknown files are left out of the percentage: 3 of the 4 checked ones are OK, which
    // gives 75%. Over all 100 files it would be 3%.
    summary.integrityBreakdown = breakdownOf({{"OK", 3}, {"HashMismatch", 1}, {"Unknown", 96}});
    // Resolved issues don't count, so the card shows 2 and not 11.
    summary.matchIssuesSummary = breakdownOf({{"open", 2}, {"resolved", 9}});
    return summary;
}

TEST(StatCardFigure, EachKindShowsItsValueSubtitleAndTone) {
    struct Case {
        const char* kind;
        std::optional<ComplianceOverview> compliance;
        StatFigure expected;
    };
    // The compliance rows sit on both sides of each limit: 85.0% is a success and 84.9% a warning,
    // 50.0% is a warning and 49.9% an error. No overview means the check hasn't run, while an
    // overview of zero files reads as 100%.
    const std::vector<Case> cases = {
        {"totalFiles", std::nullopt, fig("100", "Indexed episodes + movies", FigureTone::Accent)},
        {"totalEpisodes", std::nullopt, fig("70", "Episodes across all series", FigureTone::Accent)},
        {"totalMovies", std::nullopt, fig("30", "Movie files", FigureTone::Accent)},
        {"totalSize", std::nullopt, fig("1500 bytes", "Total on-disk size", FigureTone::Accent)},
        {"compliancePct", std::nullopt, fig("—", "Run naming compliance first", FigureTone::Muted)},
        {"compliancePct", compliance(1000, 850), fig("85.0%", "Files matching your naming rules", FigureTone::Success)},
        {"compliancePct", compliance(1000, 849), fig("84.9%", "Files matching your naming rules", FigureTone::Warning)},
        {"compliancePct", compliance(1000, 500), fig("50.0%", "Files matching your naming rules", FigureTone::Warning)},
        {"compliancePct", compliance(1000, 499), fig("49.9%", "Files matching your naming rules", FigureTone::Error)},
        {"compliancePct", compliance(0, 0), fig("100.0%", "Files matching your naming rules", FigureTone::Success)},
        {"integrityPct", std::nullopt, fig("75%", "Files with integrity OK", FigureTone::Warning)},
        {"flaggedFiles", std::nullopt, fig("1", "Files with integrity issues", FigureTone::Error)},
        {"matchIssues", std::nullopt, fig("2", "Open server match issues", FigureTone::Warning)},
        {"TotalFiles", std::nullopt, fig("—", "Unknown stat", FigureTone::Muted)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(statFigure(QString::fromUtf8(c.kind), figuresOf(librarySummary()), c.compliance, spelledByteText),
                  c.expected)
            << c.kind;
    }
}

TEST(StatCardFigure, AnEmptyLibraryShowsZerosAndAsksForAnIntegrityScan) {
    const StatsSummary empty;
    EXPECT_EQ(statFigure(QStringLiteral("totalFiles"), figuresOf(empty), std::nullopt, spelledByteText).value,
              QStringLiteral("0"));
    // With no checked files there is no percentage to give, so the card asks for a scan.
    // Compliance treats zero files differently and shows 100%.
    EXPECT_EQ(statFigure(QStringLiteral("integrityPct"), figuresOf(empty), std::nullopt, spelledByteText),
              fig("—", "Run integrity scan first", FigureTone::Muted));
    EXPECT_EQ(statFigure(QStringLiteral("flaggedFiles"), figuresOf(empty), std::nullopt, spelledByteText),
              fig("0", "Library is clean", FigureTone::Success));
    EXPECT_EQ(statFigure(QStringLiteral("matchIssues"), figuresOf(empty), std::nullopt, spelledByteText),
              fig("0", "No server mismatches", FigureTone::Success));
    EXPECT_TRUE(chartCardBars(QStringLiteral("resolution"), empty).empty());
    EXPECT_TRUE(chipCloudChips(QStringLiteral("resolution"), empty).empty());
}

TEST(ChartCardBars, KeepTheTwelveLargestCountsLargestFirstWithTiesInBreakdownOrder) {
    StatsSummary summary;
    // Counts are added from smallest to largest, so the breakdown's own order can't pass for the
    // sorted one. Of 1 to 15 the twelve largest are 15 down to 4.
    for (int i = 1; i <= 15; ++i) summary.codecBreakdown.add(QStringLiteral("c%1").arg(i), i);
    summary.codecBreakdown.add(QStringLiteral("zero"), 0);
    const std::vector<Breakdown::Entry> bars = chartCardBars(QStringLiteral("codec"), summary);
    ASSERT_EQ(bars.size(), 12u);
    EXPECT_EQ(bars.front(), (Breakdown::Entry{QStringLiteral("c15"), 15}));
    EXPECT_EQ(bars.back(), (Breakdown::Entry{QStringLiteral("c4"), 4}));
    // The margin is smaller than the 15 percent of barAxisTop, which would give 17.25 and so 18.
    EXPECT_EQ(chartCardAxisTop(bars), 17.0);  // 15 x 1.1 = 16.5, rounded up

    // 720p and 480p tie at 5 and must stay in this order, though sorting by name would swap them.
    summary.resolutionBreakdown = breakdownOf({{"720p", 5}, {"1080p", 9}, {"480p", 5}, {"2160p", 0}});
    const std::vector<Breakdown::Entry> expected = {
        {QStringLiteral("1080p"), 9}, {QStringLiteral("720p"), 5}, {QStringLiteral("480p"), 5}};
    EXPECT_EQ(chartCardBars(QStringLiteral("resolution"), summary), expected);
}

TEST(ChartCardBars, IntegrityIsOkAgainstIssuesAndChipOnlySourcesGiveNoBars) {
    StatsSummary summary = librarySummary();
    // Every result other than OK here adds to the issues: 4 missing and 3 structural make 7, which
    // puts that bar before the 2 that are OK.
    summary.integrityBreakdown = breakdownOf({{"FileNotFound", 4}, {"OK", 2}, {"StructuralError", 3}});
    summary.hdrFormatBreakdown = breakdownOf({{"HDR10", 4}});
    const std::vector<Breakdown::Entry> expected = {{QStringLiteral("Issues"), 7}, {QStringLiteral("OK"), 2}};
    EXPECT_EQ(chartCardBars(QStringLiteral("integrity"), summary), expected);
    // The breakdown has data, so the empty result comes from the source not being offered for
    // charts.
    EXPECT_TRUE(chartCardBars(QStringLiteral("hdrFormat"), summary).empty());
    EXPECT_TRUE(chipCloudChips(QStringLiteral("integrity"), summary).empty());
    EXPECT_TRUE(chipCloudChips(QStringLiteral("qualityVerdict"), summary).empty());
}

TEST(ChipCloudChips, SizeAndOpacityFollowTheShareOfTheLargestCount) {
    StatsSummary summary;
    summary.resolutionBreakdown = breakdownOf({{"720p", 100}, {"1080p", 400}, {"480p", 0}, {"2160p", 200}});
    const std::vector<CloudChip> chips = chipCloudChips(QStringLiteral("resolution"), summary);
    // Both values grow in a straight line with the share of the largest count: opacity is 0.1 plus
    // 0.35 times the share, font size 10 plus 4 times the share. For 200 of 400 the share is 0.5,
    // which gives 0.275 and 12.
    const std::vector<CloudChip> expected = {
        {QStringLiteral("1080p · 400"), 0.45, 14.0},
        {QStringLiteral("2160p · 200"), 0.275, 12.0},
        {QStringLiteral("720p · 100"), 0.1875, 11.0},
    };
    // Stops the test on a size mismatch, since the loop below indexes both lists with one counter.
    ASSERT_EQ(chips.size(), expected.size());
    for (std::size_t i = 0; i < chips.size(); ++i) {
        EXPECT_EQ(chips[i].text, expected[i].text);
        // Fractions such as 0.35 aren't exact in binary, so the comparison allows a few units of
        // rounding in the last place.
        EXPECT_DOUBLE_EQ(chips[i].backgroundOpacity, expected[i].backgroundOpacity) << i;
        EXPECT_DOUBLE_EQ(chips[i].baseFontSize, expected[i].baseFontSize) << i;
    }
}

}  // namespace
}  // namespace vlx
