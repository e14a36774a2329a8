#pragma once

#include "app/media/audio/audio_balance_report.h"

#include <QObject>

namespace vlx {

class SettingsStore;

// The two settings of the audio balance feature: the sensitivity that grades
// new measurements ("audio_balance_sensitivity", `standard` unless a known
// name is stored) and whether newly indexed files are measured after a scan
// ("audio_balance_auto_scan", on by default). Setting a value it already
// holds writes nothing.
class AudioBalanceSettings : public QObject {
    Q_OBJECT

public:
    explicit AudioBalanceSettings(SettingsStore& store, QObject* parent = nullptr);

    AudioBalanceSensitivity sensitivity() const { return sensitivity_; }
    bool autoScan() const { return autoScan_; }
    void setSensitivity(AudioBalanceSensitivity value);
    void setAutoScan(bool value);

Q_SIGNALS:
    void changed();

private:
    SettingsStore& store_;
    AudioBalanceSensitivity sensitivity_ = AudioBalanceSensitivity::standard;
    bool autoScan_ = true;
};

// "audio_balance_auto_scan" as stored now (from any thread).
bool readAudioBalanceAutoScan(const SettingsStore& store);

}  // namespace vlx
