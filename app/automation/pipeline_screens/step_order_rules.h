#pragma once

#include "app/db/tables/pipeline_step.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// The rules the step editor applies to a step list: the "Runs when" choices,
// moves, removals, kind changes and the two texts that explain how fallbacks
// join the main line. Pure: every function returns a new list.

// "succeeded", "failed:<j>" and "always:<j>" for every step above, and
// "custom" when that is what the step shows now; nothing for the first step.
QStringList runsWhenChoices(const std::vector<PipelineStep>& steps, int index);
QString runsWhenChoiceLabel(const std::vector<PipelineStep>& steps, const QString& key);
QString currentRunsWhenChoice(const PipelineStep& step, int index);

struct RunsWhenApplied {
    std::vector<PipelineStep> steps;
    // The watched step whose "Continue if this step fails" had to go.
    std::optional<int> clearedContinue;
};
RunsWhenApplied applyRunsWhenChoice(const std::vector<PipelineStep>& steps, int index, const QString& key);

struct StepMove {
    std::optional<QString> refusal;
    std::vector<PipelineStep> steps;  // the moved list when not refused
};
StepMove moveStep(const std::vector<PipelineStep>& steps, int from, int to);

struct StepRemoval {
    std::vector<PipelineStep> steps;
    // New indexes of the steps that watched the removed one and now run
    // after the step above them.
    std::vector<int> repointed;
};
StepRemoval removeStep(const std::vector<PipelineStep>& steps, int index);

// Every kind but "subtitle_translate", unless the step already is one.
QStringList stepKindChoices(const QString& kind);
// Whether "Continue if this step fails" may be switched on.
bool mayContinueOnFailure(const std::vector<PipelineStep>& steps, int index);

std::optional<QString> fallbackJoinNote(const std::vector<PipelineStep>& steps, int index);
std::optional<QString> secondFallbackWarning(const std::vector<PipelineStep>& steps, int index);

// The watched step of a fallback (runWhen "failed" with exactly one
// effective input), or none.
std::optional<int> watchedStepOf(const std::vector<PipelineStep>& steps, int index);

}  // namespace vlx
