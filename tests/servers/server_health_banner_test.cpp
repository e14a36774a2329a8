// The unreachable-server banner's texts: which names it lists, in which
// order, with which reason, and when it says it is checking.
#include "app/servers/server_health_banner.h"

#include <gtest/gtest.h>

namespace vlx::servers {
namespace {

using namespace Qt::StringLiterals;

// Builds a row with just a name and a type. The name is what ties a row to the entries of the
// health state.
ServerConnectionRow bannerRow(const QString& name) {
    ServerConnectionRow row;
    row.name = name;
    row.serverType = u"jellyfin"_s;
    return row;
}

// One health state grows step by step, so each check builds on the entries set before it.
TEST(ServerHealthBanner, ListsEveryUnreachableNameWithItsReasonAndOnlyThen) {
    MediaServerHealthState health;
    EXPECT_FALSE(serverHealthBannerOf(health, {})) << "nothing before the first check";
    health.reachable = {{u"Den"_s, true}};
    EXPECT_FALSE(serverHealthBannerOf(health, {bannerRow(u"Den"_s)}));

    // The server is down and has a recorded reason, so its line joins the name and the failure's
    // message.
    health.reachable[u"Attic"_s] = false;
    health.failures[u"Attic"_s] = {ServerFailureKind::unknown, u"Connection refused."_s};
    const auto one = serverHealthBannerOf(health, {bannerRow(u"Den"_s), bannerRow(u"Attic"_s)});
    ASSERT_TRUE(one);
    EXPECT_EQ(one->title, u"Can't reach your media server"_s);
    EXPECT_EQ(one->body, u"Matching, playback, and server sync stay unavailable until it comes back online."_s);
    ASSERT_EQ(one->lines.size(), 1u);
    EXPECT_EQ(one->lines[0].text, u"Attic — Connection refused."_s);
    EXPECT_TRUE(one->lines[0].canCheckSetup());
    EXPECT_FALSE(one->checking);

    // These two get no entry in failures, so their lines fall back to "not responding." They are
    // added as Cellar, then Barn, yet must be listed by name: Attic, Barn, Cellar.
    health.reachable[u"Cellar"_s] = false;
    health.reachable[u"Barn"_s] = false;
    health.refreshing = true;
    // Only Attic is passed as a saved row, yet all three are listed, because the lines come from
    // the health state and the rows only decide whether setup can be checked.
    const auto three = serverHealthBannerOf(health, {bannerRow(u"Attic"_s)});
    ASSERT_TRUE(three);
    EXPECT_EQ(three->title, u"Can't reach 3 media servers"_s);
    EXPECT_EQ(three->body, u"Matching, playback, and server sync stay unavailable until they come back online."_s);
    ASSERT_EQ(three->lines.size(), 3u);
    EXPECT_EQ(three->lines[1].text, u"Barn — not responding."_s);
    EXPECT_FALSE(three->lines[1].canCheckSetup()) << "no saved row has that name any more";
    EXPECT_EQ(three->lines[2].name, u"Cellar"_s);
    EXPECT_TRUE(three->checking);
}

}  // namespace
}  // namespace vlx::servers
