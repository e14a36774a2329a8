#include "app/db/queries/dashboard_rows.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/views/dashboard/dashboard_figures.h"
#include "app/views/dashboard/dashboard_memo.h"
#include "app/views/dashboard/quality/ignored_oversized_files.h"
#include "app/views/dashboard/quality/media_quality_rows.h"
#include "tests/catalog/test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vlx {
namespace {

DashboardEpisode episode(const QString& name, std::optional<qint64> size) {
    DashboardEpisode row;
    row.fileName = name;
    row.setFilePath(QStringLiteral("/media/tv/") + name);
    row.fileSize = size;
    return row;
}

// The oversized files as the dashboard works them out from its lists.
OversizedFiles oversizedFiles(std::vector<DashboardEpisode> episodes, std::vector<DashboardFilm> films) {
    DashboardMemo memo;
    const DashboardFigures figures =
        dashboardFigures(std::nullopt, std::make_shared<const std::vector<DashboardEpisode>>(std::move(episodes)),
                         std::make_shared<const std::vector<DashboardFilm>>(std::move(films)), {}, memo);
    return {*figures.oversizedEpisodes, *figures.oversizedFilms};
}

DashboardFilm film(const QString& name, std::optional<qint64> size) {
    DashboardFilm row;
    row.fileName = name;
    row.setFilePath(QStringLiteral("/media/films/") + name);
    row.fileSize = size;
    return row;
}

QStringList namesOf(const std::vector<TranscodeCandidateRow>& rows) {
    QStringList names;
    for (const TranscodeCandidateRow& row : rows) names << row.fileName;
    return names;
}

class QualityLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        database = test::openTestDatabase(dir.filePath(QStringLiteral("appdata")));
    }
    void TearDown() override { (void)closeLibraryDatabase(database); }

    std::vector<IgnoredFile> ignoredRows() {
        auto rows = database->run(
            [](DbSession& session) { return session.select<IgnoredFiles>("SELECT * FROM ignored_files ORDER BY id"); });
        EXPECT_TRUE(rows.has_value());
        return rows.value_or(std::vector<IgnoredFile>{});
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
};

TEST_F(QualityLibrary, StoredFilesBecomeCandidatesOnlyAboveTenGibibytes) {
    constexpr qint64 tenGiB = 10'737'418'240;
    // Stored as the scan stores them, read as the dashboard reads them.
    const auto stored = [](const auto& facts, auto row) {
        row.fileName = facts.fileName;
        row.filePath = facts.filePath();
        row.extension = QStringLiteral(".mkv");
        row.fileSize = facts.fileSize;
        return row;
    };
    auto written = database->run([&](DbSession& session) -> DbResult<void> {
        for (const DashboardEpisode& row :
             {episode(QStringLiteral("exactly.mkv"), tenGiB), episode(QStringLiteral("one-more.mkv"), tenGiB + 1),
              episode(QStringLiteral("no-size.mkv"), std::nullopt),
              episode(QStringLiteral("twenty.mkv"), 2 * tenGiB)}) {
            LibraryEpisode saved = stored(row, LibraryEpisode{});
            if (auto done = saveLibraryEpisode(session, saved); !done) return tl::make_unexpected(done.error());
        }
        for (const DashboardFilm& row : {film(QStringLiteral("film-big.mkv"), tenGiB + 1),
                                         film(QStringLiteral("film-small.mkv"), 5'000'000'000)}) {
            LibraryMovie saved = stored(row, LibraryMovie{});
            if (auto done = saveLibraryMovie(session, saved); !done) return tl::make_unexpected(done.error());
        }
        return {};
    });
    ASSERT_TRUE(written.has_value());
    auto episodes = database->run([](DbSession& session) { return dashboardEpisodeRows(session); });
    auto films = database->run([](DbSession& session) { return dashboardFilmRows(session); });
    ASSERT_TRUE(episodes.has_value());
    ASSERT_TRUE(films.has_value());

    const OversizedFiles oversized = oversizedFiles(*episodes, *films);
    const std::vector<TranscodeCandidateRow> rows = transcodeCandidateRows(oversized);

    EXPECT_EQ(namesOf(rows), (QStringList{QStringLiteral("one-more.mkv"), QStringLiteral("twenty.mkv"),
                                          QStringLiteral("film-big.mkv")}));
    EXPECT_EQ(rows.front().bytes, tenGiB + 1);
    EXPECT_EQ(rows.front().filePath, QStringLiteral("/media/tv/one-more.mkv"));
    EXPECT_EQ(transcodeCandidatesCaption(oversized),
              QStringLiteral("3 files over 10 GB — could save space with AV1/HEVC"));
}

TEST(TranscodeCandidates, ListShowsTenEpisodesThenTheFilmsWhileTheCaptionCountsAll) {
    std::vector<DashboardEpisode> episodes;
    for (int i = 0; i < 25; ++i) episodes.push_back(episode(QStringLiteral("e%1").arg(i), 11'000'000'000));
    const std::vector<DashboardFilm> films = {film(QStringLiteral("f0"), 11'000'000'000),
                                             film(QStringLiteral("f1"), 12'000'000'000),
                                             film(QStringLiteral("f2"), 13'000'000'000)};

    const OversizedFiles oversized = oversizedFiles(episodes, films);

    EXPECT_EQ(transcodeCandidatesCaption(oversized),
              QStringLiteral("28 files over 10 GB — could save space with AV1/HEVC"));
    QStringList expected;
    for (int i = 0; i < 10; ++i) expected << QStringLiteral("e%1").arg(i);
    expected << QStringLiteral("f0") << QStringLiteral("f1") << QStringLiteral("f2");
    EXPECT_EQ(namesOf(transcodeCandidateRows(oversized)), expected);
}

TEST_F(QualityLibrary, IgnoringAFileAgainLeavesOneRowWithTheLaterTimeAndANewId) {
    const QDateTime first(QDate(2026, 3, 14), QTime(9, 30, 0));
    const QString path = QStringLiteral("/media/tv/Show/S01E01.mkv");
    const auto ignore = [&](const QString& file, const QDateTime& at) {
        auto written = database->run([&](DbSession& session) { return ignoreOversizedFile(session, file, at); });
        EXPECT_TRUE(written.has_value());
    };

    ignore(path, first);
    ignore(QStringLiteral("/media/films/Big.mkv"), first);
    const qint64 firstId = ignoredRows().front().id;
    ignore(path, first.addSecs(60));

    const std::vector<IgnoredFile> rows = ignoredRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].filePath, QStringLiteral("/media/films/Big.mkv"));
    EXPECT_EQ(rows[1].filePath, path);
    EXPECT_EQ(rows[1].reason, QStringLiteral("oversized"));
    EXPECT_EQ(rows[1].ignoredAt, first.addSecs(60));
    EXPECT_GT(rows[1].id, firstId);
}

DashboardFigures withVerdicts(qint64 good, qint64 over, qint64 larger, qint64 unknown) {
    DashboardFigures figures;
    Breakdown& verdicts = figures.summary.qualityVerdictBreakdown;
    if (good) verdicts.add(QStringLiteral("good"), good);
    if (over) verdicts.add(QStringLiteral("overCompressed"), over);
    if (larger) verdicts.add(QStringLiteral("largerThanNeeded"), larger);
    if (unknown) verdicts.add(QStringLiteral("unknown"), unknown);
    return figures;
}

TEST(QualityAnalysis, TilesAndBarLabelsFollowTheVerdictShares) {
    const auto analysis = qualityAnalysis(withVerdicts(30, 4, 6, 7));
    ASSERT_TRUE(analysis.has_value());

    ASSERT_EQ(analysis->tiles.size(), 3u);
    EXPECT_EQ(analysis->tiles[0].caption, QStringLiteral("75% of analyzed"));
    EXPECT_EQ(analysis->tiles[1].caption, QStringLiteral("May have visible artifacts"));
    EXPECT_EQ(analysis->tiles[2].caption, QStringLiteral("Transcode candidates"));
    EXPECT_EQ(analysis->notAnalysedLine,
              QStringLiteral("7 files not yet analyzed (missing codec data or FFprobe unavailable)"));
    ASSERT_EQ(analysis->segments.size(), 3u);
    EXPECT_EQ(analysis->segments[0].share, QStringLiteral("75%"));
    EXPECT_EQ(analysis->segments[1].share, std::nullopt);  // exactly one tenth
    EXPECT_EQ(analysis->segments[2].share, QStringLiteral("15%"));
}

TEST(QualityAnalysis, AbsentVerdictsHideTheirSegmentsAndReadNoneDetected) {
    const auto analysis = qualityAnalysis(withVerdicts(5, 0, 0, 0));
    ASSERT_TRUE(analysis.has_value());
    EXPECT_EQ(analysis->tiles[1].caption, QStringLiteral("None detected"));
    EXPECT_EQ(analysis->tiles[2].caption, QStringLiteral("None detected"));
    EXPECT_EQ(analysis->notAnalysedLine, std::nullopt);
    ASSERT_EQ(analysis->segments.size(), 1u);
    EXPECT_EQ(analysis->segments[0].verdict, QualityVerdictKind::good);
    EXPECT_EQ(analysis->segments[0].share, QStringLiteral("100%"));

    EXPECT_EQ(qualityAnalysis(withVerdicts(0, 0, 0, 12)), std::nullopt);
}

TEST(QualityRows, StorageRowsAreLargestFirstWithTheirShareOfTheLibrary) {
    Breakdown storage;
    storage.add(QStringLiteral("720p"), 250);
    storage.add(QStringLiteral("2160p"), 500);
    storage.add(QStringLiteral("Unknown"), 0);

    const std::vector<StorageRow> rows = storageByResolutionRows(storage, 1000);

    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].label, QStringLiteral("2160p"));
    EXPECT_DOUBLE_EQ(rows[0].percent, 50.0);
    EXPECT_EQ(rows[0].shareText, QStringLiteral("50%"));
    EXPECT_EQ(rows[1].label, QStringLiteral("720p"));
    EXPECT_EQ(rows[1].shareText, QStringLiteral("25%"));
    EXPECT_EQ(rows[2].shareText, QStringLiteral("0%"));
    EXPECT_TRUE(storageByResolutionRows(storage, 0).empty());
}

TEST(QualityRows, ScoreBarsNormaliseAgainstTheHighestAverage) {
    AverageByLabel averages;
    averages.add(QStringLiteral("720p"), 16.2);
    averages.add(QStringLiteral("1080p"), 32.4);

    const std::vector<AverageScoreRow> rows = averageScoreRows(averages);

    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].label, QStringLiteral("1080p"));
    EXPECT_DOUBLE_EQ(rows[0].percent, 100.0);
    EXPECT_EQ(rows[0].scoreText, QStringLiteral("32.4 pts"));
    EXPECT_DOUBLE_EQ(rows[1].percent, 50.0);
    EXPECT_EQ(rows[1].scoreText, QStringLiteral("16.2 pts"));

    AverageByLabel negative;
    negative.add(QStringLiteral("480p"), -3.0);
    const std::vector<AverageScoreRow> empty = averageScoreRows(negative);
    EXPECT_DOUBLE_EQ(empty.at(0).percent, 0.0);
    EXPECT_EQ(empty.at(0).scoreText, QStringLiteral("-3.0 pts"));
}

TEST(QualityRows, ClampPercentKeepsBarsInsideTheirTrack) {
    const struct {
        double in;
        double out;
    } cases[] = {{42.5, 42.5},
                 {-5, 0},
                 {150, 100},
                 {std::numeric_limits<double>::infinity(), 0},
                 {-std::numeric_limits<double>::infinity(), 0},
                 {std::nan(""), 0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(clampPercent(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace vlx
