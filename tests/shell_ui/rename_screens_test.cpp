/*
 * Seeds the ready-made profiles, opens the settings window at its rules page and waits for the
 * title to count them; it also checks that one shell hands out one profiles controller.
 */
#include "app/shell/ui/rename_screens.h"
#include "app/naming/ui/profiles/rename_profiles_controller.h"
#include "app/naming/ui/profiles/rules_profiles_page.h"
#include "app/shell/ui/settings_shell.h"
#include "tests/shell_ui/shell_ui_fixture.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class RenameScreensTest : public vlx::test::ShellUiFixture {};

TEST_F(RenameScreensTest, RulesAndProfilesShowTheProfilesStoredAtStart) {
    // Seeded before the settings window exists: the page has to find the stored profiles by
    // itself, as nothing here tells it to reload.
    providers->rename().seedReadyMadeProfiles();
    vlx::SettingsShell settingsWindow(*shell, screens().settingsPages, vlx::SettingsCategory::RulesProfiles,
                                      window.get());
    auto* page = qobject_cast<vlx::RulesProfilesPage*>(settingsWindow.currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            auto* title = page->findChild<QLabel*>(QStringLiteral("profiles-title"));
            return title != nullptr && title->text() == QStringLiteral("Profiles (21)");
        },
        10000));
    // The window's screens share one controller.
    EXPECT_EQ(&vlx::renameProfilesController(*shell), &vlx::renameProfilesController(*shell));
}

}  // namespace
