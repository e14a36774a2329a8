// Counting renames for the weekly usage snapshot and posting it to an https
// peer on 127.0.0.1 that answers as the test says; only with the opt-in and
// online mode, and only once a week.
#include "app/core/settings_store.h"
#include "app/identify/metadata/metadata_transport.h"
#include "app/safety/support/usage_snapshot.h"
#include "app/safety/telemetry_service.h"
#include "tests/support/fixtures.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/self_signed_certificate.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vlx::support {
namespace {

using namespace Qt::StringLiterals;

// A credential store that hands out its token until it is discarded.
class UsageTokens final : public BearerTokenSource {
public:
    // The audience is noted on each call but does not affect the answer, so a test can see who was
    // asked for without setting up a token per audience.
    std::optional<QString> token(const QString& audience) override {
        asked.append(audience);
        return current;
    }
    // Discarding swaps in a different token instead of leaving none, so the Authorization header
    // of a repeated post shows whether the credential was really renewed.
    void discardCachedToken(const QString& audience) override {
        discarded.append(audience);
        current = u"fresh-token"_s;
    }
    std::optional<QString> current = u"stale-token"_s;
    QStringList asked;
    QStringList discarded;
};

// Each test talks to a real local https peer. The peer's handler fills posts and takes its answers
// from statuses, while check() runs one snapshot check against the settings file in a temporary
// folder.
class UsageUploadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        settings = std::make_unique<SettingsStore>(folder.filePath(u"settings.json"_s));
        peer.create(&certificate).Post("/webhook/vlx-usage-snapshot", [this](const httplib::Request& request,
                                                                             httplib::Response& response) {
            // The hook runs once the request has arrived, so its body is already fixed, and before
            // the answer goes out. It stays outside the lock, so a slow hook does not hold the
            // mutex.
            if (whilePosting) whilePosting();
            const std::lock_guard lock(mutex);
            posts.push_back({QByteArray::fromStdString(request.body),
                             QByteArray::fromStdString(request.get_header_value("Authorization")),
                             QByteArray::fromStdString(request.get_header_value("User-Agent"))});
            // Statuses are used up one per post, and an empty queue answers 200. With {401, 200}
            // the first post is refused and the second accepted.
            response.status = statuses.empty() ? 200 : statuses.front();
            if (!statuses.empty()) statuses.pop_front();
        });
        ASSERT_TRUE(peer.listen());
        // This address ends in a different path from the one the handler listens on. A post
        // reaches the handler only if the upload works out the snapshot path from the service
        // address.
        upload.serviceAddress = QUrl(peer.baseUrl() + u"/webhook/vlx-metadata"_s);
        upload.http = &http;
        upload.tokens = &tokens;
        upload.trust.allowSelfSigned = true;
        // The peer's certificate is self-signed, so the connection is tied to its fingerprint,
        // which must come from the same certificate the peer was created with.
        upload.trust.pinnedSha256 = certificate.fingerprint().toLatin1();
    }

    // The time is read from now at each call, so a test moves through the week by assigning now
    // between checks.
    WeeklySnapshotOutcome check(bool allowed = true, bool online = true) {
        return weeklySnapshotCheck(*settings, allowed, online, u"plex"_s, u"2.1.0+0"_s, now, upload);
    }

    // A key that was never written reads as 0, the same as a counter that was reset.
    qint64 count(const QString& key) { return settings->getInt(key).value_or(0); }

    struct Post {
        QByteArray body;
        QByteArray authorization;
        QByteArray agent;
    };

    QTemporaryDir folder;
    std::unique_ptr<SettingsStore> settings;
    test::SelfSignedCertificate certificate;
    test::LoopbackHttpServer peer;
    const HttpClient http;
    UsageTokens tokens;
    UsageUpload upload;
    std::mutex mutex;
    std::deque<int> statuses;
    std::vector<Post> posts;
    std::function<void()> whilePosting;
    // A fixed start keeps the dates in the expectations exact: nine days after 4 May is the 13 May
    // that the snapshot must carry.
    QDateTime now = QDateTime(QDate(2026, 5, 4), QTime(9, 30));
};

TEST_F(UsageUploadTest, RenamesAreCountedOnlyOnceTheChoiceIsLoadedAndOn) {
    TelemetryService telemetry(*settings);
    // This rename comes before initialize() has loaded the choice, and the one after it meets a
    // choice that is loaded but off. Neither may be counted.
    telemetry.countRenameForUsage(u"tv"_s);
    telemetry.initialize();
    telemetry.countRenameForUsage(u"tv"_s);
    EXPECT_EQ(count(u"usage_stats_renames_tv"_s), 0);
    ASSERT_TRUE(telemetry.setTelemetryPreferences(false, true));
    // The kind "anime" has no counter of its own here and lands in unknown, which gives 2 tv, 1
    // movie and 2 unknown. The lifetime counter takes all five.
    for (const QString& kind : {u"tv"_s, u"tv"_s, u"movie"_s, u"unknown"_s, u"anime"_s})
        telemetry.countRenameForUsage(kind);
    EXPECT_EQ(count(u"usage_stats_renames_tv"_s), 2);
    EXPECT_EQ(count(u"usage_stats_renames_movie"_s), 1);
    EXPECT_EQ(count(u"usage_stats_renames_unknown"_s), 2);
    EXPECT_EQ(count(u"usage_stats_renames_lifetime"_s), 5);
}

TEST_F(UsageUploadTest, TheSnapshotIsPostedOnlyWhenAllowedOnlineAndDue) {
    // The free function writes straight to the store without asking for the opt-in, so the counts
    // exist even for the checks that are not allowed to send them.
    for (int i = 0; i < 3; ++i) countRenameForUsage(*settings, u"tv"_s);
    EXPECT_EQ(check(false, true), WeeklySnapshotOutcome::notAllowed);
    EXPECT_EQ(check(true, false), WeeklySnapshotOutcome::notAllowed);
    EXPECT_TRUE(posts.empty());

    // A last snapshot "in the future" delays the next one to a week after it.
    settings->setString(u"usage_stats_last_snapshot_iso"_s, now.addDays(2).toString(Qt::ISODateWithMs));
    EXPECT_EQ(check(), WeeklySnapshotOutcome::notDue);
    // The stored snapshot time is 6 May 09:30, so the next one is due on 13 May 09:30. Nine days
    // after 4 May, less one second, is 13 May 09:29:59 and still too early.
    now = now.addDays(9).addSecs(-1);
    EXPECT_EQ(check(), WeeklySnapshotOutcome::notDue);
    EXPECT_TRUE(posts.empty());
    // Exactly seven days after the last snapshot counts as due.
    now = now.addSecs(1);
    // Read before sending, to show that a sent snapshot clears the period counters but leaves the
    // lifetime count alone.
    const qint64 lifetime = count(u"usage_stats_renames_lifetime"_s);
    ASSERT_EQ(check(), WeeklySnapshotOutcome::sent);
    ASSERT_EQ(posts.size(), 1u);
    const Json sent = Json::parse(posts[0].body.toStdString());
    EXPECT_EQ(sent["renames_in_period"]["tv"], 3);
    EXPECT_EQ(sent["renames_in_period"]["total"], 3);
    EXPECT_EQ(sent["naming_preset"], "plex");
    EXPECT_EQ(sent["snapshot_date"], "2026-05-13");
    EXPECT_EQ(posts[0].agent, "vlx-usage-snapshot/1.0");
    EXPECT_EQ(posts[0].authorization, "Bearer stale-token");
    EXPECT_EQ(count(u"usage_stats_renames_tv"_s), 0);
    EXPECT_EQ(count(u"usage_stats_renames_lifetime"_s), lifetime);
    // Sending stores the time of the check itself, which is why a second check at the same now is
    // not due and posts nothing.
    EXPECT_EQ(settings->getString(u"usage_stats_last_snapshot_iso"_s), now.toString(Qt::ISODateWithMs));
    EXPECT_EQ(check(), WeeklySnapshotOutcome::notDue);
    EXPECT_EQ(posts.size(), 1u);
}

TEST_F(UsageUploadTest, RenamesCountedWhileTheSnapshotIsOnItsWayCountNextTime) {
    for (int i = 0; i < 3; ++i) countRenameForUsage(*settings, u"tv"_s);
    // These two renames fall between building the body and receiving the 200. They must be missing
    // from this snapshot and kept for the next.
    whilePosting = [this] {
        countRenameForUsage(*settings, u"tv"_s);
        countRenameForUsage(*settings, u"movie"_s);
    };
    ASSERT_EQ(check(), WeeklySnapshotOutcome::sent);
    ASSERT_EQ(posts.size(), 1u);
    const Json sent = Json::parse(posts[0].body.toStdString());
    EXPECT_EQ(sent["renames_in_period"]["tv"], 3);
    EXPECT_EQ(sent["renames_in_period"]["movie"], 0);
    // The store holds 4 tv renames when the answer arrives, and only the 3 that were sent may be
    // taken off. Setting the counter to 0 would lose the fourth.
    EXPECT_EQ(count(u"usage_stats_renames_tv"_s), 1);
    EXPECT_EQ(count(u"usage_stats_renames_movie"_s), 1);
}

TEST_F(UsageUploadTest, APreviewAtTheFirstRenameKeepsItsCountAndOneId) {
    // The preview makes the install id while the first rename is counted:
    // neither may undo the other's id or reset the count after it.
    for (int round = 0; round < 150; ++round) {
        QTemporaryDir fresh;
        SettingsStore store(fresh.filePath(u"settings.json"_s));
        Json preview;
        // The preview and the first count run side by side on one new store, and both may find no
        // install id yet. The many rounds give the two threads a chance to meet in different
        // orders.
        std::thread previewing([&] { preview = buildUsageSnapshot(store, u"plex"_s, u"1.0+0"_s, now); });
        countRenameForUsage(store, u"tv"_s);
        previewing.join();
        ASSERT_EQ(store.getInt(u"usage_stats_renames_lifetime"_s), 1) << "round " << round;
        // Joining first makes preview readable here. Its id must be the one that stayed in the
        // store, or the user would have been shown an id that is not used later.
        ASSERT_EQ(QString::fromStdString(preview["anon_install_id"].get<std::string>()),
                  store.getString(u"usage_stats_install_id"_s))
            << "round " << round;
    }
}

TEST_F(UsageUploadTest, OnlyA200AcceptsAndARejectedCredentialIsRenewedOnce) {
    countRenameForUsage(*settings, u"movie"_s);
    // 201 and 204 are successes in HTTP but are refused here just as 500 is. The count stays and
    // no snapshot time is stored, so the next check is due at once.
    for (const int refusal : {201, 204, 500}) {
        statuses = {refusal};
        EXPECT_EQ(check(), WeeklySnapshotOutcome::notAccepted) << refusal;
        EXPECT_EQ(count(u"usage_stats_renames_movie"_s), 1);
        EXPECT_FALSE(settings->contains(u"usage_stats_last_snapshot_iso"_s));
    }
    // The first 401 discards the token and posts again. The second 401 ends the check, so the list
    // of discarded audiences holds one entry and not two.
    statuses = {401, 401};
    EXPECT_EQ(check(), WeeklySnapshotOutcome::notAccepted);
    EXPECT_EQ(tokens.discarded, QStringList{u"stats"_s});
    statuses = {401, 200};
    // The round before left the fresh token in place. Going back to the stale one lets the last
    // two posts show the change from stale to fresh.
    tokens.current = u"stale-token"_s;
    EXPECT_EQ(check(), WeeklySnapshotOutcome::sent);
    EXPECT_EQ(posts.back().authorization, "Bearer fresh-token");
    EXPECT_EQ(posts[posts.size() - 2].authorization, "Bearer stale-token");
    EXPECT_EQ(count(u"usage_stats_renames_movie"_s), 0);
}

TEST_F(UsageUploadTest, AnAddressThatIsNotHttpsIsNeverUsed) {
    // First a plain http address, then an empty one. Both must end as not accepted before any
    // request is made, with the failure logged.
    upload.serviceAddress = QUrl(u"http://127.0.0.1:9/webhook/vlx-metadata"_s);
    test::LogCapture log;
    EXPECT_EQ(check(), WeeklySnapshotOutcome::notAccepted);
    upload.serviceAddress = QUrl();
    EXPECT_EQ(check(), WeeklySnapshotOutcome::notAccepted);
    EXPECT_TRUE(posts.empty());
    EXPECT_TRUE(log.contains(u"TelemetryService: weekly snapshot check failed"_s));
}

}  // namespace
}  // namespace vlx::support
