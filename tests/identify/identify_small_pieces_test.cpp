/*
 * Checks two small database lookups through the sessions of the scan fixture's database. The first
 * test fills the episode cache for two series and reads episodes back by series, season and
 * number. The second saves three findings and lists the ones that are still open. Writes are
 * asserted before reads, so a failed save stops the test instead of looking like a lookup that
 * found nothing.
 */
#include "app/db/tables/server_match_issues_audit_caches.h"
#include "app/identify/metadata/cached_series_lookups.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/scan_fixture.h"

namespace vlx::test {
namespace {

using SmallLookupsTest = ScanTest;

TEST_F(SmallLookupsTest, CachedEpisodeIsFoundBySeasonAndNumberOfItsSeries) {
    const auto cached = [](qint64 series, int season, int episode, const QString& name) {
        CachedEpisode row;
        row.seriesTvdbId = series;
        row.season = season;
        row.episode = episode;
        row.name = name;
        return row;
    };
    ASSERT_TRUE(database->run([&](DbSession& session) {
        return replaceCachedEpisodes(
            session, 10,
            {cached(10, 1, 1, QStringLiteral("Pilot")), cached(10, 1, 2, QStringLiteral("Fog")),
             cached(10, 2, 1, QStringLiteral("Tide"))});
    }));
    // Series 11 has the same season 1, episode 2 as series 10 under another name, so a lookup that
    // ignored the series could answer "Other" where "Fog" is expected.
    ASSERT_TRUE(database->run([&](DbSession& session) {
        return replaceCachedEpisodes(session, 11, {cached(11, 1, 2, QStringLiteral("Other"))});
    }));

    // A failed read and an episode that is not cached both come back as nullopt; the EXPECT on the
    // read is what tells them apart.
    const auto nameOf = [this](qint64 series, int season, int episode) -> std::optional<QString> {
        auto read =
            database->run([&](DbSession& session) { return cachedEpisodeOf(session, series, season, episode); });
        EXPECT_TRUE(read);
        if (!read || !*read) return std::nullopt;
        return (*read)->name;
    };
    EXPECT_EQ(nameOf(10, 1, 2), QStringLiteral("Fog"));
    EXPECT_EQ(nameOf(10, 2, 1), QStringLiteral("Tide"));
    EXPECT_EQ(nameOf(10, 2, 2), std::nullopt);
    EXPECT_EQ(nameOf(12, 1, 1), std::nullopt);
}

TEST_F(SmallLookupsTest, OpenServerMatchIssuesAreTheFindingsStillOpen) {
    for (const auto& [path, status] :
         std::vector<std::pair<QString, QString>>{{QStringLiteral("/a.mkv"), QStringLiteral("open")},
                                                  {QStringLiteral("/b.mkv"), QStringLiteral("cleared")},
                                                  {QStringLiteral("/c.mkv"), QStringLiteral("open")}}) {
        ServerMatchIssue issue;
        issue.filePath = path;
        issue.serverType = QStringLiteral("plex");
        issue.serverName = QStringLiteral("Den");
        issue.issueType = QStringLiteral("missing_local_id");
        issue.status = status;
        ASSERT_TRUE(saveServerMatchIssue(*database, issue));
    }
    const auto open = database->run([](DbSession& session) { return openServerMatchIssues(session); });
    ASSERT_TRUE(open);
    QStringList paths;
    for (const ServerMatchIssue& issue : *open) paths << issue.filePath;
    // No order is promised here, so the paths are sorted before they are compared.
    paths.sort();
    EXPECT_EQ(paths, QStringList({QStringLiteral("/a.mkv"), QStringLiteral("/c.mkv")}));
}

}  // namespace
}  // namespace vlx::test
