/*
 * Exercises the crash-reporting and telemetry opt-ins over a settings store in a temporary folder.
 * The choices are read by initialize(), changed through setTelemetryPreferences() and passed on to
 * a callback given to followCrashReporting(). A second service over the same store stands in for a
 * restart.
 */
#include "app/core/settings_store.h"
#include "app/safety/telemetry_service.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(TelemetryService, OptInsAreOffUntilChosenAndSurviveARestart) {
    QTemporaryDir dir;
    vlx::SettingsStore settings(dir.filePath(QStringLiteral("s.json")));
    vlx::test::LogCapture log;
    vlx::TelemetryService first(settings);
    first.initialize();
    EXPECT_FALSE(first.crashReporting());
    EXPECT_TRUE(log.contains(QStringLiteral("TelemetryService: initialized (crash=false, telemetry=false)")));
    ASSERT_TRUE(first.setTelemetryPreferences(true, false));
    EXPECT_TRUE(log.contains(QStringLiteral("TelemetryService: preferences updated (crash=true, telemetry=false)")));

    // Only the store is shared with the first service, so the choice can reach this one through
    // the saved settings alone.
    vlx::TelemetryService second(settings);
    second.initialize();
    EXPECT_TRUE(second.crashReporting());
    EXPECT_FALSE(second.telemetry());
}

TEST(TelemetryService, TheBugReportSenderFollowsTheCrashReportingChoice) {
    QTemporaryDir dir;
    vlx::SettingsStore settings(dir.filePath(QStringLiteral("s.json")));
    vlx::TelemetryService choices(settings);
    std::vector<bool> told;
    choices.followCrashReporting([&told](bool on) { told.push_back(on); });
    EXPECT_TRUE(told.empty());  // nothing is known before the choices are read

    choices.initialize();
    choices.followCrashReporting([&told](bool on) { told.push_back(on); });
    ASSERT_TRUE(choices.setTelemetryPreferences(true, false));
    ASSERT_TRUE(choices.setTelemetryPreferences(false, true));
    // Both callbacks write to the same list, yet each change shows once, so a single follower is
    // served. The leading false is the state after initialize(); turning telemetry on adds no
    // entry.
    EXPECT_EQ(told, (std::vector<bool>{false, true, false}));
}

}  // namespace
