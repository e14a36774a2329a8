#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;

namespace vlx {

class SettingsStore;

// "Playlist Auto-Sync" on the Server Integrations page: the switch
// `playlist_auto_sync_enabled` (off unless stored) and the interval
// `playlist_auto_sync_interval_hours` (24 unless stored; 1, 6, 12, 24 or 168),
// which takes no input while the switch is off and keeps its value. Each
// change is stored at once.
class PlaylistAutoSyncCard : public QWidget {
    Q_OBJECT
public:
    explicit PlaylistAutoSyncCard(SettingsStore& settings, QWidget* parent = nullptr);

    QCheckBox* enabledSwitch() const { return enabled_; }
    QComboBox* intervalBox() const { return interval_; }

private:
    void showInterval();

    SettingsStore& settings_;
    QCheckBox* enabled_;
    QComboBox* interval_;
    QWidget* intervalRow_;
};

}  // namespace vlx
