// The look-up banner follows the hosted client's health, which the client
// publishes from whichever worker thread ran the request.
#include "app/identify/ui/look_up_status_banner.h"

#include "app/identify/metadata/circuit_breaker.h"
#include "app/identify/metadata/metadata_transport.h"
#include "tests/identify/metadata_fixture.h"

#include <QLabel>
#include <QTest>
#include <QThread>

#include <thread>

namespace vlx::test {
namespace {

// Both tests hand this retryable error to the breaker twice, which is what brings it to the
// degraded state.
BackendError unreachable() {
    BackendError envelope;
    envelope.code = QStringLiteral("unreachable");
    envelope.retryable = true;
    return envelope;
}

TEST(LookUpStatusBannerTest, FollowsHealthPublishedFromAWorkerThreadOnTheUiThread) {
    QTemporaryDir dir;
    ManualClock clock;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")), &clock);
    settings.setString(QString::fromLatin1(kMetadataServiceUrlKey), QStringLiteral("https://metadata.example"));
    MetadataCircuitBreaker breaker(clock, [] { return 0.5; }, std::make_unique<ManualTimer>());

    // Declared after `settings` and `breaker`, so it is destroyed before them and takes its child,
    // the banner, with it while the objects given to the banner are still alive.
    QWidget page;
    auto* banner = new LookUpStatusBanner(settings, &breaker.healthState(), &page);
    std::vector<QThread*> refreshedOn;
    // A direct connection runs the lambda on the thread that emits `statusChanged`, so the list
    // holds the emitting threads. An automatic connection would queue a worker's emission to the
    // banner's thread and hide the mistake this test looks for.
    QObject::connect(banner, &LookUpStatusBanner::statusChanged, banner,
                     [&] { refreshedOn.push_back(QThread::currentThread()); }, Qt::DirectConnection);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, 5000));
    EXPECT_FALSE(banner->isVisible());

    // Two failures on a worker make the client degraded.
    std::thread([&] {
        breaker.recordFailure(QStringLiteral("Connection error"), unreachable());
        breaker.recordFailure(QStringLiteral("Connection error"), unreachable());
    }).join();
    // The worker has been joined, so both failures are recorded by now. The wait is still needed
    // because the refresh reaches the UI thread through its event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisible(); }, 5000));
    EXPECT_EQ(banner->status().kind, LookUpStatusKind::degraded);
    EXPECT_TRUE(banner->textLabel()->text().startsWith(QStringLiteral("Metadata lookups degraded — ")));

    // One success on another worker clears it.
    std::thread([&] { breaker.recordSuccess(); }).join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !banner->isVisible(); }, 5000));
    EXPECT_EQ(banner->status().kind, LookUpStatusKind::available);
    // Three calls on the breaker give two status changes, into degraded and back to available, so
    // one of the two failures brings no refresh.
    ASSERT_EQ(refreshedOn.size(), 2u);
    for (QThread* thread : refreshedOn) EXPECT_EQ(thread, page.thread());
    breaker.dispose();
}

// What the service status says about metadata look-ups (a maintenance
// window) is the banner's text while they are degraded, and is read again
// whenever the status changes.
TEST(LookUpStatusBannerTest, TheServiceStatusNoticeLeadsWhileDegradedAndIsReadAgainWhenItChanges) {
    QTemporaryDir dir;
    ManualClock clock;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")), &clock);
    settings.setString(QString::fromLatin1(kMetadataServiceUrlKey), QStringLiteral("https://metadata.example"));
    MetadataCircuitBreaker breaker(clock, [] { return 0.5; }, std::make_unique<ManualTimer>());
    const QString maintenance = QStringLiteral("Lookups are paused for maintenance until 10:00 PM.");
    std::optional<QString> notice = maintenance;
    // The source captures `notice` by reference, so a later change to the variable is what the
    // next read returns.
    breaker.healthState().setServiceNoticeSource([&] { return notice; });

    QWidget page;
    auto* banner = new LookUpStatusBanner(settings, &breaker.healthState(), &page);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, 5000));
    EXPECT_FALSE(banner->isVisible());

    breaker.recordFailure(QStringLiteral("Connection error"), unreachable());
    // The notice is set from the start, yet the banner stays hidden until this second failure: a
    // notice alone does not show it.
    breaker.recordFailure(QStringLiteral("Connection error"), unreachable());
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisible(); }, 5000));
    EXPECT_EQ(banner->textLabel()->text(), maintenance);

    notice.reset();
    // Resetting the variable tells nobody, so the change has to be announced. No success was
    // recorded, so the client is still degraded and the banner goes back to its own wording
    // instead of hiding.
    breaker.healthState().serviceNoticeChanged();
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->textLabel()->text() != maintenance; }, 5000));
    EXPECT_TRUE(banner->textLabel()->text().startsWith(QStringLiteral("Metadata lookups degraded — ")));
    breaker.dispose();
}

}  // namespace
}  // namespace vlx::test
