#pragma once

#include "app/automation/pipeline_screens/pipelines_panel_model.h"

#include <QFrame>

#include <functional>

namespace vlx {

// One step of the open template in the Pipelines panel: its number, kind,
// summary and fallback texts, and the controls that edit it, each calling
// the panel model with the template the card was drawn from. Controls other
// than the kind box are disabled while the run queue is busy.
class StepCard : public QFrame {
    Q_OBJECT
public:
    struct Facts {
        PipelineTemplate pipeline;
        std::vector<PipelineStep> steps;
        int index = 0;
        bool busy = false;
        bool showClearedContinue = false;
        int clearedWatchedIndex = 0;
    };
    // `editSettings` opens the pencil's editor for the step at the index.
    StepCard(Facts facts, PipelinesPanelModel& model, std::function<void(int index)> editSettings,
             QWidget* parent = nullptr);

private:
    QWidget* makeControls(PipelinesPanelModel& model, std::function<void(int)> editSettings);

    Facts facts_;
};

// The fork or "Always" header drawn above a card, or none.
QWidget* makeStepHeader(const StepCard::Facts& facts, QWidget* parent);

}  // namespace vlx
