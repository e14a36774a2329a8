#pragma once

#include "app/db/tables/transcode_profiles.h"
#include "app/media/transcode/gpu_capability_report.h"
#include "app/media/transcode/transcode_profile_form.h"

#include <QDialog>
#include <QFuture>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;
class QVBoxLayout;

namespace vlx {

class AppComboBox;

// Creates a custom transcode profile or edits one: every setting with a
// sentence on what it does, codecs this computer cannot encode greyed out,
// and the form checked before it closes. It never writes the database: the
// finished row is `result()`.
class TranscodeProfileEditor : public QDialog {
    Q_OBJECT
public:
    TranscodeProfileEditor(std::optional<TranscodeProfileRow> existing, QFuture<GpuCapabilityReport> report,
                           QWidget* parent = nullptr);

    const std::optional<TranscodeProfileRow>& result() const { return result_; }
    const ProfileEditorDefaults& form() const { return form_; }

private:
    struct Row {
        QWidget* widget = nullptr;
        QLabel* hint = nullptr;
        QLabel* info = nullptr;
    };

    Row addRow(QVBoxLayout* column, const QString& label, QWidget* control);
    QWidget* addSwitch(QVBoxLayout* column, const QString& label, const QString& description, bool& value);
    AppComboBox* choice(const ProfileChoices& choices, const QString& value, std::function<void(const QString&)> set);
    AppComboBox* codecChoice();
    QSlider* slider(int minimum, int maximum, int step, int value, std::function<void(int)> set);
    void showReport(const GpuCapabilityReport& report);
    void refresh();
    void finish();

    std::optional<TranscodeProfileRow> existing_;
    ProfileEditorDefaults form_;
    std::optional<GpuCapabilityReport> report_;
    std::optional<TranscodeProfileRow> result_;

    QLineEdit* name_ = nullptr;
    QLineEdit* description_ = nullptr;
    QLineEdit* versionTag_ = nullptr;
    QLineEdit* extraArgs_ = nullptr;
    QLabel* extraArgsNote_ = nullptr;
    QVBoxLayout* codecBox_ = nullptr;
    AppComboBox* codec_ = nullptr;
    Row codecRow_, rateRow_, bitrateRow_, crfRow_, presetRow_, resolutionRow_, aspectRow_;
    Row audioRow_, audioBitrateRow_, subtitleRow_, containerRow_, outputModeRow_, versionTagRow_;
    QLabel* bitrateText_ = nullptr;
    QLabel* crfText_ = nullptr;
    QLabel* audioBitrateText_ = nullptr;
    QWidget* downmix_ = nullptr;
};

}  // namespace vlx
