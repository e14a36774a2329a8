#pragma once

#include <QWidget>

class QCheckBox;

namespace vlx {

class AudioBalanceSettings;
class ChoiceBar;

// "Audio Quality" of the Library settings: whether newly indexed files are
// measured after a scan, and how readily a file is flagged.
class AudioQualitySettingsSection : public QWidget {
    Q_OBJECT

public:
    explicit AudioQualitySettingsSection(AudioBalanceSettings& settings, QWidget* parent = nullptr);

    QCheckBox* autoScanSwitch() const { return autoScan_; }
    ChoiceBar* sensitivityChoice() const { return sensitivity_; }

private:
    void refresh();

    AudioBalanceSettings& settings_;
    QCheckBox* autoScan_;
    ChoiceBar* sensitivity_;
};

}  // namespace vlx
