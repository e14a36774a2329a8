// Bug reports on the real encrypted library database, delivered to an https
// webhook on 127.0.0.1 whose answers the test sets.
#include "app/db/db_session.h"
#include "app/db/row_writes.h"
#include "app/db/tables/offline_reports.h"
#include "app/db/tables/table_helpers.h"
#include "app/safety/support/bug_reports.h"
#include "app/safety/support/offline_report_schedule.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/self_signed_certificate.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <mutex>

namespace vlx::support {
namespace {

using namespace Qt::StringLiterals;

// Queues reports in a temporary library database, runs passes of OfflineReportService over them
// and compares both ends: the status, attempts and error in the rows, and the bodies the webhook
// received. Each request takes the next code from `statuses`, or 500 once none is left, so a test
// sets its answers before a pass. The webhook handler shares `statuses` and `bodies` with the
// test, which is why it takes the mutex. Most tests call sync directly; the last one lets
// OfflineReportSchedule start the passes on background threads.
class BugReportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        database = test::openTestDatabase(folder.path());
        server.create(&certificate).Post("/webhook/bug-report", [this](const httplib::Request& request,
                                                                      httplib::Response& response) {
            const std::lock_guard lock(mutex);
            bodies.push_back(QByteArray::fromStdString(request.body));
            response.status = statuses.empty() ? 500 : statuses.front();
            if (!statuses.empty()) statuses.pop_front();
        });
        ASSERT_TRUE(server.listen());
    }

    // Closes the database while its folder still exists, since the fixture's members are destroyed
    // only after this.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // Trusts exactly the test server's certificate by its fingerprint. The online switch is read
    // from the fixture at each call, so a test can flip it after making the config.
    OfflineReportConfig config() {
        OfflineReportConfig made;
        made.webhookHost = QUrl(server.baseUrl());
        made.trust.allowSelfSigned = true;
        made.trust.pinnedSha256 = certificate.fingerprint().toLatin1();
        made.onlineModeOn = [this] { return online; };
        return made;
    }

    // Ordering by id makes index 0 the report queued first. A failed read comes back as an empty
    // list.
    std::vector<OfflineReport> rows() {
        auto all = database->run([](DbSession& session) {
            return selectWhere<OfflineReports>(session, "ORDER BY id");
        });
        return all ? *all : std::vector<OfflineReport>{};
    }

    // Stores a pending report as the queue holds it.
    void queue(const QString& title) {
        // Status and attempt count are left unset, so the row starts from the table's defaults:
        // pending, with no attempts.
        OfflineReportsCompanion row;
        row.reportType = u"bug"_s;
        row.title = title;
        row.appVersion = u"1.0"_s;
        row.osInfo = u"Linux"_s;
        row.createdAt = QDateTime::currentDateTimeUtc();
        const auto saved = database->run([&row](DbSession& session) {
            qint64 id = 0;
            return saveRow(session, OfflineReports::definition(), OfflineReports::cells(row), id);
        });
        ASSERT_TRUE(saved.has_value());
    }

    QTemporaryDir folder;
    std::shared_ptr<LibraryDatabase> database;
    test::SelfSignedCertificate certificate;
    test::LoopbackHttpServer server;
    // Guards `statuses` and `bodies` against the server handling a request while the test uses
    // them.
    std::mutex mutex;
    std::deque<int> statuses;
    std::vector<QByteArray> bodies;
    bool online = true;
};

TEST_F(BugReportsTest, OnlyATwoHundredAnswerDeliversAndFiveFailuresGiveUp) {
    queue(u"first"_s);
    queue(u"second"_s);
    queue(u"third"_s);
    // The answers meet the rows in id order. The 301 fails the second report but does not end the
    // pass, so the third is still delivered and sync returns 2.
    statuses = {204, 301, 200};
    OfflineReportService service(config());
    EXPECT_EQ(service.sync(*database), 2);
    auto stored = rows();
    EXPECT_EQ(stored[0].status, u"synced"_s);
    EXPECT_EQ(stored[1].status, u"pending"_s);
    EXPECT_EQ(stored[1].lastSyncError, u"Sync failed: HTTP 301"_s);
    EXPECT_EQ(stored[2].status, u"synced"_s);
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_TRUE(bodies[0].startsWith(R"({"type":"bug","title":"first")"));

    // The prepared answers are used up, so each pass now gets a 500 for the one pending row. One
    // attempt plus four makes five, which turns the row to failed; the pass after that sends
    // nothing, leaving 3 + 4 = 7 requests.
    for (int round = 0; round < 4; ++round) EXPECT_EQ(service.sync(*database), 0);
    stored = rows();
    EXPECT_EQ(stored[1].status, u"failed"_s);
    EXPECT_EQ(stored[1].syncAttempts, 5);
    EXPECT_EQ(service.sync(*database), 0);
    EXPECT_EQ(bodies.size(), 7u);
}

// The webhook took it, but the row still says "pending": it is sent again,
// and counts against the five tries.
TEST_F(BugReportsTest, ADeliveryThatCannotBeMarkedSyncedCountsAsAFailedAttempt) {
    queue(u"first"_s);
    // The trigger blocks only updates that set the status to synced. Counting an attempt and later
    // marking the row failed still work, which the test depends on.
    ASSERT_TRUE(database->run([](DbSession& session) {
        return session.execute("CREATE TRIGGER no_synced BEFORE UPDATE OF status ON offline_reports "
                            "WHEN NEW.status = 'synced' BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    }).has_value());
    // Six answers are ready for six passes, but only five are used: after the fifth attempt the
    // row is failed and the last pass skips it.
    statuses = {200, 200, 200, 200, 200, 200};
    OfflineReportService service(config());
    EXPECT_EQ(service.sync(*database), 0);
    EXPECT_EQ(rows()[0].syncAttempts, 1);
    EXPECT_TRUE(rows()[0].lastSyncError.value_or(QString()).contains(u"disk is full"_s));
    for (int round = 0; round < 5; ++round) EXPECT_EQ(service.sync(*database), 0);
    EXPECT_EQ(rows()[0].status, u"failed"_s);
    EXPECT_EQ(rows()[0].syncAttempts, 5);
    EXPECT_EQ(bodies.size(), 5u);
}

TEST_F(BugReportsTest, AHostThatCannotBeReachedEndsThePassWithoutCountingAnAttempt) {
    queue(u"first"_s);
    queue(u"second"_s);
    OfflineReportConfig nobody = config();
    nobody.webhookHost = QUrl(u"https://127.0.0.1:1"_s);
    EXPECT_EQ(OfflineReportService(nobody).sync(*database), 0);
    // A host that gives no answer says nothing about the report. Both rows stay untouched, so time
    // spent offline cannot use up the five tries.
    for (const OfflineReport& row : rows()) {
        EXPECT_EQ(row.status, u"pending"_s);
        EXPECT_EQ(row.syncAttempts, 0);
        EXPECT_FALSE(row.lastSyncError.has_value());
    }
}

TEST_F(BugReportsTest, WithoutAnHttpsHostOrOnlineModeNothingIsSent) {
    queue(u"waiting"_s);
    OfflineReportConfig noHost = config();
    noHost.webhookHost.reset();
    EXPECT_EQ(OfflineReportService(noHost).sync(*database), 0);
    test::LoopbackHttpServer plain;
    plain.create().Post("/webhook/bug-report", [this](const httplib::Request& request, httplib::Response&) {
        const std::lock_guard lock(mutex);
        bodies.push_back(QByteArray::fromStdString(request.body));
    });
    ASSERT_TRUE(plain.listen());
    // This plain http server would record whatever reached it, so empty `bodies` shows that
    // nothing was sent unencrypted. Five passes are as many as would fail a row if they counted,
    // yet it stays pending.
    OfflineReportConfig inTheClear = config();
    inTheClear.webhookHost = QUrl(plain.baseUrl());
    for (int pass = 0; pass < 5; ++pass) EXPECT_EQ(OfflineReportService(inTheClear).sync(*database), 0);
    EXPECT_EQ(rows()[0].status, u"pending"_s);
    online = false;
    EXPECT_EQ(OfflineReportService(config()).sync(*database), 0);
    // A service left without the switch cannot know it is on.
    online = true;
    OfflineReportConfig withoutSwitch = config();
    withoutSwitch.onlineModeOn = nullptr;
    EXPECT_EQ(OfflineReportService(withoutSwitch).sync(*database), 0);
    EXPECT_TRUE(bodies.empty());
    EXPECT_EQ(rows()[0].syncAttempts, 0);
}

TEST_F(BugReportsTest, WithoutANetworkNothingIsReadOrCounted) {
    queue(u"waiting"_s);
    statuses = {204};
    OfflineReportConfig unplugged = config();
    bool probed = false;
    // Notes that it was asked, which tells a pass stopped by this check from one that ended
    // earlier for another reason.
    unplugged.connected = [&probed] {
        probed = true;
        return false;
    };
    EXPECT_EQ(OfflineReportService(unplugged).sync(*database), 0);
    EXPECT_TRUE(probed);
    EXPECT_TRUE(bodies.empty());
    EXPECT_EQ(rows()[0].syncAttempts, 0);

    // Names under .invalid are reserved so that no real host has one, which makes the second check
    // independent of the network.
    EXPECT_TRUE(probeConnection(u"localhost"_s));
    EXPECT_FALSE(probeConnection(u"no-such-host.invalid"_s));
}

TEST_F(BugReportsTest, TheScheduleSendsAtOnceThenOnItsRhythmUntilStopped) {
    queue(u"first"_s);
    statuses = {204, 204};
    // Declared before both schedules, so it still exists when they are destroyed.
    test::BackgroundThreads threads;
    const auto service = std::make_shared<OfflineReportService>(config());
    // With an interval of an hour, no tick can fall within the ten seconds of waiting, so the one
    // pass seen must come from start itself.
    OfflineReportSchedule rare({service, [this] { return database; }, threads.runner(), std::chrono::hours(1)});
    QSignalSpy rarePasses(&rare, &OfflineReportSchedule::passEnded);
    rare.start();
    // qWaitFor keeps the event loop running, which timers and signals queued from other threads
    // need in order to arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rarePasses.size() == 1; }, 10'000));
    EXPECT_EQ(rarePasses.at(0).at(0).toInt(), 1);
    EXPECT_EQ(rows()[0].status, u"synced"_s);
    // The next schedule shares this service and database. Stopping this one first means the second
    // report can only be sent by the other.
    rare.stop();
    EXPECT_FALSE(rare.started());

    queue(u"second"_s);
    OfflineReportSchedule often({service, [this] { return database; }, threads.runner(), std::chrono::milliseconds(20)});
    QSignalSpy passes(&often, &OfflineReportSchedule::passEnded);
    often.start();
    // Ticks that come while a pass runs end at once with nothing sent.
    const auto delivered = [&passes] {
        int sum = 0;
        for (const QList<QVariant>& pass : passes) sum += pass.at(0).toInt();
        return sum;
    };
    // At least three passes that together deliver one report show that the rhythm goes on after
    // the queue is empty and that nothing is sent twice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return passes.size() >= 3 && delivered() == 1; }, 10'000));
    EXPECT_TRUE(often.started());
    often.stop();
    EXPECT_FALSE(often.started());
    EXPECT_EQ(rows()[1].status, u"synced"_s);
    // Stopping the schedule may leave a pass running in the background. Waiting for it makes the
    // count of two requests final and keeps it from using the fixture after the test.
    ASSERT_TRUE(threads.waitForDone());
    const std::lock_guard lock(mutex);
    EXPECT_EQ(bodies.size(), 2u);
}

}  // namespace
}  // namespace vlx::support
