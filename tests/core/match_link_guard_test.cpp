/*
 * Checks the verdict decideMatchLink gives for a url and an online flag, one table row per run of
 * the parameterised test. A separate test covers the log line a refused host leaves and the size
 * of the allowed list.
 */
#include "app/core/match_link_guard.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace {

using vlx::MatchLinkDecision;

struct LinkCase {
    const char* url;
    bool online;
    MatchLinkDecision expected;
};

class MatchLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(MatchLink, OnlyListedHostsWhileOnline) {
    const auto& c = GetParam();
    EXPECT_EQ(vlx::decideMatchLink(QUrl(QString::fromUtf8(c.url)), c.online), c.expected);
}

// Hosts have to match whole: "de.themoviedb.org" and "themoviedb.org.evil.example" both contain a
// listed name and are still blocked. With online mode off, a listed and an unlisted host give the
// same OnlineModeOff, so that answer comes before any verdict on the host.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchLink,
    ::testing::Values(LinkCase{"https://www.themoviedb.org/movie/603", true, MatchLinkDecision::Open},
                      LinkCase{"https://themoviedb.org/tv/1399", true, MatchLinkDecision::Open},
                      LinkCase{"https://thetvdb.com/series/lost", true, MatchLinkDecision::Open},
                      LinkCase{"https://de.themoviedb.org/movie/603", true, MatchLinkDecision::BlockedHost},
                      LinkCase{"https://themoviedb.org.evil.example/x", true, MatchLinkDecision::BlockedHost},
                      LinkCase{"https://www.themoviedb.org/movie/603", false, MatchLinkDecision::OnlineModeOff},
                      LinkCase{"https://evil.example/", false, MatchLinkDecision::OnlineModeOff}));

TEST(MatchLinkLog, BlockedHostIsLogged) {
    vlx::test::LogCapture log;
    vlx::decideMatchLink(QUrl(QStringLiteral("https://uk.themoviedb.org/x")), true);
    EXPECT_TRUE(log.contains(QStringLiteral("openMatchIdLink: blocked host \"uk.themoviedb.org\"")));
    // Adding or removing an allowed host means changing this count too.
    EXPECT_EQ(vlx::matchLinkAllowedHosts().size(), 17);
}

}  // namespace
