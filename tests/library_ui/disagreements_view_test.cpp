// The disagreements list under a theme switch: the kinds' tints are drawn
// into style sheets, so the list is drawn again in the other theme's tints.
#include "app/library/ui/match_checker/disagreements_view.h"
#include "app/core/settings_store.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scope.h"

#include <QCoreApplication>
#include <QFrame>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

TEST(DisagreementsViewTheme, TheCardsTintFollowsASwitchBetweenLightAndDark) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(u"settings.json"_s));
    ThemeState theme(store);
    theme.setThemeMode(ThemeMode::Light);
    QWidget window;
    installUiScope(&window, &theme, nullptr);
    auto* view = new DisagreementsView(store, {}, &window);
    ServerMatchIssue issue;
    issue.id = 7;
    issue.filePath = u"/media/films/Ronin.1998.mkv"_s;
    issue.serverType = u"plex"_s;
    issue.serverName = u"Den"_s;
    issue.serverTitle = u"The Score"_s;
    issue.localTitle = u"Ronin"_s;
    issue.issueType = u"title_mismatch"_s;
    view->setIssues({issue});
    window.resize(900, 600);
    window.show();
    const auto cardStyle = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto* card = view->findChild<QFrame*>(u"disagreementCard-7"_s);
        return card ? card->styleSheet() : QString();
    };
    const QString light = cardStyle();
    ASSERT_FALSE(light.isEmpty());
    theme.setThemeMode(ThemeMode::Dark);
    const QString dark = cardStyle();
    ASSERT_FALSE(dark.isEmpty());
    EXPECT_NE(dark, light);
    theme.setThemeMode(ThemeMode::Light);
    EXPECT_EQ(cardStyle(), light);
}

}  // namespace
}  // namespace vlx
