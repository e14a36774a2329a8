/*
 * Holds the audio balance sensitivity and the automatic measurement switch in memory, backed by
 * the settings store. The constructor loads both; each setter updates the member, emits changed()
 * and then writes to the store.
 */
#include "app/media/audio/audio_balance_settings.h"

#include "app/core/settings_store.h"

#include <QDebug>

namespace vlx {
namespace {

const QString kSensitivityKey = QStringLiteral("audio_balance_sensitivity");
const QString kAutoScanKey = QStringLiteral("audio_balance_auto_scan");

}  // namespace

AudioBalanceSettings::AudioBalanceSettings(SettingsStore& store, QObject* parent) : QObject(parent), store_(store) {
    if (const std::optional<QString> stored = store_.getString(kSensitivityKey)) {
        // A stored name that matches none of the three leaves sensitivity_ at its initial value.
        for (const auto value :
             {AudioBalanceSensitivity::lenient, AudioBalanceSensitivity::standard, AudioBalanceSensitivity::strict}) {
            if (*stored == audioBalanceSensitivityName(value)) sensitivity_ = value;
        }
    }
    autoScan_ = readAudioBalanceAutoScan(store_);
}

// On when nothing is stored; the constructor reads through here too, so both share that default.
bool readAudioBalanceAutoScan(const SettingsStore& store) {
    return store.getBool(kAutoScanKey).value_or(true);
}

void AudioBalanceSettings::setSensitivity(AudioBalanceSensitivity value) {
    // Setting the current value again neither signals nor writes.
    if (value == sensitivity_) return;
    sensitivity_ = value;
    // Listeners run before the write, and a failed write is only logged: the new value stays in
    // use here but is not stored.
    Q_EMIT changed();
    if (!store_.setString(kSensitivityKey, audioBalanceSensitivityName(value))) {
        qWarning().noquote() << QStringLiteral(
            "AudioBalanceSensitivityNotifier: persist failed: settings cannot be written");
    }
}

void AudioBalanceSettings::setAutoScan(bool value) {
    if (value == autoScan_) return;
    autoScan_ = value;
    Q_EMIT changed();
    if (!store_.setBool(kAutoScanKey, value)) {
        qWarning().noquote() << QStringLiteral(
            "AudioBalanceAutoScanNotifier: persist failed: settings cannot be written");
    }
}

}  // namespace vlx
