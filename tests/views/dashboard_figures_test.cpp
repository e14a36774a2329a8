/*
 * Checks how the dashboard's numbers are worked out, written and kept. dashboardFigures joins the
 * stored summary with the episode and film rows, using a DashboardMemo for results that depend on
 * those lists. The memo goes by the identity of a list object and not by its content, so a changed
 * list must be a new object. Snapshots are compared separately, by date, to give the trends next
 * to the figures.
 */
#include "app/views/dashboard/dashboard_figures.h"
#include "app/views/dashboard/dashboard_format.h"
#include "app/views/dashboard/dashboard_memo.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

constexpr qint64 kGib = 1073741824;

// The arguments go files first, then bytes, each with episodes before films. The day is in a fixed
// month, so a higher day is a newer snapshot.
StatsSnapshot snapshot(int day, qint64 tvFiles, qint64 movieFiles, qint64 tvBytes, qint64 movieBytes) {
    StatsSnapshot row;
    row.date = QDateTime(QDate(2026, 3, day), QTime(4, 0));
    row.tvFileCount = tvFiles;
    row.movieFileCount = movieFiles;
    row.tvTotalSizeBytes = tvBytes;
    row.movieTotalSizeBytes = movieBytes;
    return row;
}

TEST(DashboardBytes, UnitsChangeOnlyAboveTheirSize) {
    // A size equal to a unit is still written in the smaller one: 1073741824 bytes are 1024 MB,
    // and 1099511627776 are 1024.0 GB until one more byte makes 1.0 TB. KB and MB appear without
    // decimals, GB and TB with one. No value gives a question mark, not zero.
    const std::vector<std::pair<std::optional<qint64>, QString>> cases = {
        {std::nullopt, QStringLiteral("?")},
        {0, QStringLiteral("0 KB")},
        {1048576, QStringLiteral("1024 KB")},
        {5242880, QStringLiteral("5 MB")},
        {kGib, QStringLiteral("1024 MB")},
        {1610612736, QStringLiteral("1.5 GB")},
        {1099511627776, QStringLiteral("1024.0 GB")},
        {1099511627777, QStringLiteral("1.0 TB")},
    };
    for (const auto& [bytes, text] : cases) {
        // A missing size is printed as -1 if the case fails.
        EXPECT_EQ(formatDashboardBytes(bytes), text) << (bytes ? *bytes : -1);
    }
}

TEST(DashboardTrends, CompareTheTwoNewestSnapshotsByDate) {
    // Stored out of date order: the newest two are day 9 (100 files, 10 GiB)
    // and day 8 (97 files, 9 GiB).
    const std::vector<StatsSnapshot> rows = {snapshot(9, 60, 40, 6 * kGib, 4 * kGib), snapshot(2, 10, 10, kGib, kGib),
                                             snapshot(8, 57, 40, 5 * kGib, 4 * kGib),
                                             snapshot(5, 50, 40, 5 * kGib, 4 * kGib), snapshot(1, 1, 1, 1, 1)};
    const DashboardTrends growing = dashboardTrends(rows);
    // Episodes and films are added up before comparing: 100 - 97 = 3 files and 10 - 9 = 1 GiB,
    // which the formatter writes as 1024 MB.
    EXPECT_EQ(growing.fileCount, QStringLiteral("+3"));
    EXPECT_EQ(growing.size, QStringLiteral("+1024 MB"));

    std::vector<StatsSnapshot> reversed = rows;
    // Only dates change, not the order in the vector. The 97 files are now from day 10 and the 100
    // files from day 7, so the same two rows compare the other way round.
    reversed[0].date = QDateTime(QDate(2026, 3, 7), QTime(4, 0));  // 100 files now older than 97
    reversed[2].date = QDateTime(QDate(2026, 3, 10), QTime(4, 0));
    const DashboardTrends falling = dashboardTrends(reversed);
    EXPECT_EQ(falling.fileCount, QStringLiteral("-3"));
    // The sign is put before the size of the difference, so the formatter is given a positive
    // number.
    EXPECT_EQ(falling.size, QString(QStringLiteral("-") + formatDashboardBytes(kGib)));
}

TEST(DashboardTrends, NoneWithoutTwoSnapshotsOrWithoutChange) {
    EXPECT_EQ(dashboardTrends({snapshot(3, 5, 5, kGib, kGib)}).fileCount, std::nullopt);
    EXPECT_EQ(dashboardTrends({snapshot(3, 5, 5, kGib, kGib)}).size, std::nullopt);
    // The parts move but the sums do not: 5 + 5 and 6 + 4 files, 2 GiB both times. No change gives
    // no text, not a zero with a sign.
    const DashboardTrends same = dashboardTrends({snapshot(3, 5, 5, kGib, kGib), snapshot(4, 6, 4, 2 * kGib, 0)});
    EXPECT_EQ(same.fileCount, std::nullopt);
    EXPECT_EQ(same.size, std::nullopt);
}

TEST(DashboardFigures, DerivedFromTheSummaryAndTheRows) {
    StatsSummary summary;
    summary.episodeCount = 7;
    summary.movieCount = 3;
    summary.episodeTotalBytes = 700;
    summary.movieTotalBytes = 300;
    summary.episodeSubCount = 4;
    summary.movieSubCount = 1;
    summary.episodeHdrCount = 2;
    summary.movieHdrCount = 1;
    summary.matchIssuesSummary.add(QStringLiteral("ignored"), 9);
    summary.matchIssuesSummary.add(QStringLiteral("open"), 2);
    summary.qualityVerdictBreakdown.add(QStringLiteral("good"), 5);
    summary.qualityVerdictBreakdown.add(QStringLiteral("largerThanNeeded"), 2);
    summary.qualityVerdictBreakdown.add(QStringLiteral("unknown"), 3);
    summary.integrityBreakdown.add(QStringLiteral("OK"), 6);
    summary.integrityBreakdown.add(QStringLiteral("FileNotFound"), 1);
    summary.integrityBreakdown.add(QStringLiteral("HashMismatch"), 2);

    DashboardEpisode big;
    // One byte over the limit; the next row is exactly on it and the third has no size. Only the
    // first counts as oversized.
    big.fileSize = kOversizedFileBytes + 1;
    DashboardEpisode edge;
    edge.fileSize = kOversizedFileBytes;
    DashboardEpisode unsized;
    DashboardFilm film;
    film.fileSize = kOversizedFileBytes * 2;
    // The large episode and the film were matched automatically, unsure; the
    // edge episode and the film are missing on disk.
    big.showName = QStringLiteral("Alpha");
    // Sets the episode and the film together. The two rows left unmatched must not add to the
    // unsure counts.
    big.matchStatus = film.matchStatus = QStringLiteral("Matched");
    big.matchSource = film.matchSource = QStringLiteral("auto");
    big.matchConfidence = film.matchConfidence = 30;
    edge.isMissing = film.isMissing = true;
    // Lists are shared and constant, as the memo needs: a list edited in place would keep its old
    // results.
    auto episodes = std::make_shared<const std::vector<DashboardEpisode>>(std::vector{big, edge, unsized});
    auto films = std::make_shared<const std::vector<DashboardFilm>>(std::vector{film});
    DashboardMemo memo;

    const DashboardFigures figures = dashboardFigures(summary, episodes, films, {}, memo);

    EXPECT_EQ(figures.fileCount, 10);
    EXPECT_EQ(figures.totalBytes, 1000);
    // 10 files less the 4 + 1 that have subtitles.
    EXPECT_EQ(figures.filesWithoutSubtitles, 5);
    EXPECT_EQ(figures.hdrFileCount, 3);
    // Only the open entry counts, not the 9 ignored ones.
    EXPECT_EQ(figures.openMatchIssues, 2);
    EXPECT_EQ(figures.verdictOverCompressed, 0);
    // 5 good and 2 larger than needed; the 3 unknown verdicts are left out.
    EXPECT_EQ(figures.analysedCount, 7);
    EXPECT_EQ(figures.integrityIssues, 3);
    // 6 OK plus the 3 with an issue, so a missing file counts as scanned.
    EXPECT_EQ(figures.integrityScanned, 9);
    ASSERT_EQ(figures.oversizedEpisodes->size(), 1u);
    EXPECT_EQ(figures.oversizedEpisodes->front().fileSize, kOversizedFileBytes + 1);
    EXPECT_EQ(figures.oversizedFilms->size(), 1u);
    EXPECT_EQ(figures.unsureMatches, (UnsureMatchCounts{1, 1}));
    ASSERT_EQ(figures.missingEpisodes->size(), 1u);
    EXPECT_EQ(figures.missingEpisodes->front().fileSize, kOversizedFileBytes);
    EXPECT_EQ(figures.missingFilms->size(), 1u);
    // Compares the pointers: the list is handed on, not copied.
    EXPECT_EQ(figures.episodes, episodes);

    // Null lists come back as empty ones, so the pointers can be followed without a check. The
    // memo still holds results for the earlier lists, and the empty oversizedFilms shows they are
    // not reused.
    const DashboardFigures empty = dashboardFigures(std::nullopt, nullptr, nullptr, {}, memo);
    EXPECT_EQ(empty.fileCount, 0);
    EXPECT_EQ(empty.integrityIssues, 0);
    EXPECT_TRUE(empty.episodes->empty());
    EXPECT_TRUE(empty.oversizedFilms->empty());
}

TEST(DashboardMemo, KeepsResultsUntilAListIsANewObject) {
    auto episodes = std::make_shared<const std::vector<DashboardEpisode>>();
    auto films = std::make_shared<const std::vector<DashboardFilm>>();
    DashboardMemo memo;
    int runs = 0;
    // Returns how often it has run, so the number in each check tells whether the memo computed
    // again or gave back a kept result.
    const std::function<int()> compute = [&runs] { return ++runs; };

    EXPECT_EQ(memo.memoByLists<int>(QStringLiteral("a"), episodes, films, compute), 1);
    EXPECT_EQ(memo.memoByLists<int>(QStringLiteral("a"), episodes, films, compute), 1);
    // Each key has its own result, so b runs although the lists are the same.
    EXPECT_EQ(memo.memoByLists<int>(QStringLiteral("b"), episodes, films, compute), 2);

    // Equal content, new object: every key is computed anew.
    auto sameFilms = std::make_shared<const std::vector<DashboardFilm>>(*films);
    EXPECT_EQ(memo.memoByLists<int>(QStringLiteral("b"), episodes, sameFilms, compute), 3);
    EXPECT_EQ(memo.memoByLists<int>(QStringLiteral("a"), episodes, sameFilms, compute), 4);
    // Kept again for the new pair of lists, so the count stays at 4.
    EXPECT_EQ(memo.memoByLists<int>(QStringLiteral("a"), episodes, sameFilms, compute), 4);
}

TEST(DashboardMemo, AResultOfOneListOutlivesANewCopyOfTheOther) {
    auto episodes = std::make_shared<const std::vector<DashboardEpisode>>();
    auto films = std::make_shared<const std::vector<DashboardFilm>>();
    DashboardMemo memo;
    int runs = 0;
    const std::function<int()> compute = [&runs] { return ++runs; };

    EXPECT_EQ(memo.memoByEpisodes<int>(QStringLiteral("a"), episodes, compute), 1);
    EXPECT_EQ(memo.memoByFilms<int>(QStringLiteral("a"), films, compute), 2);
    // The same key gives 1, 2 and 3: results for episodes, for films and for both lists are kept
    // apart and do not overwrite one another.
    EXPECT_EQ(memo.memoByLists<int>(QStringLiteral("a"), episodes, films, compute), 3);

    auto sameFilms = std::make_shared<const std::vector<DashboardFilm>>(*films);
    // The episodes are the same object, so their result is still 1 after the films were replaced.
    // The film result and the one that needs both lists are computed anew, as 4 and 5.
    EXPECT_EQ(memo.memoByEpisodes<int>(QStringLiteral("a"), episodes, compute), 1);
    EXPECT_EQ(memo.memoByFilms<int>(QStringLiteral("a"), sameFilms, compute), 4);
    EXPECT_EQ(memo.memoByLists<int>(QStringLiteral("a"), episodes, sameFilms, compute), 5);

    // A result worked out elsewhere is kept for its list, and goes with it.
    memo.keepForEpisodes(QStringLiteral("b"), episodes, 40);
    EXPECT_EQ(memo.memoByEpisodes<int>(QStringLiteral("b"), episodes, compute), 40);
    auto sameEpisodes = std::make_shared<const std::vector<DashboardEpisode>>(*episodes);
    // A copy of the episodes drops the 40 that was put in. The count goes on from 5 to 6, since
    // reading the kept 40 did not run compute.
    EXPECT_EQ(memo.memoByEpisodes<int>(QStringLiteral("b"), sameEpisodes, compute), 6);
}

}  // namespace
}  // namespace vlx
