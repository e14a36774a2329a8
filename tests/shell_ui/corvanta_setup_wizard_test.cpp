// The Corvanta hub over a library without roots whose first-run setup never
// finished: the setup wizard fills the body, and its Finish stores the
// choices without marking setup done, so the wizard stays until a root exists.
#include "app/core/core_provider.h"
#include "app/core/settings_store.h"
#include "app/shell/ui/corvanta_setup_wizard.h"
#include "app/shell/ui/setup_wizard.h"
#include "app/shell/ui/storage_hub_screens.h"
#include "app/storage_hub/ui/corvanta_hub.h"
#include "tests/shell_ui/shell_ui_fixture.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

class CorvantaSetupWizardTest : public vlx::test::ShellUiFixture {};

TEST_F(CorvantaSetupWizardTest, FinishStoresTheChoicesAndLeavesSetupUnfinished) {
    vlx::ShellScreens registered = screens();
    vlx::CorvantaHub* hub = vlx::makeCorvantaHub(*shell, registered.pages, {});
    showInWindow(hub);
    vlx::CorvantaSetupWizard* shown = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            shown = hub->findChild<vlx::CorvantaSetupWizard*>();
            return shown != nullptr && shown->isVisible();
        },
        20000));
    vlx::SetupWizard* wizard = shown->wizard();
    for (int step = 0; step < 3; ++step) wizard->nextButton()->click();
    ASSERT_EQ(wizard->nextButton()->text(), u"Finish"_s);
    wizard->nextButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard->busy(); }, 20000));

    const vlx::SettingsStore& stored = providers->core().settings();
    EXPECT_EQ(stored.getString(u"cvn_subtitle_language"_s), u"en"_s);
    EXPECT_EQ(stored.getString(u"cvn_target_server"_s), u"plex"_s);
    EXPECT_FALSE(providers->core().onboardingCompleted());
    EXPECT_TRUE(shown->isVisible()) << "no folder was added, so the wizard stays";
    EXPECT_EQ(wizard->step(), 3);
    EXPECT_TRUE(wizard->nextButton()->isEnabled());
}

}  // namespace
