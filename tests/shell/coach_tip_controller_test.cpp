#include "app/shell/coach_tip_controller.h"
#include "app/core/settings_store.h"
#include "tests/support/fixtures.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vlx::CoachTip;
using vlx::CoachTipController;

class CoachTipControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<vlx::SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
        catalogue.add({QStringLiteral("library.scan-shortcut"), QStringLiteral("libraryOpened"),
                       QStringLiteral("Press F5 to rescan"), QStringLiteral("Anywhere in the library."), 20});
        catalogue.add({QStringLiteral("track-record.revert"), QStringLiteral("trackRecordOpened"),
                       QStringLiteral("Revert"), QStringLiteral("Undo a change."), 30});
        catalogue.add({QStringLiteral("track-record.search"), QStringLiteral("trackRecordOpened"),
                       QStringLiteral("Search"), QStringLiteral("Find a change."), 10});
        catalogue.add({QStringLiteral("tips.after-first"), QStringLiteral("firstTipDismissed"), QStringLiteral("More"),
                       QStringLiteral("There is more."), 0});
    }

    std::unique_ptr<CoachTipController> load() { return CoachTipController::load(*settings, clock, catalogue); }

    static QString currentId(const CoachTipController& controller) {
        const auto tip = controller.currentTip();
        return tip ? tip->id : QString();
    }

    QTemporaryDir dir;
    std::unique_ptr<vlx::SettingsStore> settings;
    vlx::test::ManualClock clock;
    vlx::CoachTipCatalogue catalogue;
};

TEST_F(CoachTipControllerTest, TipsQueueByPriorityAndOneShowsPerRun) {
    auto controller = load();
    controller->showCoachTipFor(QStringLiteral("libraryOpened"));
    EXPECT_EQ(currentId(*controller), QStringLiteral("library.scan-shortcut"));

    controller->showCoachTipFor(QStringLiteral("trackRecordOpened"));
    EXPECT_EQ(controller->state().queuedIds,
              (QStringList{QStringLiteral("track-record.search"), QStringLiteral("track-record.revert")}));
    // The same event again queues nothing twice, and the tip on screen is not queued.
    controller->showCoachTipFor(QStringLiteral("trackRecordOpened"));
    controller->showCoachTipFor(QStringLiteral("libraryOpened"));
    EXPECT_EQ(controller->state().queuedIds.size(), 2);

    controller->tipShown(QStringLiteral("track-record.search"));  // not the current tip: ignored
    EXPECT_FALSE(controller->state().lastShownAt.has_value());
    controller->tipShown(QStringLiteral("library.scan-shortcut"));
    EXPECT_EQ(controller->state().lastShownAt, clock.now());
    controller->dismissTip(QStringLiteral("library.scan-shortcut"));
    EXPECT_EQ(controller->state().shownIds, QStringList{QStringLiteral("library.scan-shortcut")});
    EXPECT_TRUE(controller->state().firstDismissRecorded);
    // This run has shown its tip; the first dismissal queued its own tip at the front.
    EXPECT_FALSE(controller->currentTip().has_value());
    EXPECT_EQ(controller->state().queuedIds.first(), QStringLiteral("tips.after-first"));

    // The next run picks up the stored queue at its next event.
    auto nextRun = load();
    EXPECT_EQ(nextRun->state(), controller->state());
    nextRun->showCoachTipFor(QStringLiteral("appLaunch"));
    EXPECT_EQ(currentId(*nextRun), QStringLiteral("tips.after-first"));
}

TEST_F(CoachTipControllerTest, SwitchingTipsOffRemovesTheTipAndOffersNone) {
    auto controller = load();
    QSignalSpy changed(controller.get(), &CoachTipController::changed);
    controller->showCoachTipFor(QStringLiteral("libraryOpened"));
    controller->setTipsEnabled(false);
    EXPECT_FALSE(controller->currentTip().has_value());
    controller->showCoachTipFor(QStringLiteral("trackRecordOpened"));
    EXPECT_TRUE(controller->state().queuedIds.isEmpty());
    const qsizetype changes = changed.count();
    controller->setTipsEnabled(false);  // unchanged value: nothing happens
    EXPECT_EQ(changed.count(), changes);
    EXPECT_FALSE(load()->state().globallyEnabled);
}

TEST_F(CoachTipControllerTest, ResetForgetsShownTipsButKeepsTheSwitch) {
    auto controller = load();
    controller->showCoachTipFor(QStringLiteral("libraryOpened"));
    controller->tipShown(QStringLiteral("library.scan-shortcut"));
    controller->dismissTip(QStringLiteral("library.scan-shortcut"));
    controller->showCoachTipFor(QStringLiteral("trackRecordOpened"));
    controller->resetShownTips();
    const vlx::CoachTipState expected;
    EXPECT_EQ(controller->state(), expected);
    EXPECT_EQ(load()->state(), expected);
}

TEST_F(CoachTipControllerTest, AStateThatCannotBeReadIsReplacedByDefaults) {
    ASSERT_TRUE(settings->setString(QStringLiteral("coach_tips_state"), QStringLiteral("{\"shownIds\": 3}")));
    vlx::test::LogCapture log;
    auto controller = load();
    EXPECT_EQ(controller->state(), vlx::CoachTipState{});
    EXPECT_TRUE(log.contains(QStringLiteral("CoachTipController: failed to decode state (")));
    EXPECT_TRUE(log.contains(QStringLiteral("resetting to defaults")));
}

TEST(CoachTipStateTest, EncodesAndDecodesEveryField) {
    vlx::CoachTipState state;
    state.shownIds = {QStringLiteral("a"), QStringLiteral("b")};
    state.queuedIds = {QStringLiteral("c")};
    state.lastShownAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);
    state.globallyEnabled = false;
    state.firstDismissRecorded = true;
    const auto decoded = vlx::decodeCoachTipState(vlx::encodeCoachTipState(state));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, state);
    EXPECT_FALSE(vlx::decodeCoachTipState(QStringLiteral("{\"schemaVersion\": 2}")).has_value());
    EXPECT_FALSE(vlx::decodeCoachTipState(QStringLiteral("[]")).has_value());
}

TEST(CoachMilestoneTest, Names) {
    EXPECT_EQ(vlx::coachMilestoneName(vlx::CoachMilestone::DashboardOpened), QStringLiteral("dashboardOpened"));
    EXPECT_EQ(vlx::coachMilestoneName(vlx::CoachMilestone::PinSetup), QStringLiteral("pinSetup"));
}

}  // namespace
