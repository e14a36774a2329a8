#pragma once

#include "app/automation/pipeline_screens/drive_trigger_rules.h"
#include "app/automation/pipeline_screens/pipeline_triggers_model.h"
#include "app/db/tables/pipeline_templates_triggers.h"

#include <QFrame>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace vlx {

// "What starts this <noun>": manual runs, the watch folders that route to
// the pipeline, and its triggers with their editors. Every change is stored
// at once through the triggers model; the rows follow what it reads back.
class TriggerCard : public QFrame {
    Q_OBJECT
public:
    using FolderPicker =
        std::function<void(QWidget* parent, const QString& title, std::function<void(const QString&)> picked)>;
    // The drive-attached trigger dialog over `parent`; `chosen` hears its Save.
    using DriveChooser = std::function<void(QWidget* parent, std::function<void(const DriveTriggerChoice&)> chosen)>;
    TriggerCard(std::unique_ptr<PipelineTriggersModel> model, const PipelineTemplate& pipeline, FolderPicker pickFolder,
                DriveChooser chooseDrive = {}, QWidget* parent = nullptr);
    ~TriggerCard() override;

    PipelineTriggersModel& model() { return *model_; }

private:
    void redraw();
    QWidget* makeRow(const PipelineTrigger& trigger);
    QWidget* makeScheduleEditor(const PipelineTrigger& trigger, QWidget* parent);
    QWidget* makeNewFilesEditor(const PipelineTrigger& trigger, QWidget* parent);
    QWidget* makeDriveEditor(const PipelineTrigger& trigger, QWidget* parent);
    void pickInto(const PipelineTrigger& trigger, const QString& title);

    std::unique_ptr<PipelineTriggersModel> model_;
    QString noun_;
    FolderPicker pickFolder_;
    DriveChooser chooseDrive_;
    QVBoxLayout* body_;
};

// The card "What starts this <noun>" where the shell gave no triggers: its
// "Add trigger" shown disabled with the reason.
QFrame* unavailableTriggerCard(const PipelineTemplate& pipeline, QWidget* parent);

}  // namespace vlx
