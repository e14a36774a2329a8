// The online look-up of the audit against the local fake metadata service.

#include "app/match_audit/online_identification.h"
#include "app/identify/metadata/movie_tmdb_id_cache.h"
#include "tests/identify/metadata_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vlx::match_audit {
namespace {

// Leaves tmdbId, season and episode unset, so a test that needs a server id adds it itself, as the
// film below does with 999.
servers::ServerMediaItem onlineItem(const char* path, const char* type, const char* title) {
    servers::ServerMediaItem item;
    item.filePath = QString::fromUtf8(path);
    item.type = QString::fromUtf8(type);
    item.title = QString::fromUtf8(title);
    item.serverType = QStringLiteral("plex");
    return item;
}

// The count runs over every request since the service started, so compare two readings instead of
// expecting a fixed number.
long filmRecordRequests(const vlx::test::FakeMetadataService& service) {
    const auto requests = service.requests();
    return std::count_if(requests.begin(), requests.end(),
                         [](const auto& request) { return request.action == "get_movie"; });
}

TEST(OnlineIdentifier, IdentifiesShowsAndFilmsAndRemembersAFilmsTmdbId) {
    vlx::test::MetadataStack stack;
    auto timer = std::make_unique<vlx::test::ManualTimer>();
    // The plain pointer has to be taken before the timer is moved into the cache; afterwards it is
    // the test's one way to see whether a write is waiting.
    auto* writes = timer.get();
    MovieTmdbIdCache tmdbIds(stack.dir.filePath(QStringLiteral("movie_tmdb_ids.json")), stack.clock, std::move(timer));
    const OnlineIdentifier online(*stack.proxy, tmdbIds);

    const auto show =
        online.identify(onlineItem("/tv/Harbour Lights/Season 1/Harbour.Lights.S01E01.mkv", "TV", "The Keeper"));
    // The result has two layers: the outer one says the look-up itself worked, the inner one
    // whether anything was found. The last case has the first without the second.
    ASSERT_TRUE(show && *show);
    EXPECT_EQ((*show)->name, QStringLiteral("Harbour Lights"));
    EXPECT_EQ((*show)->tvdbId, 81189);
    EXPECT_EQ((*show)->kind, FileIdentification::Kind::tv);
    EXPECT_EQ((*show)->tmdbId, std::nullopt);
    EXPECT_GE((*show)->score, kSureIdentificationScore);

    auto film = onlineItem("/films/Northern Signal (1979)/Northern.Signal.1979.mkv", "Movie", "Northern Signal");
    film.tmdbId = 999;
    const auto identified = online.identify(film);
    ASSERT_TRUE(identified && *identified);
    EXPECT_EQ((*identified)->tvdbId, 5001);
    EXPECT_EQ((*identified)->tmdbId, 6001);
    EXPECT_EQ(tmdbIds.lookupMovieTmdbId(5001), (TmdbIdLookup{true, 6001}));
    EXPECT_TRUE(writes->pending()) << "the answer is written a moment later";
    // The server's TMDB id names another film.
    const auto finding = judgeServerMatch(film, *identified);
    ASSERT_TRUE(finding);
    EXPECT_EQ(finding->issueType, MatchIssueKind::wrongMatch);
    EXPECT_TRUE(finding->notes->endsWith(QStringLiteral("(TMDB 6001).")));

    // The remembered answer stands in for the film record.
    const long asked = filmRecordRequests(stack.service);
    // The same film again: the service must see no further get_movie request, because 5001 is
    // already remembered with 6001.
    ASSERT_TRUE(online.identify(film));
    EXPECT_EQ(filmRecordRequests(stack.service), asked);

    // A name the service has no match for is a successful look-up with an empty answer, not an
    // error.
    const auto unknown = online.identify(onlineItem("/films/Qqzx Vrrb (2003)/Qqzx.Vrrb.2003.mkv", "Movie", "Q"));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(*unknown, std::nullopt);
}

}  // namespace
}  // namespace vlx::match_audit
