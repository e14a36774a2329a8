// Pulling the servers' matches into the library against the fake Plex and
// Jellyfin peers: only a differing id whose series or title agrees with the
// row is taken, and an episode's own id never becomes a series id.

#include "app/catalog/names/server_match_keys.h"
#include "app/match_audit/server_match_pull.h"
#include "tests/match_audit/match_audit_fixture.h"

namespace vlx::match_audit::test {
namespace {

class ServerMatchPullTest : public MatchAuditTest {
protected:
    LibraryEpisode episodeAt(const QString& path) {
        auto rows = database->run([](DbSession& session) { return allLibraryEpisodes(session); });
        EXPECT_TRUE(rows);
        for (const LibraryEpisode& row : rows.value_or(std::vector<LibraryEpisode>{}))
            if (row.filePath == path) return row;
        return {};
    }
    LibraryMovie filmAt(const QString& path) {
        auto rows = database->run([](DbSession& session) { return allLibraryMovies(session); });
        EXPECT_TRUE(rows);
        for (const LibraryMovie& row : rows.value_or(std::vector<LibraryMovie>{}))
            if (row.filePath == path) return row;
        return {};
    }
    QList<qint64> askedSeries;
};

TEST(LooseNames, AgreeWhenOneHoldsTheOtherAfterFolding) {
    EXPECT_TRUE(serverNamesAgree(QStringLiteral("Law & Order"), QStringLiteral("law and order: SVU")));
    EXPECT_TRUE(serverNamesAgree(QStringLiteral("Agents of SHIELD"), QStringLiteral("agents of shield")));
    EXPECT_FALSE(serverNamesAgree(QStringLiteral("Ronin"), QStringLiteral("The Score")));
    EXPECT_FALSE(serverNamesAgree(QStringLiteral("!!"), QStringLiteral("Heat")));
}

TEST_F(ServerMatchPullTest, TakesOnlyDifferingIdsWhoseNamesAgree) {
    const QString shieldOne = QStringLiteral("/media/tv/Agents of SHIELD/Season 01/Agents.of.SHIELD.S01E01.mkv");
    LibraryEpisode episode = episodeAt(shieldOne);
    episode.seriesTvdbId = 111;
    ASSERT_TRUE(saveLibraryEpisode(*database, episode));
    renameLibraryFilm(kHeatPath, "Heat", 5);  // the server says 949

    const SeriesNameLookup names = [this](qint64 id) -> std::optional<QString> {
        askedSeries << id;
        if (id == 263365) return QStringLiteral("Agents of S.H.I.E.L.D. (Agents of SHIELD)");
        return std::nullopt;
    };
    const auto pulled = pullServerMatches(*database, *connections, names);
    ASSERT_TRUE(pulled) << pulled.error().toStdString();
    EXPECT_EQ(*pulled, (PulledMatches{1, 1}));
    EXPECT_EQ(askedSeries, QList<qint64>{263365});
    const LibraryEpisode pulledEpisode = episodeAt(shieldOne);
    EXPECT_EQ(pulledEpisode.seriesTvdbId, 263365);  // the show's id, not the episode's 9000001
    EXPECT_EQ(pulledEpisode.matchStatus, QStringLiteral("Matched"));
    EXPECT_EQ(filmAt(kHeatPath).tmdbId, 949);
    // Ronin's server title disagrees with the row, so its id stays; the
    // Jellyfin episodes give no show id, so Dark keeps its series.
    EXPECT_EQ(filmAt(kRoninPath).tmdbId, 8195);
    EXPECT_EQ(episodeAt(kDarkPath).seriesTvdbId, 334824);

    EXPECT_EQ(pullServerMatches(*database, *connections, names).value_or(PulledMatches{-1, -1}), (PulledMatches{0, 0}));
}

}  // namespace
}  // namespace vlx::match_audit::test
