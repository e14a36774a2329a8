/*
 * Checks how episodes and films become the rows of a chart: files are filtered by kind and name,
 * put into groups, measured, ordered by value and folded when there are too many. Small builders
 * supply library rows with known sizes and resolutions, so each expected number can be worked out
 * by hand. Further tests take the steps around it separately: the group label of one file, and the
 * texts, total and shares shown for finished rows.
 */
#include "app/home_media/explorer/explorer_aggregation.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using vlx::test::str;

// The default size is 1 GiB. Passing nullopt makes a file of unknown size, which the metrics treat
// differently from a file that is not there.
DashboardEpisode explorerEpisode(const char* show, const char* file, std::optional<qint64> size = 1073741824,
                                 const char* resolution = "1080p") {
    DashboardEpisode row;
    row.showName = str(show);
    row.fileName = str(file);
    row.extension = QStringLiteral(".mkv");
    row.fileSize = size;
    row.resolution = str(resolution);
    return row;
}

// A film carries its name in `title` where an episode has `showName`; grouping by showName uses
// either. Its size is fixed at 2 GiB.
DashboardFilm explorerFilm(const char* title, const char* file, const char* resolution = "2160p") {
    DashboardFilm row;
    row.title = str(title);
    row.fileName = str(file);
    row.extension = QStringLiteral(".mp4");
    row.fileSize = 2147483648;
    row.resolution = str(resolution);
    return row;
}

ExplorerRow xr(const char* label, double value) {
    return {str(label), value};
}

// The defaults count all files without a name query, so a test spells out only what it changes.
// The texts are passed on unchecked, which lets tests try values outside the lists.
ExplorerSettings settingsOf(const char* groupBy, const char* metric = "count", const char* content = "all",
                            const char* query = "") {
    ExplorerSettings settings;
    settings.groupBy = str(groupBy);
    settings.metric = str(metric);
    settings.contentFilter = str(content);
    settings.searchQuery = str(query);
    return settings;
}

// Counting ignores sizes: the file of 0 bytes counts like the others.
TEST(ExplorerAggregation, CountsGroupsLargestFirstAndFiltersContentAndNames) {
    const std::vector<DashboardEpisode> episodes = {explorerEpisode("Bluey", "Bluey.S01E01.mkv"),
                                                    explorerEpisode("Bluey", "Bluey.S01E02.mkv", 0, "720p"),
                                                    explorerEpisode("Dark", "Dark.S01E01.mkv", 5, "720p"),
                                                    explorerEpisode("Dark", "Dark.S01E02.mkv", 5, "720p")};
    const std::vector<DashboardFilm> films = {explorerFilm("Arrival", "Arrival.2016.mkv")};

    // The 720p row combines two shows: one Bluey file and two Dark files make 3. The film adds the
    // 2160p row, which ties with 1080p at 1.
    EXPECT_EQ(aggregateExplorerRows(settingsOf("resolution"), episodes, films),
              (std::vector<ExplorerRow>{xr("720p", 3), xr("1080p", 1), xr("2160p", 1)}));
    EXPECT_EQ(aggregateExplorerRows(settingsOf("resolution", "count", "movies"), episodes, films),
              (std::vector<ExplorerRow>{xr("2160p", 1)}));
    // A filter value outside the list takes both lists; "tv" ignores a film the name matches.
    EXPECT_EQ(aggregateExplorerRows(settingsOf("showName", "count", "weird"), episodes, films).size(), 3U);
    EXPECT_TRUE(aggregateExplorerRows(settingsOf("showName", "count", "tv", "arrival"), episodes, films).empty());
    // The query is matched without regard to case but with its spaces.
    EXPECT_EQ(aggregateExplorerRows(settingsOf("showName", "count", "all", "BLUEY"), episodes, films),
              (std::vector<ExplorerRow>{xr("Bluey", 2)}));
    // The trailing space finds nothing, as the show is "Dark" and its file names go on with a dot.
    EXPECT_TRUE(aggregateExplorerRows(settingsOf("showName", "count", "all", "dark "), episodes, films).empty());
    // A grouping outside the list puts every file in one "Unknown" row.
    EXPECT_EQ(aggregateExplorerRows(settingsOf("Resolution"), episodes, films),
              (std::vector<ExplorerRow>{xr("Unknown", 5)}));
}

// Show A has one file of 3 GiB and one of unknown size; show B has only a file of unknown size. B
// therefore has nothing to show in the size metrics and gets no row, though it still counts as a
// file.
TEST(ExplorerAggregation, MetricsDropGroupsWithoutAValue) {
    std::vector<DashboardEpisode> episodes = {explorerEpisode("A", "a1.mkv", 3221225472),
                                              explorerEpisode("A", "a2.mkv", std::nullopt),
                                              explorerEpisode("B", "b1.mkv", std::nullopt)};
    episodes[0].bitrateKbps = 4000;
    // A bitrate of 0 is stored but is no usable measurement, unlike the absent one of B.
    episodes[1].bitrateKbps = 0;
    episodes[2].bitrateKbps = std::nullopt;

    // The total is in units of 1024³ bytes: 3221225472 / 1073741824 = 3.
    EXPECT_EQ(aggregateExplorerRows(settingsOf("showName", "totalSize", "tv"), episodes, {}),
              (std::vector<ExplorerRow>{xr("A", 3)}));
    // The average is in units of 1024² bytes, and the file of unknown size stays in the divisor:
    // 3072 / 2 = 1536. The bitrate average below leaves such files out, so the two must not share
    // a divisor.
    EXPECT_EQ(aggregateExplorerRows(settingsOf("showName", "avgSize", "tv"), episodes, {}),
              (std::vector<ExplorerRow>{xr("A", 1536)}));
    // Only bitrates of at least 1 count, also in the divisor; B has none and goes.
    EXPECT_EQ(aggregateExplorerRows(settingsOf("showName", "avgBitrate", "tv"), episodes, {}),
              (std::vector<ExplorerRow>{xr("A", 4000)}));
    // A metric outside the list counts.
    EXPECT_EQ(aggregateExplorerRows(settingsOf("showName", "sum", "tv"), episodes, {}),
              (std::vector<ExplorerRow>{xr("A", 2), xr("B", 1)}));
}

// Starts from one episode and changes a field at a time, so the order of the statements matters:
// each expectation sees the changes made above it.
TEST(ExplorerAggregation, GroupLabels) {
    DashboardEpisode episode = explorerEpisode("Dark", "x.mkv");
    episode.isHdr = false;
    // Contradicts the flag on purpose. The flag decides, so the label is SDR although a format is
    // stored.
    episode.hdrFormat = QStringLiteral("HDR10");
    episode.addedAt = QDateTime(QDate(2024, 3, 7), QTime(12, 0));
    EXPECT_EQ(explorerGroupKey(QStringLiteral("hdrFormat"), episode), QStringLiteral("SDR"));
    episode.isHdr = true;
    // With the flag set and no format known, the label falls back to plain HDR.
    episode.hdrFormat.reset();
    EXPECT_EQ(explorerGroupKey(QStringLiteral("hdrFormat"), episode), QStringLiteral("HDR"));
    EXPECT_EQ(explorerGroupKey(QStringLiteral("monthAdded"), episode), QStringLiteral("2024-03"));
    EXPECT_EQ(explorerGroupKey(QStringLiteral("yearAdded"), episode), QStringLiteral("2024"));
    // The builder sets neither subtitles nor audio channels. The first then reads as "No", while
    // the second reads as "Unknown".
    EXPECT_EQ(explorerGroupKey(QStringLiteral("hasSubtitle"), episode), QStringLiteral("No"));
    EXPECT_EQ(explorerGroupKey(QStringLiteral("audioChannels"), episode), QStringLiteral("Unknown"));
    DashboardFilm film = explorerFilm("Arrival", "a.mkv");
    film.title.reset();
    EXPECT_EQ(explorerGroupKey(QStringLiteral("showName"), film), QStringLiteral("Unknown"));
    // An empty stored label becomes "Unknown" in the chart.
    film.extension.clear();
    EXPECT_EQ(aggregateExplorerRows(settingsOf("extension", "count", "movies"), {}, {film}),
              (std::vector<ExplorerRow>{xr("Unknown", 1)}));
}

// One folding case: how many groups go in, how many rows come out, and what the last row must be.
struct FoldCase {
    int groups;
    size_t rows;
    const char* lastLabel;
    double lastValue;
};

// Carries only the parameter; the three cases at the end of the test supply the numbers.
class ExplorerFolding : public testing::TestWithParam<FoldCase> {};

TEST_P(ExplorerFolding, FoldsPastNineteenRowsIntoOther) {
    const FoldCase c = GetParam();
    std::vector<DashboardEpisode> episodes;
    // Group g holds g + 1 files, so the smallest groups fold.
    for (int g = 0; g < c.groups; ++g) {
        for (int i = 0; i <= g; ++i) {
            DashboardEpisode row = explorerEpisode("S", "f.mkv");
            // Replaces the builder's resolution with a distinct label per group, so r0 is the
            // smallest group with one file.
            row.resolution = QStringLiteral("r%1").arg(g);
            episodes.push_back(row);
        }
    }
    const auto rows = aggregateExplorerRows(settingsOf("resolution"), episodes, {});
    // Has to pass before the first and last rows are read, which would be invalid on an empty
    // list.
    ASSERT_EQ(rows.size(), c.rows);
    EXPECT_EQ(rows.back().label, str(c.lastLabel));
    EXPECT_EQ(rows.back().value, c.lastValue);
    // The largest group has as many files as there are groups and must stay in front, even when
    // the folded row is bigger.
    EXPECT_EQ(rows.front().value, c.groups);
}

// 20 groups still fit. With 21, the first 19 stay and the last two fold: 2 + 1 = 3. With 40, 21
// groups fold: 21 + 20 + ... + 1 = 231, which is more than the leading 40 and yet stays last.
INSTANTIATE_TEST_SUITE_P(Cases, ExplorerFolding,
                         testing::Values(FoldCase{20, 20, "r0", 1}, FoldCase{21, 20, "Other (2)", 3},
                                         FoldCase{40, 20, "Other (21)", 231}));

// Each metric has its own text: totals in GB keep one decimal, while MB and kbps are shown whole.
// An unknown metric prints the bare number.
TEST(ExplorerAggregation, ValueTextsTotalsAndShares) {
    EXPECT_EQ(formatExplorerValue(QStringLiteral("count"), 1500), QStringLiteral("1.5k"));
    EXPECT_EQ(formatExplorerValue(QStringLiteral("count"), 999), QStringLiteral("999"));
    EXPECT_EQ(formatExplorerValue(QStringLiteral("count"), 2.5), QStringLiteral("2.5"));
    EXPECT_EQ(formatExplorerValue(QStringLiteral("other"), 12), QStringLiteral("12"));
    EXPECT_EQ(formatExplorerValue(QStringLiteral("totalSize"), 12.54), QStringLiteral("12.5 GB"));
    EXPECT_EQ(formatExplorerValue(QStringLiteral("avgSize"), 700.4), QStringLiteral("700 MB"));
    EXPECT_EQ(formatExplorerValue(QStringLiteral("avgBitrate"), 4500.2), QStringLiteral("4500 kbps"));

    const std::vector<ExplorerRow> rows = {xr("a", 2.9), xr("b", 95.1), xr("c", 2)};
    // The values add up to 100, but each one loses its fraction first: 2 + 95 + 2 = 99.
    EXPECT_EQ(explorerTotal(rows), 99);
    EXPECT_EQ(explorerTotal({}), 0);
    EXPECT_EQ(explorerShareLabel(explorerShareOf(rows, 1)), QStringLiteral("95%"));
    // A share of about 3 percent gets an empty label, while the large one above is written out.
    EXPECT_EQ(explorerShareLabel(explorerShareOf(rows, 0)), QString());
    // Without rows there is no total to divide by, and the share is 0.
    EXPECT_EQ(explorerShareOf({}, 0), 0);
}

}  // namespace
