#pragma once

#include "app/automation/pipeline_screens/pipelines_panel_model.h"

#include <QFrame>

#include <QColor>

#include <functional>
#include <optional>

namespace vlx {

// One step of the open template in the Pipelines panel: its number, kind,
// summary and fallback texts, and the controls that edit it, each calling
// the panel model with the template the card was drawn from. Controls other
// than the kind box are disabled while the run queue is busy. The card draws
// its own border (a style sheet on it would take the theme's colours back
// from the lines and buttons inside it at every theme change).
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

    QColor borderColour() const { return border_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeControls(PipelinesPanelModel& model, std::function<void(int)> editSettings);

    Facts facts_;
    QColor border_;
    // The amber bar on the left edge of a fallback's card; none for others.
    std::optional<QColor> bar_;
};

// The fork or "Always" header drawn above a card, or none.
QWidget* makeStepHeader(const StepCard::Facts& facts, QWidget* parent);

}  // namespace vlx
