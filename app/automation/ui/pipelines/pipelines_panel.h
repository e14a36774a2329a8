#pragma once

#include "app/automation/pipeline_screens/pipelines_panel_model.h"
#include "app/automation/ui/pipelines/pipeline_dialogs.h"
#include "app/automation/ui/pipelines/trigger_card.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace vlx {

class RunCard;

// The editor of one step kind's settings: opens over `parent` with the
// step's settings and answers with the new settings, or none when cancelled.
using StepSettingsEditor =
    std::function<void(QWidget* parent, const Json& settings, std::function<void(std::optional<Json>)> done)>;

struct PipelinesPanelServices {
    PipelinesPanelModel::Services model;
    // The kinds with an editor of their own; the others get the JSON editor.
    std::map<QString, StepSettingsEditor> editors;
    // The file picker of "click to pick": the chosen paths, or none.
    std::function<void(QWidget* parent, const QString& title, std::function<void(const QStringList&)> picked)>
        pickFiles;
    // What the originals question says about the trash (read when asked).
    std::function<TrashFacts()> trashFacts;
    // The app lock's check before a pipeline that disposes of originals is
    // saved; true when it may be (also when no credential is set). None:
    // such a pipeline is never saved, and the panel says why.
    std::function<bool(QWidget* parent)> confirmDeleteWithPin;
    // Switches the rename screen to its "Smart" tab; none: a row's "Review
    // in Smart tab" is shown disabled with the reason.
    std::function<void()> showSmartTab;
    // The triggers of one template for the card "What starts this …"; none:
    // the card shows "Add trigger" disabled with the reason.
    std::function<std::unique_ptr<PipelineTriggersModel>(qint64 templateId)> makeTriggersModel = {};
    TriggerCard::FolderPicker pickFolder = {};
    TriggerCard::DriveChooser chooseDrive = {};
    // "Pipelines — how it works" over `parent`; none: its button is shown
    // disabled with the reason.
    std::function<void(QWidget* parent)> openWalkthrough = {};
};

// The "Pipelines" side of the Switching Yard: the list of templates in its
// "Pipelines" and "Actions" groups, the open template's header and step
// cards, and the run card. Holds no rules of its own: it draws the panel
// model and calls it. A redraw keeps the keyboard on the control of the
// same name.
class PipelinesPanel : public QWidget {
    Q_OBJECT
public:
    explicit PipelinesPanel(PipelinesPanelServices services, QWidget* parent = nullptr);
    ~PipelinesPanel() override;

    PipelinesPanelModel& model() { return *model_; }
    void editStepSettings(const PipelineTemplate& pipeline, int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void redraw();
    void redrawQueue();
    QWidget* makeList();
    QWidget* makeGroupHeader(const QString& key, const QString& label, int count);
    QWidget* makeTile(const PipelineTemplate& pipeline, bool selected);
    QWidget* makeSelected(const PipelineTemplate& pipeline);
    QWidget* makeHeader(const PipelineTemplate& pipeline, bool busy);
    void copyAiGuide();
    void openTranscodeEditor(const StepSettingsEditor& editor, const PipelineTemplate& pipeline, int index,
                             const Json& settings);
    void guardOriginals(const std::vector<PipelineStep>& before, const std::vector<PipelineStep>& after,
                        std::function<void(bool)> answer);

    PipelinesPanelServices services_;
    std::unique_ptr<PipelinesPanelModel> model_;
    QScrollArea* listArea_;
    QScrollArea* selectedArea_;
    RunCard* runCard_ = nullptr;
    bool started_ = false;
    bool drawnBusy_ = false;
};

}  // namespace vlx
