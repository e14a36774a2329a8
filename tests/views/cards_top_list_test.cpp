/*
 * Checks computeTopList, which ranks the episodes and films of a library by size or date and
 * returns titles with a detail text. One small library with missing sizes and dates serves the
 * ranking tests, so each list shows where incomplete rows end up. The source id picks the ranking
 * and n limits its length.
 */
#include "app/views/dashboard/cards/top_list.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

// Unlike the formatter's "?" for no value, the size list is expected to show 0 B, so a missing
// size must be passed on as zero.
QString shortByteText(std::optional<qint64> bytes) {
    return bytes ? QStringLiteral("%1 B").arg(*bytes) : QStringLiteral("?");
}

QDateTime day(int year, int month, int dayOfMonth) {
    return QDateTime(QDate(year, month, dayOfMonth), QTime(12, 0), Qt::LocalTime);
}

DashboardEpisode episode(const char* name, std::optional<qint64> size, std::optional<QDateTime> addedAt) {
    DashboardEpisode row;
    row.fileName = QString::fromUtf8(name);
    row.fileSize = size;
    row.addedAt = addedAt;
    return row;
}

DashboardFilm film(const char* name, std::optional<qint64> size, std::optional<QDateTime> addedAt) {
    DashboardFilm row;
    row.fileName = QString::fromUtf8(name);
    row.fileSize = size;
    row.addedAt = addedAt;
    return row;
}

TopListRow row(const char* title, const char* detail) {
    return {QString::fromUtf8(title), QString::fromUtf8(detail)};
}

// The row lists are shared and constant. Member order matters, because the last test fills this
// struct by position with empty lists.
struct Library {
    EpisodeRows episodes = std::make_shared<const std::vector<DashboardEpisode>>(std::vector<DashboardEpisode>{
        episode("a.mkv", 300, day(2024, 3, 5)),
        episode("undated.mkv", 50, std::nullopt),
        episode("b.mkv", 700, day(2023, 12, 31)),
        episode("c.mkv", std::nullopt, day(2025, 1, 9)),
    });
    FilmRows films = std::make_shared<const std::vector<DashboardFilm>>(std::vector<DashboardFilm>{
        film("big.mkv", 900, day(2022, 6, 1)),
        film("nosize.mkv", std::nullopt, std::nullopt),
        film("new.mkv", 10, day(2025, 2, 2)),
    });
    QDateTime now = day(2026, 1, 1);

    std::vector<TopListRow> top(const char* source, int n) const {
        return computeTopList(QString::fromUtf8(source), n, episodes, films, now, shortByteText);
    }
};

TEST(TopList, LargestFilesRankEpisodesAndFilmsTogetherWithAMissingSizeAsZero) {
    const Library library;
    const std::vector<TopListRow> expected = {
        row("big.mkv", "Movie · 900 B"),
        row("b.mkv", "Episode · 700 B"),
        row("a.mkv", "Episode · 300 B"),
    };
    EXPECT_EQ(library.top("largestFiles", 3), expected);
    const std::vector<TopListRow> all = library.top("largestFiles", 20);
    // Asking for 20 returns the seven rows there are. The size must be certain before the indexing
    // below.
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[4], row("new.mkv", "Movie · 10 B"));
    // Both rows count as zero bytes, and the order between them is left open.
    EXPECT_TRUE(all[5] == row("c.mkv", "Episode · 0 B") || all[5] == row("nosize.mkv", "Movie · 0 B"));
}

TEST(TopList, DateListsPutRowsWithoutAnIndexingTimeLastEitherWay) {
    const Library library;
    const std::vector<TopListRow> newest = {row("c.mkv", "2025-01-09"), row("a.mkv", "2024-03-05"),
                                            row("b.mkv", "2023-12-31"), row("undated.mkv", "—")};
    EXPECT_EQ(library.top("newestEpisodes", 20), newest);
    // More than the reverse of the newest list: reversing it would put the undated row first, but
    // it stays last both ways.
    const std::vector<TopListRow> oldest = {row("b.mkv", "2023-12-31"), row("a.mkv", "2024-03-05"),
                                            row("c.mkv", "2025-01-09"), row("undated.mkv", "—")};
    EXPECT_EQ(library.top("oldestEpisodes", 20), oldest);
    const std::vector<TopListRow> films = {row("new.mkv", "2025-02-02"), row("big.mkv", "2022-06-01"),
                                           row("nosize.mkv", "—")};
    EXPECT_EQ(library.top("mostRecentMovies", 5), films);
}

TEST(TopList, KeepsAtMostNRowsAndAnUnknownSourceGivesNone) {
    const Library library;
    EXPECT_EQ(library.top("newestEpisodes", 1), std::vector<TopListRow>{row("c.mkv", "2025-01-09")});
    // The id resembles real ones but names no ranking, so the result is empty and not some default
    // list.
    EXPECT_TRUE(library.top("largestEpisodes", 5).empty());
    const Library empty{std::make_shared<const std::vector<DashboardEpisode>>(),
                        std::make_shared<const std::vector<DashboardFilm>>(), day(2026, 1, 1)};
    EXPECT_TRUE(empty.top("largestFiles", 5).empty());
}

}  // namespace
}  // namespace vlx
