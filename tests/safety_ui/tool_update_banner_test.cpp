// The Switching Yard's tool update banner, offscreen, over the real checks and
// a tools service whose manifest cannot be had (this build's way without a
// release key).
#include "app/safety/ui/tools/tool_update_banner.h"
#include "app/core/settings_store.h"
#include "app/safety/tools/tool_update_checks.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/support/fixtures.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vlx::tools {
namespace {

using namespace Qt::StringLiterals;

// Follows one banner through its states: hidden without a notice, shown without an offer, shown
// with one, busy, and gone after a failed update.
TEST(ToolUpdateBannerTest, APendingUpdateOffersUpdateNowAndSaysWhenItCouldNotComplete) {
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    SettingsStore settings(program.filePath(u"settings.json"_s));
    ToolServiceConfig config;
    config.programFolder = program.path();
    config.settings = &settings;
    ToolBinariesService service(config);
    test::BackgroundThreads threads;
    ToolUpdateChecks checks(service, settings, threads.runner());
    auto window = std::make_unique<QWidget>();
    installUiScope(window.get(), nullptr, nullptr);
    auto* column = new QVBoxLayout(window.get());
    // Drops each callback it is given, so no timer takes a notice down before its title is read
    // below.
    NoticeHost::of(window.get())->setScheduler([](std::chrono::milliseconds, QObject*, std::function<void()>) {});
    auto* banner = new ToolUpdateBanner(checks);
    column->addWidget(banner);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
    EXPECT_FALSE(banner->isVisible());

    // Only the first list is filled, which brings up the banner without an offer. The update
    // button needs an entry with a version in the second list.
    checks.publish({{u"ffmpeg"_s}, {}});
    EXPECT_TRUE(banner->isVisible());
    auto* update = banner->findChild<QPushButton*>(u"tool-update-now"_s);
    ASSERT_NE(update, nullptr);
    EXPECT_FALSE(update->isVisible());

    checks.publish({{}, {{u"ffmpeg"_s, u"7.1"_s}}});
    EXPECT_EQ(banner->findChild<QLabel*>(u"tool-update-text"_s)->text(),
              u"A security update for bundled components is available (FFmpeg 7.1)."_s);
    ASSERT_TRUE(update->isVisible());
    auto* ring = banner->findChild<ProgressRing*>();
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->isVisible());
    update->click();
    // Text, button and ring change at the press, before the background work ends, so no wait is
    // needed.
    EXPECT_EQ(update->text(), u"Updating…"_s);
    EXPECT_FALSE(update->isEnabled());
    EXPECT_TRUE(ring->isVisible());
    const auto titles = [&] {
        QStringList shown;
        for (NoticeBar* bar : NoticeHost::of(window.get())->bars()) shown << bar->title();
        return shown;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return titles().contains(u"Update not completed"_s); }, 20'000));
    // A failed update withdraws the notice altogether, and the result is told by the notice bar
    // instead.
    EXPECT_FALSE(banner->isVisible());
    EXPECT_TRUE(checks.notice().empty());

    // Dismissed, it stays away until another notice comes.
    checks.publish({{u"ffmpeg"_s}, {}});
    // Takes the first tool button found, without a name, so another one placed ahead of it would
    // be pressed instead.
    banner->findChild<QToolButton*>()->click();
    EXPECT_FALSE(banner->isVisible());
    checks.publish({{u"ffmpeg"_s}, {}});
    EXPECT_TRUE(banner->isVisible());
    window.reset();
    // The threads are declared before the checks and would outlive them, so they are closed here
    // while the checks and the service still exist.
    threads.close();
}

}  // namespace
}  // namespace vlx::tools
