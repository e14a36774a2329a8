/*
 * Works the automatic sync card through its switch and interval box, then opens the same settings
 * file with a second store and card to see what was kept.
 */
#include "app/core/settings_store.h"
#include "app/home_media/ui/playlists/playlist_auto_sync_card.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace vlx;

TEST(PlaylistAutoSyncCard, StoresTheSwitchAndTheIntervalAndKeepsTheIntervalWhileOff) {
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("settings.json"));
    {
        // The inner block ends the first card and store before the file is read again.
        SettingsStore settings(file);
        PlaylistAutoSyncCard card(settings);
        EXPECT_FALSE(card.enabledSwitch()->isChecked());
        EXPECT_EQ(card.intervalBox()->currentText(), QStringLiteral("Daily (24 hours)"));
        EXPECT_FALSE(card.intervalBox()->isEnabled());
        card.enabledSwitch()->setChecked(true);
        EXPECT_TRUE(card.intervalBox()->isEnabled());
        card.intervalBox()->setCurrentIndex(4);
        // QComboBox emits activated for a choice made by the user and not for setCurrentIndex, so
        // the test emits it itself.
        Q_EMIT card.intervalBox()->activated(4);
        card.enabledSwitch()->setChecked(false);
        // The fifth entry is weekly, 7 * 24 = 168 hours, and turning the switch off leaves it
        // stored.
        EXPECT_EQ(settings.getInt(QStringLiteral("playlist_auto_sync_interval_hours")), 168);
        EXPECT_EQ(settings.getBool(QStringLiteral("playlist_auto_sync_enabled")), false);
    }
    SettingsStore settings(file);
    PlaylistAutoSyncCard again(settings);
    EXPECT_FALSE(again.enabledSwitch()->isChecked());
    EXPECT_EQ(again.intervalBox()->currentText(), QStringLiteral("Weekly"));
}

}  // namespace
