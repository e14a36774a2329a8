// The hook through which the lower areas raise notifications: logged while
// nothing is installed, a failing sender never reaches the raiser, and removal
// waits for a send under way.
#include "app/core/notification_hook.h"
#include "tests/support/fixtures.h"
#include "tests/support/recorded_notifications.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace vlx::test {
namespace {

using namespace std::chrono_literals;

TEST(NotificationHookTest, WithoutASenderTheEventIsLoggedAndAFailingSenderIsLoggedToo) {
    LogCapture log;
    // Raising without a sender must neither throw nor fail; the log line is the trace that the
    // event was dropped.
    raiseNotification(QStringLiteral("libraryScanComplete"), {{"found", 1}});
    EXPECT_TRUE(
        log.contains(QStringLiteral("Notification libraryScanComplete raised while notifications are not running")));

    installNotificationSender([](const QString&, const nlohmann::ordered_json&) { throw std::runtime_error("gone"); });
    // The sender's exception has to end inside raiseNotification. If it came through, the test
    // would stop here and the sender would stay installed.
    raiseNotification(QStringLiteral("renameError"), {{"failed", 1}});
    removeNotificationSender();
    EXPECT_TRUE(log.contains(QStringLiteral("Notification renameError could not be sent: gone")));
}

TEST(NotificationHookTest, DetailsOfAMapArriveAsJsonWithTheirValuesKept) {
    RecordedNotifications notifications;
    // The keys are written out of order on purpose of the check below: QVariantMap iterates sorted
    // by key, so the JSON lists duplicateGroups, folders, newSinceLastScan, with numbers still
    // numbers and the string list an array.
    raiseNotificationFromMap(
        QStringLiteral("duplicateDetected"),
        QVariantMap{{QStringLiteral("newSinceLastScan"), 2},
                    {QStringLiteral("duplicateGroups"), 5},
                    {QStringLiteral("folders"), QStringList{QStringLiteral("/a"), QStringLiteral("/b")}}});
    const auto events = notifications.events();
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0].first, QStringLiteral("duplicateDetected"));
    EXPECT_EQ(events[0].second.dump(), R"({"duplicateGroups":5,"folders":["/a","/b"],"newSinceLastScan":2})");
}

TEST(NotificationHookTest, RemovingTheSenderWaitsForTheSendUnderWay) {
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> sendReturned{false};
    installNotificationSender([&](const QString&, const nlohmann::ordered_json&) {
        entered.set_value();
        // The limit lets the sender return even if release is never set, so a failure cannot hang
        // the raiser for good.
        released.wait_for(20s);
        sendReturned = true;
    });
    std::thread raiser([] { raiseNotification(QStringLiteral("integrityFlagged"), {{"flagged", 1}}); });
    // The removal may start only once the sender is running; earlier, there would be no send to
    // wait for.
    ASSERT_EQ(entered.get_future().wait_for(20s), std::future_status::ready);

    std::atomic<bool> returnedBeforeSend{false};
    std::thread remover([&] {
        removeNotificationSender();
        // Read right after the removal returns: a sendReturned that is still false means the
        // removal did not wait.
        returnedBeforeSend = !sendReturned;
    });
    // Gives a removal that does not wait the time to return while the sender is still held. A slow
    // start of the remover can hide such an error but cannot make a correct hook fail.
    std::this_thread::sleep_for(100ms);
    release.set_value();
    remover.join();
    raiser.join();
    EXPECT_FALSE(returnedBeforeSend);

    LogCapture log;
    // The removed sender must not be called again: the event takes the path without a sender and
    // is logged.
    raiseNotification(QStringLiteral("integrityFlagged"), {{"flagged", 1}});
    EXPECT_TRUE(log.contains(QStringLiteral("raised while notifications are not running")));
}

}  // namespace
}  // namespace vlx::test
