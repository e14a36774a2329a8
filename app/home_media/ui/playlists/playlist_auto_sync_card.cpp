/*
 * Shows two stored settings as a check box and a combo box and writes user changes back to the
 * same store. The constructor loads both values before it connects any signal, so filling the
 * controls stores nothing. From then on the toggle handler saves its state and calls
 * showInterval(), which brings the look of the interval row in line with the check box. The store
 * is held by reference and must outlive the card.
 */
#include "app/home_media/ui/playlists/playlist_auto_sync_card.h"

#include "app/core/settings_store.h"
#include "app/ui_kit/basic_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vlx {
namespace {

const QString kEnabledKey = QStringLiteral("playlist_auto_sync_enabled");
const QString kIntervalKey = QStringLiteral("playlist_auto_sync_interval_hours");

}  // namespace

PlaylistAutoSyncCard::PlaylistAutoSyncCard(SettingsStore& settings, QWidget* parent)
    : QWidget(parent), settings_(settings), enabled_(new QCheckBox(this)), interval_(new QComboBox(this)),
      intervalRow_(new QWidget(this)) {
    setObjectName(QStringLiteral("playlistAutoSyncCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(toneLabel(QStringLiteral("Playlist Auto-Sync"), 14, TextTone::Primary, 600, this));
    column->addWidget(toneLabel(
        QStringLiteral("Automatically push playlists to their synced Plex/Jellyfin servers on a schedule."), 11,
        TextTone::Secondary, 400, this));
    enabled_->setObjectName(QStringLiteral("playlistAutoSyncEnabled"));
    enabled_->setText(QStringLiteral("Enable automatic playlist sync"));
    enabled_->setChecked(settings_.getBool(kEnabledKey).value_or(false));
    column->addWidget(enabled_);
    column->addWidget(toneLabel(QStringLiteral("On the schedule, each server playlist is pushed again to every server "
                                               "it is on, and a playlist that has a server but was never pushed is "
                                               "created there."),
                                11, TextTone::Secondary, 400, this));
    auto* row = new QHBoxLayout(intervalRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(toneLabel(QStringLiteral("Sync interval:"), 12, TextTone::Primary, 400, intervalRow_, false));
    interval_->setObjectName(QStringLiteral("playlistAutoSyncInterval"));
    // The hour count goes in as item data, so the index can be looked up from a stored number and
    // the labels can change without touching saved settings.
    for (const auto& [hours, label] : {std::pair{1, "Every hour"}, std::pair{6, "Every 6 hours"},
                                       std::pair{12, "Every 12 hours"}, std::pair{24, "Daily (24 hours)"},
                                       std::pair{168, "Weekly"}})
        interval_->addItem(QString::fromUtf8(label), hours);
    // findData gives -1 for a number that is not on offer. A stored 5 therefore selects the 24
    // entry at index 3, while the store keeps the 5 until the user picks something.
    const int stored = interval_->findData(static_cast<int>(settings_.getInt(kIntervalKey).value_or(24)));
    interval_->setCurrentIndex(stored < 0 ? interval_->findData(24) : stored);
    row->addWidget(interval_);
    row->addStretch();
    // This has to come before the closing showInterval() call, which casts graphicsEffect() and
    // uses it without a null check. The row takes ownership of the effect.
    intervalRow_->setGraphicsEffect(new QGraphicsOpacityEffect(intervalRow_));
    column->addWidget(intervalRow_);
    connect(enabled_, &QCheckBox::toggled, this, [this](bool on) {
        settings_.setBool(kEnabledKey, on);
        showInterval();
    });
    // activated fires for a choice by the user and not for setCurrentIndex, so selecting an entry
    // from code does not write to the store.
    connect(interval_, &QComboBox::activated, this,
            [this](int index) { settings_.setInt(kIntervalKey, interval_->itemData(index).toInt()); });
    showInterval();
}

void PlaylistAutoSyncCard::showInterval() {
    const bool on = enabled_->isChecked();
    static_cast<QGraphicsOpacityEffect*>(intervalRow_->graphicsEffect())->setOpacity(on ? 1.0 : 0.5);
    intervalRow_->setEnabled(on);
}

}  // namespace vlx
