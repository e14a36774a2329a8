#include "app/views/dashboard/stats/stats_breakdowns.h"
#include "app/views/dashboard/stats/stats_summary_compute.h"
#include "tests/views/stats_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>

namespace vlx {
namespace {

// Breakdown order carries no meaning; compare label by label.
using Entries = std::map<QString, qint64>;
Entries byLabel(const Breakdown& breakdown) {
    return Entries(breakdown.entries().begin(), breakdown.entries().end());
}

class StatsBreakdowns : public test::StatsDatabaseFixture {
protected:
    StatsSummary summary() {
        auto read = database->run([&](DbSession& session) { return readStatsSummary(session, clock.now()); });
        EXPECT_TRUE(read.has_value()) << read.error().message.toStdString();
        return read.value_or(StatsSummary{});
    }
    void addIssue(const std::optional<QString>& status) {
        const auto done = database->run([&](DbSession& session) {
            return session.execute(status ? QByteArray("INSERT INTO server_match_issues (file_path, server_type, "
                                                       "server_name, issue_type, status) VALUES ('/a', 'plex', 'P', "
                                                       "'mismatch', ?)")
                                          : QByteArray("INSERT INTO server_match_issues (file_path, server_type, "
                                                       "server_name, issue_type) VALUES ('/a', 'plex', 'P', "
                                                       "'mismatch')"),
                                   status ? SqlParams{*status} : SqlParams{});
        });
        ASSERT_TRUE(done.has_value()) << done.error().message.toStdString();
    }
};

TEST_F(StatsBreakdowns, AnEmptyLibraryGivesZerosAndEmptyMaps) {
    EXPECT_EQ(summary(), StatsSummary{});
}

// Episodes and films of a small library, counted by hand: NULL labels join
// stored ones of the same text, film counts join episode counts, and the
// channel layouts count episodes only.
TEST_F(StatsBreakdowns, EpisodeAndFilmRowsMergePerLabelWithTheirNullLabels) {
    const QString p1080 = QStringLiteral("1080p");
    const QString unknown = QStringLiteral("Unknown");
    addEpisode({p1080, 100, QStringLiteral("hevc"), QStringLiteral("aac"), 2, true, QStringLiteral("HDR10"),
                QStringLiteral("Matched"), QStringLiteral("OK"), QStringLiteral("good"), 80.0, true});
    addEpisode({p1080, 50, QStringLiteral("hevc"), std::nullopt, 2, true, std::nullopt, QStringLiteral("Matched"),
                QStringLiteral("OK"), QStringLiteral("unknown"), 60.0});
    addEpisode({std::nullopt, 7, std::nullopt, QStringLiteral("aac"), 6, true, QStringLiteral("HDR"), unknown,
                QStringLiteral("HashMismatch"), QStringLiteral("unknown")});
    addEpisode({unknown, 3, QStringLiteral("h264"), QStringLiteral("ac3"), std::nullopt, false, QStringLiteral("HDR10"),
                QStringLiteral("Unmatched")});
    addMovie({QStringLiteral("2160p"), 1000, QStringLiteral("hevc"), QStringLiteral("dts"), 8, true,
              QStringLiteral("DV"), QStringLiteral("Matched"), QStringLiteral("OK"), QStringLiteral("overCompressed"),
              90.0, true});
    addMovie({p1080, 200, QStringLiteral("h264"), QStringLiteral("aac"), 6, false, std::nullopt,
              QStringLiteral("Matched"), QStringLiteral("FileNotFound"), QStringLiteral("good"), 70.0});
    addIssue(QStringLiteral("open"));
    addIssue(QStringLiteral("open"));
    addIssue(QStringLiteral("resolved"));

    const StatsSummary s = summary();
    EXPECT_EQ(s.episodeCount, 4);
    EXPECT_EQ(s.episodeTotalBytes, 160);
    EXPECT_EQ(s.episodeSubCount, 1);
    EXPECT_EQ(s.episodeHdrCount, 3);
    EXPECT_EQ(s.movieCount, 2);
    EXPECT_EQ(s.movieTotalBytes, 1200);
    EXPECT_EQ(s.movieSubCount, 1);
    EXPECT_EQ(s.movieHdrCount, 1);
    EXPECT_EQ(byLabel(s.resolutionBreakdown), (Entries{{unknown, 2}, {p1080, 3}, {QStringLiteral("2160p"), 1}}));
    EXPECT_EQ(byLabel(s.codecBreakdown),
              (Entries{{unknown, 1}, {QStringLiteral("h264"), 2}, {QStringLiteral("hevc"), 3}}));
    EXPECT_EQ(s.audioCodecBreakdown.value(unknown), 1);
    EXPECT_EQ(s.audioCodecBreakdown.value(QStringLiteral("aac")), 3);
    EXPECT_EQ(byLabel(s.audioChannelBreakdown),
              (Entries{{unknown, 1}, {QStringLiteral("2"), 2}, {QStringLiteral("6"), 1}}));
    EXPECT_EQ(byLabel(s.hdrFormatBreakdown),
              (Entries{{QStringLiteral("HDR"), 2}, {QStringLiteral("HDR10"), 1}, {QStringLiteral("DV"), 1}}));
    EXPECT_EQ(s.matchStatusBreakdown.value(QStringLiteral("Matched")), 4);
    EXPECT_EQ(s.matchStatusBreakdown.value(unknown), 1);
    EXPECT_EQ(s.integrityBreakdown.value(QStringLiteral("OK")), 4);
    EXPECT_EQ(s.integrityBreakdown.value(QStringLiteral("FileNotFound")), 1);
    EXPECT_EQ(
        byLabel(s.qualityVerdictBreakdown),
        (Entries{{QStringLiteral("good"), 3}, {QStringLiteral("unknown"), 2}, {QStringLiteral("overCompressed"), 1}}));
    EXPECT_EQ(byLabel(s.storageByResolution), (Entries{{unknown, 10}, {p1080, 350}, {QStringLiteral("2160p"), 1000}}));
    EXPECT_DOUBLE_EQ(s.avgQualityByResolution.value(p1080), 70.0);
    EXPECT_DOUBLE_EQ(s.avgQualityByResolution.value(QStringLiteral("2160p")), 90.0);
    EXPECT_FALSE(s.avgQualityByResolution.contains(unknown));
    EXPECT_EQ(byLabel(s.matchIssuesSummary), (Entries{{QStringLiteral("open"), 2}, {QStringLiteral("resolved"), 1}}));
}

TEST_F(StatsBreakdowns, FilmsAloneGiveNoChannelLayouts) {
    addMovie({QStringLiteral("720p"), 5, QStringLiteral("h264"), QStringLiteral("aac"), 6});
    const StatsSummary s = summary();
    EXPECT_TRUE(s.audioChannelBreakdown.empty());
    EXPECT_EQ(byLabel(s.resolutionBreakdown), (Entries{{QStringLiteral("720p"), 1}}));
}

// The watch window ends at the moment of the read and reaches back exactly
// 30 days: an event then counts, one a second older does not.
TEST_F(StatsBreakdowns, TheWatchWindowHoldsExactlyThirtyDays) {
    const QDateTime edge = clock.now().addDays(-30);
    addWatch(QStringLiteral("episode"), edge, 1200);
    addWatch(QStringLiteral("episode"), edge.addSecs(-1), 5000);
    addWatch(QStringLiteral("movie"), clock.now().addSecs(-60), 6000);
    addWatch(QStringLiteral("movie"), clock.now().addDays(-45), 7000);

    const StatsSummary s = summary();
    EXPECT_EQ(byLabel(s.recentWatchSummary), (Entries{{QStringLiteral("episode"), 1}, {QStringLiteral("movie"), 1}}));
    EXPECT_EQ(s.totalWatchTimeSeconds, 7200);
}

TEST_F(StatsBreakdowns, NoRecentWatchesGiveAnEmptyMapAndNoSeconds) {
    addWatch(QStringLiteral("episode"), clock.now().addDays(-31), 1200);
    const StatsSummary s = summary();
    EXPECT_TRUE(s.recentWatchSummary.empty());
    EXPECT_EQ(s.totalWatchTimeSeconds, 0);
}

// The grouped reads one by one, on rows written as other writers leave them:
// an empty text keeps apart from NULL, each table counts only its own rows,
// missing files count, bytes and scores combine episodes and films.
class StatsBreakdownReads : public test::StatsDatabaseFixture {
protected:
    template <class Value>
    std::map<QString, Value> read(const std::function<DbResult<LabelledValues<Value>>(DbSession&)>& query) {
        auto values = database->run(query);
        EXPECT_TRUE(values.has_value()) << values.error().message.toStdString();
        if (!values) return {};
        return std::map<QString, Value>(values->entries().begin(), values->entries().end());
    }
    Entries counts(DbResult<Breakdown> (*query)(DbSession&, BreakdownTable), BreakdownTable table) {
        return read<qint64>([&](DbSession& session) { return query(session, table); });
    }

    // Three episodes and two films without a resolution among the rest.
    void fillLibrary() {
        exec(
            "INSERT INTO library_episodes (file_path, file_name, extension, resolution, video_codec, audio_codec, "
            "integrity_status, file_size, quality_score, is_missing) VALUES "
            "('/tv/1.mkv', '1.mkv', 'mkv', '1080p', 'h264', 'aac', 'OK', 100, 80.0, 0),"
            "('/tv/2.mkv', '2.mkv', 'mkv', '1080p', 'hevc', 'aac', 'Corrupt', 50, 60.0, 1),"
            "('/tv/3.mkv', '3.mkv', 'mkv', NULL, '', NULL, 'Unknown', NULL, NULL, 0),"
            "('/tv/4.mkv', '4.mkv', 'mkv', NULL, NULL, 'ac3', 'OK', 7, 40.0, 0),"
            "('/tv/5.mkv', '5.mkv', 'mkv', NULL, 'h264', 'aac', 'OK', 3, NULL, 0)");
        exec(
            "INSERT INTO library_movies (file_path, file_name, extension, resolution, video_codec, audio_codec, "
            "integrity_status, file_size, quality_score, is_missing) VALUES "
            "('/m/a.mkv', 'a.mkv', 'mkv', '1080p', 'hevc', 'eac3', 'OK', 1000, 100.0, 0),"
            "('/m/b.mkv', 'b.mkv', 'mkv', '4K', 'av1', 'truehd', 'OK', 4000, NULL, 0),"
            "('/m/c.mkv', 'c.mkv', 'mkv', NULL, NULL, 'aac', 'Corrupt', 20, 10.0, 1),"
            "('/m/d.mkv', 'd.mkv', 'mkv', NULL, 'hevc', 'aac', 'OK', NULL, NULL, 0)");
    }
};

Entries entries(std::initializer_list<std::pair<const char*, qint64>> list) {
    Entries result;
    for (const auto& [label, value] : list) result.emplace(QString::fromLatin1(label), value);
    return result;
}

TEST_F(StatsBreakdownReads, CountsKeepNullAndEmptyApartAndReadOnlyTheirTable) {
    fillLibrary();
    const auto episodes = BreakdownTable::episodes;
    const auto films = BreakdownTable::movies;
    EXPECT_EQ(counts(resolutionCounts, episodes), entries({{"1080p", 2}, {"Unknown", 3}}));
    EXPECT_EQ(counts(resolutionCounts, films), entries({{"1080p", 1}, {"4K", 1}, {"Unknown", 2}}));
    EXPECT_EQ(counts(videoCodecCounts, episodes), entries({{"h264", 2}, {"hevc", 1}, {"", 1}, {"Unknown", 1}}));
    EXPECT_EQ(counts(videoCodecCounts, films), entries({{"hevc", 2}, {"av1", 1}, {"Unknown", 1}}));
    EXPECT_EQ(counts(audioCodecCounts, episodes), entries({{"aac", 3}, {"ac3", 1}, {"Unknown", 1}}));
    EXPECT_EQ(counts(audioCodecCounts, films), entries({{"aac", 2}, {"eac3", 1}, {"truehd", 1}}));
    EXPECT_EQ(counts(integrityCounts, episodes), entries({{"OK", 3}, {"Corrupt", 1}, {"Unknown", 1}}));
    EXPECT_EQ(counts(integrityCounts, films), entries({{"OK", 3}, {"Corrupt", 1}}));
}

TEST_F(StatsBreakdownReads, BytesAndScoresCombineEpisodesAndFilms) {
    fillLibrary();
    // A size that is not stored adds nothing; a group of only such rows is 0.
    EXPECT_EQ(read<qint64>(resolutionStorageBytes), entries({{"1080p", 1150}, {"4K", 4000}, {"Unknown", 30}}));
    // Rows without a score are left out: "4K" has none, "Unknown" is (40 + 10) / 2.
    EXPECT_EQ(read<double>(averageQualityByResolution),
              (std::map<QString, double>{{QStringLiteral("1080p"), 80.0}, {QStringLiteral("Unknown"), 25.0}}));
}

TEST_F(StatsBreakdownReads, AnEmptyLibraryGivesEmptyTables) {
    EXPECT_TRUE(counts(resolutionCounts, BreakdownTable::episodes).empty());
    EXPECT_TRUE(read<qint64>(resolutionStorageBytes).empty());
    exec(
        "INSERT INTO library_movies (file_path, file_name, extension, resolution) VALUES ('/m/a.mkv', 'a.mkv', "
        "'mkv', '1080p')");
    EXPECT_TRUE(read<double>(averageQualityByResolution).empty());
}

TEST_F(StatsBreakdownReads, AFailingReadReachesTheCaller) {
    exec("DROP TABLE library_movies");
    EXPECT_FALSE(database->run([](DbSession& session) { return videoCodecCounts(session, BreakdownTable::movies); })
                     .has_value());
    EXPECT_FALSE(database->run([](DbSession& session) { return resolutionStorageBytes(session); }).has_value());
}

TEST_F(StatsBreakdowns, AFailingReadFailsTheWholeSummary) {
    exec("DROP TABLE server_match_issues");
    auto read = database->run([&](DbSession& session) { return readStatsSummary(session, clock.now()); });
    EXPECT_FALSE(read.has_value());
}

}  // namespace
}  // namespace vlx
