// The labels and summaries around pushing a playlist to a media server.

#include "app/servers/playlist_push_texts.h"

#include <gtest/gtest.h>

namespace vlx::servers {
namespace {

ServerConnectionRow pushServer(qint64 id, const char* type, const char* name) {
    ServerConnectionRow row;
    row.id = id;
    row.serverType = QString::fromUtf8(type);
    row.name = QString::fromUtf8(name);
    return row;
}

// Six servers give five targets, because the tautulli row is left out. Plex comes before Jellyfin
// and Jellyfin before Emby, whatever the input order, and Cellar precedes Loft although Loft was
// given first.
TEST(PlaylistPush, TargetsAreOrderedByTypeAndNamedOnlyWhenATypeRepeats) {
    const auto targets = playlistPushTargetRows({pushServer(1, "tautulli", "T"), pushServer(2, "jellyfin", "Loft"),
                                                 pushServer(3, "plex", "Den"), pushServer(4, "emby", "Attic"),
                                                 pushServer(5, "jellyfin", "Cellar"), pushServer(6, "jellyfin", "  ")});
    QStringList labels;
    // The label needs the whole list to see whether a type repeats. Plex and Emby occur once and
    // go unnamed; Jellyfin occurs three times, so its names are added in brackets, except for the
    // server whose name is only blanks.
    for (const auto& target : targets) labels << pushTargetLabel(target, targets);
    EXPECT_EQ(labels,
              (QStringList{QStringLiteral("Plex"), QStringLiteral("Jellyfin"), QStringLiteral("Jellyfin (Cellar)"),
                           QStringLiteral("Jellyfin (Loft)"), QStringLiteral("Emby")}));
}

TEST(PlaylistPush, TheSyncedSummaryFollowsTheLinksElseTheSyncTarget) {
    struct Case {
        const char* links;
        std::optional<QString> syncTarget;
        const char* text;
    };
    // Usable links win over the sync target, so emby goes unmentioned in the first case, and two
    // Jellyfin links name the type once. No links, or text that is not JSON, fall back to the
    // target. A link with an empty type or without an id does not count; if the target is absent
    // or empty as well, the whole text is empty, prefix included.
    const Case cases[] = {
        {R"([{"connId":1,"type":"jellyfin","id":"a"},{"type":"plex","id":"b"},{"connId":"3","type":"jellyfin","id":"c"}])",
         QStringLiteral("emby"), " • synced to Jellyfin, Plex"},
        {"[]", QStringLiteral("plex"), " • synced to Plex"},
        {"not json", QStringLiteral("emby"), " • synced to Emby"},
        {R"([{"type":"","id":"x"},{"type":"plex"}])", std::nullopt, ""},
        {"[]", QString(), ""},
    };
    for (const Case& c : cases) {
        Playlist playlist;
        playlist.serverLinksJson = QString::fromUtf8(c.links);
        playlist.syncTarget = c.syncTarget;
        EXPECT_EQ(playlistSyncedToText(playlist, QStringLiteral(" • synced to ")), QString::fromUtf8(c.text))
            << c.links;
    }
}

TEST(PlaylistPush, RefusalsNameTheServerType) {
    EXPECT_EQ(pushOfflineMessage(QStringLiteral("plex")),
              QStringLiteral("VLX is in offline mode. Turn on online mode in Settings to push to Plex."));
    EXPECT_EQ(pushNoServerMessage(QStringLiteral("emby")),
              QStringLiteral("No Emby server is configured. Add one in Settings → Server Integrations."));
    EXPECT_EQ(pushNoOwnerMessage(QStringLiteral("jellyfin")),
              QStringLiteral("Jellyfin did not return a user to own the playlist. Check the server is reachable and "
                             "the API key is valid."));
}

}  // namespace
}  // namespace vlx::servers
