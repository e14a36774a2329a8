#pragma once

#include "app/automation/pipeline_screens/transcode_step_choices.h"
#include "app/automation/ui/pipelines/pipeline_dialogs.h"
#include "app/db/tables/storage_tiers_sources.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vlx {

class AppComboBox;

// What the transcode step's editor offers, read before it opens.
struct TranscodeStepEditorFacts {
    std::vector<TranscodeProfile> profiles;  // built-in ones first, then the user's
    std::vector<StorageTier> tiers;
    std::vector<StorageSourceConfig> sources;
    TrashFacts trash;
    // Why the profiles could not be read; the editor then says so in place
    // of its form and cannot save.
    std::optional<QString> loadError;
    // The folder picker of "Browse…"; none when cancelled.
    std::function<void(QWidget* parent, std::function<void(const QString&)> picked)> pickFolder;
};

// "Transcode video — settings": the profile, what happens to the original
// and the audio of a pipeline's transcode step. "Save" is enabled only for
// complete choices and closes with the step's new settings.
class TranscodeStepEditor : public QDialog {
    Q_OBJECT
public:
    TranscodeStepEditor(const Json& settings, TranscodeStepEditorFacts facts, QWidget* parent = nullptr);

    // The graphics report once it came: profiles this computer cannot
    // encode leave the list (a chosen one is no longer chosen).
    void setGpuReport(const GpuCapabilityReport& report);
    const TranscodeStepChoices& choices() const { return choices_; }
    const std::optional<Json>& result() const { return result_; }

private:
    void fillProfiles();
    QWidget* makeOriginalChoices();
    QWidget* makeDestination();
    void refresh();

    TranscodeStepEditorFacts facts_;
    TranscodeStepChoices choices_;
    std::optional<GpuCapabilityReport> report_;
    std::optional<Json> result_;
    QWidget* profileSlot_ = nullptr;
    AppComboBox* profile_ = nullptr;
    QLabel* hidden_ = nullptr;
    QLabel* cpuNote_ = nullptr;
    QButtonGroup* originals_ = nullptr;
    QWidget* tagRow_ = nullptr;
    QLineEdit* tag_ = nullptr;
    QWidget* destination_ = nullptr;
    QWidget* tierRow_ = nullptr;
    QWidget* sourceRow_ = nullptr;
    QWidget* folderRow_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QLabel* trashNote_ = nullptr;
    QPushButton* save_ = nullptr;
};

}  // namespace vlx
