#pragma once

#include "app/subtitles/generation/subtitle_step_settings.h"
#include "app/subtitles/speech/model_catalog.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vlx {

class AppComboBox;

// "Generate subtitles — settings": the languages of a subtitle_generate step,
// its model and its two skips. Closes with the new settings on "Save".
class SubtitleGenerateStepEditor final : public QDialog {
    Q_OBJECT
public:
    SubtitleGenerateStepEditor(const Json& settings, const std::vector<ModelProfile>& asrProfiles,
                               QWidget* parent = nullptr);

    const std::optional<Json>& savedSettings() const { return saved_; }
    QCheckBox* languageBox(const QString& code) const;
    QLineEdit* extraCodesField() const { return extra_; }
    QPushButton* saveButton() const { return save_; }

private:
    GenerateStepChoices choices_;
    std::optional<Json> saved_;
    std::vector<std::pair<QString, QCheckBox*>> boxes_;
    QLineEdit* extra_ = nullptr;
    QPushButton* save_ = nullptr;
};

// "Translate subtitles — settings": source and target language of a
// subtitle_translate step, which this release saves but never runs. "Save"
// is refused until a target is chosen.
class SubtitleTranslateStepEditor final : public QDialog {
    Q_OBJECT
public:
    explicit SubtitleTranslateStepEditor(const Json& settings, QWidget* parent = nullptr);

    const std::optional<Json>& savedSettings() const { return saved_; }
    AppComboBox* targetChoice() const { return target_; }
    QLabel* missingTargetError() const { return missing_; }
    QPushButton* saveButton() const { return save_; }

private:
    TranslateStepSettings choices_;
    std::optional<Json> saved_;
    AppComboBox* target_ = nullptr;
    QLabel* missing_ = nullptr;
    QPushButton* save_ = nullptr;
};

// Open the editor over `parent`; `done` gets the new settings, or nothing on "Cancel".
void editSubtitleGenerateStep(QWidget* parent, const Json& settings, const std::vector<ModelProfile>& asrProfiles,
                              std::function<void(std::optional<Json>)> done);
void editSubtitleTranslateStep(QWidget* parent, const Json& settings, std::function<void(std::optional<Json>)> done);

}  // namespace vlx
