/*
 * Checks how the in-app notice centre shows, queues, times out and removes its cards, and how the
 * settings switches decide whether a notice is raised at all. The fixture puts a centre on
 * hand-moved timers and a settings store in a fresh folder, so the five-second lifetimes are
 * tested to the millisecond without waiting. Tests raise cards through notice() and read the
 * result as joined titles from visible() and waiting(). The last test uses a centre with its
 * default timing and a real worker thread.
 */
#include "app/automation/notifications/in_app_notices.h"
#include "app/core/settings_store.h"
#include "tests/support/fixtures.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using namespace std::chrono_literals;
using E = NotificationEvent;

// Timers that fire only when the test moves time on.
class HandTimers {
public:
    // The returned function keeps a pointer to this object, so the timers must outlive whatever
    // was given it. There is no way to cancel a call: one that has become out of date still fires,
    // and the centre has to ignore it.
    InAppNoticeCenter::DelayedCall delayedCall() {
        return [this](std::chrono::milliseconds delay, std::function<void()> call) {
            pending_.push_back({now_ + delay, std::move(call)});
        };
    }

    // Runs the calls that fall due up to the new time, earliest first, including those added on
    // the way. With equal times the one added first runs first.
    void advance(std::chrono::milliseconds by) {
        const auto until = now_ + by;
        for (;;) {
            auto due = std::min_element(pending_.begin(), pending_.end(),
                                        [](const Pending& a, const Pending& b) { return a.at < b.at; });
            if (due == pending_.end() || due->at > until) break;
            // Time stands at the call's own due moment while it runs, so a timer it starts counts
            // from there and not from the end of the step. A card let in at 5 s is due at 10 s
            // even if the test moved on to 20 s in one go.
            now_ = due->at;
            // The call is moved out and its entry erased before it runs, because it may add a new
            // timer, and growing the vector would make `due` invalid.
            auto call = std::move(due->call);
            pending_.erase(due);
            call();
        }
        now_ = until;
    }

private:
    struct Pending {
        std::chrono::milliseconds at;
        std::function<void()> call;
    };
    std::chrono::milliseconds now_{0};
    std::vector<Pending> pending_;
};

class InAppNoticesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
    }

    // Returns whether the notice was let through by the settings. An error notice gets no
    // dismissal timer.
    bool notice(E event, const char* title, bool isError = false) {
        return showInAppNotice(centre, *settings, {QString::fromUtf8(title), std::nullopt, isError}, event);
    }

    // The titles in list order, joined by "|".
    static std::string titles(const std::vector<InAppNotice>& notices) {
        QStringList result;
        for (const InAppNotice& n : notices) result << n.title;
        return result.join(u'|').toStdString();
    }

    std::string visible() const { return titles(centre.visibleNotices()); }
    std::string waiting() const { return titles(centre.waitingNotices()); }

    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> settings;
    // Declared before the centre, whose initialiser uses it; members are also destroyed in
    // reverse, so the timers go after the centre.
    HandTimers timers;
    InAppNoticeCenter centre{timers.delayedCall()};
};

TEST_F(InAppNoticesTest, ThreeShowNewestFirstTheFourthWaitsAndEachLivesFiveSecondsFromShowing) {
    // On the test's clock, "one" shows at 0 s and "two" and "three" at 1 s, while "four" has to
    // wait because three cards are up.
    ASSERT_TRUE(notice(E::libraryScanComplete, "one"));
    EXPECT_EQ(centre.visibleNotices().front().id, QStringLiteral("n1"));
    timers.advance(1s);
    notice(E::transcodeComplete, "two");
    notice(E::modelDownloadComplete, "three");
    notice(E::duplicateDetected, "four");
    EXPECT_EQ(visible(), "three|two|one");
    EXPECT_EQ(waiting(), "four");

    timers.advance(4s);  // "one" has had its 5 s; "four" takes its place
    EXPECT_EQ(visible(), "four|three|two");
    EXPECT_TRUE(waiting().empty());
    // At 6 s "two" and "three" leave together. "four" came in at 5 s and so stays until 10 s,
    // which the next steps check at 9.999 s and at 10 s.
    timers.advance(1s);
    EXPECT_EQ(visible(), "four");
    timers.advance(3999ms);
    EXPECT_EQ(visible(), "four");
    timers.advance(1ms);
    EXPECT_TRUE(visible().empty());
}

TEST_F(InAppNoticesTest, AnErrorNoticeStaysUntilClosedAlsoAfterThePointerPassed) {
    notice(E::renameError, "Rename failed", true);
    const QString id = centre.visibleNotices().front().id;
    EXPECT_FALSE(centre.hasAutoDismissTimer(id));
    centre.pauseAutoDismiss(id);
    // Resuming must not start a timer for a card that never had one.
    centre.resumeAutoDismiss(id);
    timers.advance(60s);
    EXPECT_EQ(visible(), "Rename failed");
    centre.dismissNotice(id);
    EXPECT_TRUE(visible().empty());
}

TEST_F(InAppNoticesTest, ThePointerOnACardHoldsItAndLeavingGivesAFullInterval) {
    notice(E::transcodeComplete, "done");
    const QString id = centre.visibleNotices().front().id;
    timers.advance(4s);
    centre.pauseAutoDismiss(id);
    // The first timer, due at 5 s, fires during this step and must not take the held card away.
    timers.advance(10s);
    EXPECT_EQ(visible(), "done");
    // Resumed at 14 s, the card lives until 19 s; the 4 s it had before the pause do not count.
    centre.resumeAutoDismiss(id);
    timers.advance(4999ms);
    EXPECT_EQ(visible(), "done");
    timers.advance(1ms);
    EXPECT_TRUE(visible().empty());
}

TEST_F(InAppNoticesTest, ClosingACardBringsInTheOldestWaitingOneOnTop) {
    // Error notices have no timer, so "c|b|a" stays on show with "d" and "e" waiting until the
    // test closes something.
    for (const char* title : {"a", "b", "c", "d", "e"}) notice(E::renameError, title, true);
    centre.dismissNotice(centre.visibleNotices().at(1).id);  // "b"
    EXPECT_EQ(visible(), "d|c|a");
    EXPECT_EQ(waiting(), "e");
}

TEST_F(InAppNoticesTest, DismissingAWaitingOrUnknownIdChangesNothingAndTellsNobody) {
    for (const char* title : {"a", "b", "c", "d"}) notice(E::renameError, title, true);
    const QString waitingId = centre.waitingNotices().front().id;
    QSignalSpy changed(&centre, &InAppNoticeCenter::noticesChanged);
    // A waiting notice cannot be dismissed by its id; it keeps its place in the queue.
    centre.dismissNotice(waitingId);
    centre.dismissNotice(QStringLiteral("n999"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(waiting(), "d");
    EXPECT_EQ(visible(), "c|b|a");
}

TEST_F(InAppNoticesTest, RemovingUnreachableFolderCardsLetsAWaitingNoticeInWithItsTimer) {
    for (const char* title : {"Can't reach /a", "Can't reach /b", "Can't reach /c"}) {
        notice(E::storageUnreachable, title, true);
    }
    notice(E::libraryScanComplete, "Library scan finished");
    QSignalSpy changed(&centre, &InAppNoticeCenter::noticesChanged);
    centre.removeNoticesWhere(isUnreachableFolderNotice);
    // One signal covers the whole change: three cards gone and one let in.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(visible(), "Library scan finished");
    EXPECT_TRUE(centre.hasAutoDismissTimer(centre.visibleNotices().front().id));
    // The timer of the let-in card starts when it is shown, so it goes five seconds from here.
    timers.advance(5s);
    EXPECT_TRUE(visible().empty());

    centre.removeNoticesWhere(isUnreachableFolderNotice);
    EXPECT_EQ(changed.count(), 3);  // the dismissal, then this removal, which always tells
}

TEST_F(InAppNoticesTest, SwitchesAreReadAtEveryNotice) {
    // In a fresh settings store these two events are switched off.
    EXPECT_FALSE(notice(E::bingeDetected, "Binge detected"));
    EXPECT_FALSE(notice(E::storageTierThreshold, "Storage threshold reached"));
    setInAppNoticeEnabledFor(*settings, E::bingeDetected, true);
    EXPECT_TRUE(notice(E::bingeDetected, "Binge detected"));

    setInAppNoticeEnabledFor(*settings, E::renameError, false);
    EXPECT_EQ(settings->getBool(QStringLiteral("in_app_notice_renameError")), false);
    EXPECT_FALSE(notice(E::renameError, "Rename failed", true));

    // The main switch overrules the switch for a single event but leaves its stored value alone,
    // so scan notices still read as enabled while none is shown.
    setInAppNoticesEnabled(*settings, false);
    EXPECT_FALSE(inAppNoticesEnabled(*settings));
    EXPECT_TRUE(inAppNoticeEnabledFor(*settings, E::libraryScanComplete));
    EXPECT_FALSE(notice(E::libraryScanComplete, "Library scan finished"));
    EXPECT_EQ(visible(), "Binge detected");
    // The notices refused earlier used up no ids, so the first one shown is still "n1".
    EXPECT_EQ(centre.visibleNotices().front().id, QStringLiteral("n1"));
}

TEST(InAppNoticeCenterThreads, ANoticeRaisedOnAWorkerIsAddedOnTheCentresThread) {
    InAppNoticeCenter centre;
    std::unique_ptr<QThread> worker(QThread::create([&centre] {
        // The id is drawn on the worker too, so both calls are exercised away from the centre's
        // thread.
        centre.addNotice({centre.nextNoticeId(), E::libraryScanComplete, QStringLiteral("from a worker"), {}, false});
    }));
    worker->start();
    // The worker has finished before the deferred work is run, so the card's arrival cannot depend
    // on that thread still being alive.
    ASSERT_TRUE(worker->wait(5000));
    ASSERT_TRUE(test::flushDeferredWork());
    ASSERT_EQ(centre.visibleNotices().size(), 1u);
    EXPECT_EQ(centre.visibleNotices().front().title, QStringLiteral("from a worker"));
}

}  // namespace
