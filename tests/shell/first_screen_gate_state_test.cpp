#include "app/shell/first_screen_gate_state.h"
#include "app/core/settings_store.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vlx::FirstScreen;

class FirstScreenGateStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<vlx::SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
    }

    QTemporaryDir dir;
    std::unique_ptr<vlx::SettingsStore> settings;
    vlx::test::ManualClock clock{QDateTime(QDate(2026, 5, 1), QTime(12, 30, 15, 250), Qt::UTC)};
};

TEST_F(FirstScreenGateStateTest, AgreementThenOnboardingThenHome) {
    vlx::FirstScreenGateState gate(*settings, clock);
    EXPECT_EQ(gate.screen(), FirstScreen::Agreement);
    ASSERT_TRUE(gate.acceptAgreement().has_value());
    EXPECT_EQ(gate.screen(), FirstScreen::Onboarding);
    EXPECT_EQ(settings->getString(QStringLiteral("eula_accepted_at")), QStringLiteral("2026-05-01T12:30:15.250Z"));
    EXPECT_EQ(settings->getInt(QStringLiteral("eula_accepted_version")), 1);

    ASSERT_TRUE(settings->setBool(QStringLiteral("onboarding_completed"), true));
    EXPECT_EQ(gate.screen(), FirstScreen::Onboarding);  // not read again until refreshed
    gate.refreshOnboarding();
    EXPECT_EQ(gate.screen(), FirstScreen::Home);

    ASSERT_TRUE(settings->setBool(QStringLiteral("onboarding_completed"), false));
    gate.refreshOnboarding();
    EXPECT_EQ(gate.screen(), FirstScreen::Onboarding);
}

TEST_F(FirstScreenGateStateTest, AnAgreementOfVersionZeroIsAskedAgainAndItsTimeRecorded) {
    ASSERT_TRUE(settings->setBool(QStringLiteral("eula_accepted"), true));
    ASSERT_TRUE(settings->setInt(QStringLiteral("eula_accepted_version"), 0));
    EXPECT_TRUE(vlx::eulaAcceptanceNeeded(*settings));
    ASSERT_TRUE(vlx::recordAgreementAccepted(*settings, clock).has_value());
    EXPECT_FALSE(vlx::eulaAcceptanceNeeded(*settings));
    EXPECT_TRUE(settings->contains(QStringLiteral("eula_accepted_at")));

    // Accepting again keeps the first time.
    clock.advance(std::chrono::hours(5));
    ASSERT_TRUE(vlx::recordAgreementAccepted(*settings, clock).has_value());
    EXPECT_EQ(settings->getString(QStringLiteral("eula_accepted_at")), QStringLiteral("2026-05-01T12:30:15.250Z"));
}

TEST_F(FirstScreenGateStateTest, StartupTasksAreTakenOnce) {
    vlx::FirstScreenGateState gate(*settings, clock);
    EXPECT_TRUE(gate.takeStartupTasks());
    EXPECT_FALSE(gate.takeStartupTasks());
}

}  // namespace
