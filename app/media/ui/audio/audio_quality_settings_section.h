#pragma once

#include <QWidget>

#include <array>

class QCheckBox;

namespace vlx {

class AudioBalanceSettings;
class SensitivityOptionCard;

// "Audio Quality" of the Library settings: whether newly indexed files are
// measured after a scan, and how readily a file is flagged.
class AudioQualitySettingsSection : public QWidget {
    Q_OBJECT

public:
    explicit AudioQualitySettingsSection(AudioBalanceSettings& settings, QWidget* parent = nullptr);

    QCheckBox* autoScanSwitch() const { return autoScan_; }
    // Lenient, Standard and Strict, in that order.
    const std::array<SensitivityOptionCard*, 3>& sensitivityCards() const { return sensitivity_; }

private:
    void refresh();

    AudioBalanceSettings& settings_;
    QCheckBox* autoScan_;
    std::array<SensitivityOptionCard*, 3> sensitivity_{};
};

}  // namespace vlx
