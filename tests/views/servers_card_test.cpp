#include "app/db/tables/watch_events.h"
#include "app/views/dashboard/servers/server_card_texts.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

const QDateTime kNoon(QDate(2026, 3, 14), QTime(12, 0, 0));

ServerConnectionRow server(const QString& type, const QString& name, const QString& url, bool local = false) {
    ServerConnectionRow row;
    row.serverType = type;
    row.name = name;
    row.url = url;
    row.isLocal = local;
    row.useServerMetadata = false;
    return row;
}

QStringList tagTexts(const ServerCardTexts& card) {
    QStringList texts;
    for (const ServerBadge& tag : card.tags) texts << tag.text;
    return texts;
}

TEST(ServerCard, AddressAndFailureNeverShowCredentialsOrQuery) {
    const QString url = QStringLiteral("https://u:secret@host:8920/?api_key=abc");
    ServerActivity activity{server(QStringLiteral("jellyfin"), QStringLiteral("Den"), url), {}};
    ServerReachability reachability;
    reachability.reachable[QStringLiteral("Den")] = false;
    reachability.failures[QStringLiteral("Den")] =
        QStringLiteral("The server refused the connection at ") + url +
        QStringLiteral(" (also tried http://admin:hunter2@host:8096/web?token=xyz#top)");

    const ServerCardTexts card = serverCardTexts(activity, reachability, kNoon);

    EXPECT_EQ(card.addressLine, QStringLiteral("jellyfin - https://host:8920/"));
    ASSERT_TRUE(card.failure.has_value());
    const QString shown = card.addressLine + card.name + *card.failure + tagTexts(card).join(QLatin1Char(' '));
    for (const char* secret : {"secret", "abc", "hunter2", "xyz", "admin", "top"}) {
        EXPECT_FALSE(shown.contains(QLatin1String(secret))) << secret << " in: " << shown.toStdString();
    }
    EXPECT_TRUE(card.failure->contains(QStringLiteral("https://host:8920/")));
    EXPECT_TRUE(card.failure->contains(QStringLiteral("http://host:8096/web")));
}

TEST(ServerCard, ShownAddressKeepsSchemeHostPortAndPath) {
    const struct {
        const char* url;
        const char* shown;
    } cases[] = {
        {"http://192.168.1.5:32400", "http://192.168.1.5:32400"},
        {"https://media.example.org/jellyfin/?X-Plex-Token=t0k#x", "https://media.example.org/jellyfin/"},
        {"https://user@host", "https://host"},
        {"u:secret@host:8920/path?k=v", "host:8920/path"},  // no scheme: the parser cannot split it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shownServerAddress(QString::fromUtf8(c.url)), QString::fromUtf8(c.shown)) << c.url;
    }
}

TEST(ServerCard, BadgeAndTagsFollowTheServerAndItsLastAnswer) {
    ServerReachability reachability;
    reachability.reachable[QStringLiteral("Up")] = true;
    reachability.reachable[QStringLiteral("Down")] = false;
    reachability.failures[QStringLiteral("Up")] = QStringLiteral("old failure");

    ServerActivity local{server(QStringLiteral("folder"), QStringLiteral("Shelf"), QString(), true), {}};
    local.server.useServerMetadata = true;
    ServerActivity unchecked{server(QStringLiteral("plex"), QStringLiteral("Never"), QStringLiteral("http://a")),
                             {3, kNoon.addSecs(-2 * 3600)}};
    unchecked.server.mediaPathPrefix = QStringLiteral("   ");
    unchecked.server.allowSelfSignedCert = true;
    unchecked.server.pendingCertSha256 = QString(64, QLatin1Char('a'));
    ServerActivity up{server(QStringLiteral("emby"), QStringLiteral("Up"), QStringLiteral("http://b")), {}};
    up.server.mediaPathPrefix = QStringLiteral("/srv/media");
    ServerActivity down{server(QStringLiteral("jellyfin"), QStringLiteral("Down"), QStringLiteral("http://c")), {}};

    const ServerCardTexts localCard = serverCardTexts(local, reachability, kNoon);
    EXPECT_EQ(localCard.status, (ServerBadge{QStringLiteral("Local folder"), ServerTone::muted}));
    EXPECT_EQ(localCard.addressLine, QStringLiteral("folder"));
    EXPECT_EQ(tagTexts(localCard), QStringList{QStringLiteral("Supplies metadata")});

    const ServerCardTexts uncheckedCard = serverCardTexts(unchecked, reachability, kNoon);
    EXPECT_TRUE(uncheckedCard.plexIcon);
    EXPECT_EQ(uncheckedCard.status, (ServerBadge{QStringLiteral("Not checked"), ServerTone::muted}));
    EXPECT_EQ(uncheckedCard.tags, (std::vector<ServerBadge>{
                                      {QStringLiteral("3 plays / 30d"), ServerTone::success},
                                      {QStringLiteral("No path mapping"), ServerTone::warning},
                                      {QStringLiteral("Self-signed cert trusted"), ServerTone::warning},
                                      {QStringLiteral("Certificate changed"), ServerTone::error},
                                  }));
    EXPECT_EQ(uncheckedCard.lastPlay, QStringLiteral("Last play 2 h ago"));

    const ServerCardTexts upCard = serverCardTexts(up, reachability, kNoon);
    EXPECT_EQ(upCard.status, (ServerBadge{QStringLiteral("Reachable"), ServerTone::success}));
    EXPECT_EQ(upCard.failure, std::nullopt) << "a reachable server shows no explanation";
    EXPECT_EQ(tagTexts(upCard), QStringList{QStringLiteral("No watch history")});
    EXPECT_EQ(upCard.lastPlay, std::nullopt);

    const ServerCardTexts downCard = serverCardTexts(down, reachability, kNoon);
    EXPECT_EQ(downCard.status, (ServerBadge{QStringLiteral("Unreachable"), ServerTone::error}));
    EXPECT_EQ(downCard.failure, std::nullopt) << "no explanation stored";
}

TEST(ServerCard, RelativeAndWatchTimeTexts) {
    const struct {
        qint64 secondsAgo;
        const char* text;
    } times[] = {{-30, "just now"},        {59, "just now"},
                 {60, "1 min ago"},        {23 * 3600 + 59 * 60, "23 h ago"},
                 {24 * 3600, "yesterday"}, {48 * 3600 - 1, "yesterday"},
                 {48 * 3600, "2 days ago"}};
    for (const auto& t : times) {
        EXPECT_EQ(relativeTimeText(kNoon.addSecs(-t.secondsAgo), kNoon), QString::fromUtf8(t.text)) << t.secondsAgo;
    }
    const struct {
        qint64 seconds;
        const char* text;
    } durations[] = {{59, "0m"}, {3599, "59m"}, {3600, "1h 0m"}, {3720, "1h 2m"}};
    for (const auto& d : durations) EXPECT_EQ(watchTimeText(d.seconds), QString::fromUtf8(d.text)) << d.seconds;
}

TEST(ServerCard, SubtitleNamesTheLastCheckOnlyForRemoteServers) {
    ServerReachability checked;
    checked.lastCheckedAt = kNoon.addSecs(-5 * 60);
    const std::vector<ServerActivity> localOnly = {
        {server(QStringLiteral("folder"), QStringLiteral("Shelf"), QString(), true), {}}};
    const std::vector<ServerActivity> remote = {
        {server(QStringLiteral("plex"), QStringLiteral("Den"), QStringLiteral("http://a")), {}}};
    const QString plain = QStringLiteral("Media servers this library is connected to");

    EXPECT_EQ(serversSubtitle(localOnly, checked, kNoon), plain);
    EXPECT_EQ(serversSubtitle(remote, ServerReachability{}, kNoon), plain);
    EXPECT_EQ(serversSubtitle(remote, checked, kNoon), QStringLiteral("Checked 5 min ago"));
    EXPECT_FALSE(hasRemoteServer(localOnly));
    EXPECT_EQ(checkServersLabel(checked), QStringLiteral("Check now"));
    ServerReachability checking;
    checking.checking = true;
    EXPECT_EQ(checkServersLabel(checking), QStringLiteral("Checking..."));

    EXPECT_EQ(matchStatusChip(QStringLiteral("Matched"), 12),
              (ServerBadge{QStringLiteral("Matched: 12"), ServerTone::success}));
    EXPECT_EQ(matchStatusChip(QStringLiteral("Mismatch"), 2).tone, ServerTone::warning);
    EXPECT_EQ(matchStatusChip(QStringLiteral("Unmatched"), 4).tone, ServerTone::muted);
}

class ServerWatchFigures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        database = test::openTestDatabase(dir.filePath(QStringLiteral("appdata")));
    }
    void TearDown() override { (void)closeLibraryDatabase(database); }

    void watch(const QString& source, const QDateTime& at) {
        WatchEvent event;
        event.serverSource = source;
        event.watchedAt = at;
        ASSERT_TRUE(database->run([&](DbSession& session) { return saveWatchEvent(session, event); }).has_value());
    }
    void save(ServerConnectionRow row) {
        ASSERT_TRUE(
            database->run([&](DbSession& session) { return writeServerConnectionRow(session, row); }).has_value());
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
};

TEST_F(ServerWatchFigures, WindowStartsExactlyThirtyDaysBackAndSkipsEmptySources) {
    const QDateTime cutOff = kNoon.addSecs(-30 * 86'400);
    watch(QStringLiteral("Den"), cutOff);
    watch(QStringLiteral("Den"), kNoon.addSecs(-3600));
    watch(QStringLiteral("Den"), cutOff.addSecs(-1));
    watch(QStringLiteral("Attic"), cutOff.addSecs(-1));
    watch(QString(), kNoon);

    auto stats = database->run([](DbSession& session) { return watchStatsBySource(session, kNoon, 30); });

    ASSERT_TRUE(stats.has_value());
    EXPECT_EQ(*stats, (WatchStatsBySource{{QStringLiteral("Den"), {2, kNoon.addSecs(-3600)}}}));

    const std::vector<ServerActivity> activities =
        serverActivities({server(QStringLiteral("plex"), QStringLiteral("Attic"), QStringLiteral("http://a")),
                          server(QStringLiteral("plex"), QStringLiteral("Den"), QStringLiteral("http://b"))},
                         *stats);
    EXPECT_EQ(activities[0].server.name, QStringLiteral("Attic"));
    EXPECT_EQ(activities[0].watch, WatchSourceStats{});
    EXPECT_EQ(activities[1].watch.count, 2);
}

TEST_F(ServerWatchFigures, StateFollowsNewServersAndNewWatchEvents) {
    test::ManualClock clock(kNoon);
    ServerActivityState state(database, clock);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.loaded(); }, 5000));
    EXPECT_TRUE(state.activities().empty());

    save(server(QStringLiteral("plex"), QStringLiteral("Den"), QStringLiteral("http://a")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.activities().empty(); }, 5000));
    EXPECT_EQ(state.activities().front().watch.count, 0);

    watch(QStringLiteral("Den"), kNoon.addSecs(-60));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !state.activities().empty() && state.activities().front().watch.count == 1; }, 5000));
}

}  // namespace
}  // namespace vlx
