// "Push to server" of a playlist's page with no, one and several targets.

#include "app/servers/ui/playlist_push_control.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace vlx::servers {
namespace {

// Builds controls over hand-made rows and records each push as an id and a label, so the tests can
// check both the wording and the row that is handed over. A single target is pushed by the
// button's own click, while several are offered as entries of a menu.
ServerConnectionRow pushTarget(qint64 id, const char* type, const char* name) {
    ServerConnectionRow row;
    row.id = id;
    row.serverType = QString::fromUtf8(type);
    row.name = QString::fromUtf8(name);
    return row;
}

TEST(PlaylistPushControl, PushesToTheOneTargetOrOffersEachOfSeveral) {
    std::vector<std::pair<qint64, QString>> pushed;
    const auto record = [&](const ServerConnectionRow& row, const QString& label) {
        pushed.emplace_back(row.id, label);
    };

    PlaylistPushControl none({}, false, record);
    EXPECT_FALSE(none.isEnabled());
    EXPECT_EQ(none.toolTip(), QStringLiteral("No server to push to. Add a server in Settings → Server Integrations."));

    PlaylistPushControl one({pushTarget(4, "plex", "Den")}, false, record);
    // The name Den is left out, because one Plex row needs nothing to tell it apart.
    EXPECT_EQ(one.toolTip(), QStringLiteral("Push to Plex"));
    one.click();
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed.front(), (std::pair<qint64, QString>{4, QStringLiteral("Plex")}));

    // The same target as before, so only the busy flag can be what disables the button.
    PlaylistPushControl busy({pushTarget(4, "plex", "Den")}, true, record);
    EXPECT_FALSE(busy.isEnabled());

    PlaylistPushControl several({pushTarget(1, "jellyfin", "Den"), pushTarget(2, "jellyfin", "Loft")}, false, record);
    ASSERT_NE(several.targetMenu(), nullptr);
    const auto entries = several.targetMenu()->actions();
    ASSERT_EQ(entries.size(), 2);
    // Two rows share the type Jellyfin, so each label adds the name in brackets.
    EXPECT_EQ(entries[1]->text(), QStringLiteral("Push to Jellyfin (Loft)"));
    entries[1]->trigger();
    EXPECT_EQ(pushed.back(), (std::pair<qint64, QString>{2, QStringLiteral("Jellyfin (Loft)")}));
}

}  // namespace
}  // namespace vlx::servers
