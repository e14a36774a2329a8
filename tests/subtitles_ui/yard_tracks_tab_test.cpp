#include "app/subtitles/ui/subtitle_tracks_panel.h"
#include "app/yard/ui/details/item_details_tabs.h"

#include <QLabel>
#include <QPromise>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The Yard's tracks tab shows the subtitle area's panel for the item's file
// once the hook is filled, and says the list is missing while it is not.
TEST(YardTracksTab, HostsTheTracksPanelForTheItemsFile) {
    MediaItem item;
    item.originalPath = u"/tv/Show.S01E01.mkv"_s;
    item.fileName = u"Show.S01E01.mkv"_s;
    {
        QWidget host;
        makeTracksTab(
            item, [] {}, &host);
        EXPECT_NE(host.findChild<QLabel*>(u"tracks-not-available"_s), nullptr);
        EXPECT_EQ(host.findChild<SubtitleTracksPanel*>(), nullptr);
    }
    QStringList asked;
    tracksPanelHook().fill([&asked](const QString& path, QWidget* parent) -> QWidget* {
        const TrackInventoryLoader loader = [&asked](const QString& file) {
            asked << file;
            QPromise<std::optional<TrackInventory>> never;
            return never.future();
        };
        return new SubtitleTracksPanel(loader, path, parent);
    });
    QWidget host;
    makeTracksTab(
        item, [] {}, &host);
    tracksPanelHook().clear();
    const auto* panel = host.findChild<SubtitleTracksPanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->path(), item.originalPath);
    EXPECT_EQ(asked, QStringList{item.originalPath});
    EXPECT_EQ(host.findChild<QLabel*>(u"tracks-not-available"_s), nullptr);
}

}  // namespace
}  // namespace vlx
