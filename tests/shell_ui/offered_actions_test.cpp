// The pages the shell ships, built as the shell builds them over a real
// library: every action a page shows has the service behind it, so none is
// offered disabled for want of one, and the hooks a page cannot do without
// are filled.
#include "app/automation/notifications/notification_endpoints.h"
#include "app/browse/ui/tvshows/tv_shows_page.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/media_items.h"
#include "app/home_media/playlists/playlist_service.h"
#include "app/home_media/ui/playlists/playlists_page.h"
#include "app/shell/settings_categories.h"
#include "app/shell/ui/pipeline_screens.h"
#include "app/shell/ui/rename_screens.h"
#include "app/shell/ui/shell_registry.h"
#include "app/shell/ui/support_screens.h"
#include "app/trash/duplicates/duplicates_controller.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/ui_scale_state.h"
#include "app/yard/rename_provider.h"
#include "app/yard/switching_yard_state.h"
#include "tests/shell_ui/shell_ui_fixture.h"

#include <QAction>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

class OfferedActionsTest : public vlx::test::ShellUiFixture {};

// "<object name or text>: <reason>" of each control under `root` shown as an
// action whose service is missing.
QStringList unavailableControls(const QObject& root) {
    QStringList found;
    for (const QObject* control : root.findChildren<QObject*>()) {
        if (!vlx::OfferedAction::shownUnavailable(*control)) continue;
        QString name = control->objectName();
        if (const auto* entry = qobject_cast<const QAction*>(control); name.isEmpty() && entry) name = entry->text();
        found << name + u": "_s + control->property(vlx::OfferedAction::kUnavailableProperty).toString();
    }
    return found;
}

TEST_F(OfferedActionsTest, EveryShippedPageHasTheServiceOfEachActionItShows) {
    completeOnboarding();
    vlx::LibraryEpisode episode;
    episode.filePath = dir.filePath(u"tv/Quiet Marsh/Season 1/Quiet.Marsh.S01E01.mkv"_s);
    episode.fileName = u"Quiet.Marsh.S01E01.mkv"_s;
    episode.showName = u"Quiet Marsh"_s;
    episode.season = 1;
    episode.episode = 1;
    ASSERT_TRUE(vlx::saveLibraryEpisode(*database, episode));
    vlx::MediaItem item;
    item.originalPath = dir.filePath(u"in/Quiet.Marsh.S01E02.mkv"_s);
    item.fileName = u"Quiet.Marsh.S01E02.mkv"_s;
    item.extension = u".mkv"_s;
    item.status = vlx::YardStatus::Pending;
    ASSERT_TRUE(vlx::saveMediaItem(*database, item));
    ASSERT_TRUE(vlx::PlaylistService(database, clock).createPlaylist(u"Mixed"_s, u"Summer"_s));

    vlx::ShellScreens shipped = screens();
    // The application screen adds the Switching Yard with the window's scale.
    vlx::UiScaleState scale;
    ASSERT_TRUE(shipped.pages.add({u"Switching Yard"_s, {}, [&scale](vlx::ShellContext& shell) {
                                       return vlx::makeSwitchingYardPage(shell, scale);
                                   }}));
    ASSERT_FALSE(shipped.pages.indexes().empty());
    for (const int index : shipped.pages.indexes()) {
        const vlx::ShellPage* page = shipped.pages.page(index);
        QWidget* widget = page->create(*shell);
        ASSERT_NE(widget, nullptr) << page->name.toStdString();
        showInWindow(widget);
        QApplication::processEvents();
        auto* shows = qobject_cast<vlx::TvShowsPage*>(widget);
        if (!shows) shows = widget->findChild<vlx::TvShowsPage*>();
        if (shows) {
            // The selection bar, with its actions, shows for a selected show.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !shows->state().visible().empty(); }, 10000));
            shows->state().pressSelectAllVisible();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return widget->findChild<QWidget*>(u"tv-send-to-switching-yard"_s) != nullptr; }, 10000));
        }
        if (auto* playlists = qobject_cast<vlx::PlaylistsPage*>(widget)) {
            // The pane, with its header's actions, shows for a selected playlist.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !playlists->playlists().empty(); }, 10000));
            playlists->select(playlists->playlists().front().id);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return widget->findChild<QWidget*>(u"playlistPushControl"_s) != nullptr; }, 10000));
        }
        if (page->name == u"Switching Yard"_s) {
            // The details pane, with its commands, shows for a selected item.
            vlx::SwitchingYardState& yard = providers->rename().switchingYard();
            ASSERT_TRUE(QTest::qWaitFor([&] { return yard.allItems().size() == 1; }, 10000));
            yard.setSelectedIds({yard.allItems().front().id});
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return widget->findChild<QWidget*>(u"details-preview"_s) != nullptr; }, 10000));
        }
        EXPECT_EQ(unavailableControls(*widget).join(u"; "_s).toStdString(), "") << page->name.toStdString();
    }
}

// The screens besides the pages: the Pipelines panel the Switching Yard
// opens, the Support screen and every page of the settings window; each
// action they show has its service too.
TEST_F(OfferedActionsTest, TheSettingsScreensAndThePipelinesPanelHaveTheServiceOfEachActionTheyShow) {
    completeOnboarding();
    vlx::NotificationEndpoint endpoint;
    endpoint.id = u"1700000000001"_s;
    endpoint.type = u"ntfy"_s;
    endpoint.url = u"https://ntfy.example.net/library"_s;
    vlx::appendNotificationEndpoint(*settings, endpoint);
    std::vector<std::pair<std::string, std::function<QWidget*()>>> made = {
        {"Pipelines", [&] { return vlx::makePipelinesPanel(*shell, nullptr, [] {}); }},
        {"Support", [&] { return vlx::makeSupportScreen(*shell, [] {}); }},
    };
    // Every page the settings window lists, built as it builds them.
    const vlx::ShellScreens shipped = screens();
    ASSERT_FALSE(shipped.settingsPages.categories().empty());
    for (const vlx::SettingsCategory category : shipped.settingsPages.categories()) {
        made.emplace_back(vlx::settingsCategoryLabel(category).toStdString(),
                          [&, category] { return shipped.settingsPages.create(category, *shell); });
    }
    for (const auto& [name, make] : made) {
        QWidget* widget = make();
        showInWindow(widget);
        QApplication::processEvents();
        if (name == "Pipelines") {
            // The card of the shown template, with its triggers, is drawn once the list is read.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return widget->findChild<QWidget*>(u"pipeline-add-trigger"_s) != nullptr; }, 10000));
        }
        if (name == "Reports & Notifications") {
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return widget->findChild<QWidget*>(u"endpointTest"_s) != nullptr; }, 10000));
        }
        EXPECT_EQ(unavailableControls(*widget).join(u"; "_s).toStdString(), "") << name;
    }
}

// The Duplicates page deletes only after the app lock's check of the PIN or
// password; the shell gives it that check, so a delete is offered and a
// right answer is never refused as a wrong one.
TEST_F(OfferedActionsTest, TheDuplicatesDeletesHaveTheirCredentialCheck) {
    EXPECT_TRUE(providers->rename().duplicatesController().deletesAvailable());
    EXPECT_TRUE(providers->rename().laterAreas().deleteCredentialAccepted.filled());
}

}  // namespace
