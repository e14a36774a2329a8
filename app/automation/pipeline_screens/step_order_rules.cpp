/*
 * Works out edits to a pipeline's step list, in which steps refer to each other by zero-based
 * index, and writes the notes about its fallbacks. The "Runs when" setting travels as a string key
 * that is offered, labelled, read from a step and written back by four functions that must agree
 * on its format. Moves and removals shift indexes, so they also rewrite the inputs and outputs of
 * the steps. The notes rest on watchedStepOf to tell which step a fallback belongs to. Edits are
 * made on copies, and the caller's list stays as it was.
 */
#include "app/automation/pipeline_screens/step_order_rules.h"

#include <algorithm>

namespace vlx {

namespace {

const QString kSucceeded = QStringLiteral("succeeded");
const QString kCustom = QStringLiteral("custom");
// The number after the colon is a zero-based index, so "failed:0" is about the step shown as step
// 1. The label and the apply function tell the two kinds apart by these prefixes.
const QString kFailedPrefix = QStringLiteral("failed:");
const QString kAlwaysPrefix = QStringLiteral("always:");

// Does no range check; index has to lie within the list already.
const PipelineStep& at(const std::vector<PipelineStep>& steps, int index) {
    return steps[static_cast<std::size_t>(index)];
}

// The kinds that secondFallbackWarning treats as leaving the file under another path.
bool changesPath(const QString& kind) {
    return kind == QLatin1StringView("move_to_library") || kind == QLatin1StringView("rename") ||
           kind == QLatin1StringView("regex_rename") || kind == QLatin1StringView("transcode");
}

QString stepNumber(int index) {
    return QStringLiteral("step ") + QString::number(index + 1);
}

// The step a "failed:"/"always:" key names, when it lies above `index`.
std::optional<int> keyedStep(const QString& key, int index) {
    // With index 3, "failed:2" gives 2; with index 2 it gives nothing, because a step cannot watch
    // itself or one below. "custom" has no colon and also gives nothing.
    const qsizetype colon = key.indexOf(u':');
    if (colon < 0) return std::nullopt;
    bool ok = false;
    const int j = key.mid(colon + 1).toInt(&ok);
    if (!ok || j < 0 || j >= index) return std::nullopt;
    return j;
}

}  // namespace

// For index 2 the keys are succeeded, failed:0, failed:1, always:0 and always:1, in that order.
QStringList runsWhenChoices(const std::vector<PipelineStep>& steps, int index) {
    if (index <= 0 || index >= static_cast<int>(steps.size())) return {};
    QStringList keys{kSucceeded};
    for (int j = 0; j < index; ++j) keys << kFailedPrefix + QString::number(j);
    for (int j = 0; j < index; ++j) keys << kAlwaysPrefix + QString::number(j);
    if (currentRunsWhenChoice(at(steps, index), index) == kCustom) keys << kCustom;
    return keys;
}

QString runsWhenChoiceLabel(const std::vector<PipelineStep>& steps, const QString& key) {
    if (key == kSucceeded) return QStringLiteral("The previous step succeeded");
    if (key == kCustom) return QStringLiteral("As the imported file set it");
    // The list's size as the bound lets the key name any step there is. A key that cannot be read
    // comes back unchanged as its own label.
    const auto j = keyedStep(key, static_cast<int>(steps.size()));
    if (!j) return key;
    const QString named = QString::number(*j + 1) + QStringLiteral(" (") + stepKindLabel(at(steps, *j).kind) + u')';
    if (key.startsWith(kFailedPrefix)) return QStringLiteral("Step ") + named + QStringLiteral(" failed");
    if (key.startsWith(kAlwaysPrefix)) return QStringLiteral("Always, after step ") + named;
    return key;
}

QString currentRunsWhenChoice(const PipelineStep& step, int index) {
    if (step.runWhen == StepRunWhen::Succeeded) return kSucceeded;
    const std::vector<int> inputs = step.inputs.empty() ? std::vector<int>{index - 1} : step.inputs;
    if (inputs.size() != 1 || inputs.front() < 0 || inputs.front() >= index) return kCustom;
    const QString j = QString::number(inputs.front());
    return (step.runWhen == StepRunWhen::Failed ? kFailedPrefix : kAlwaysPrefix) + j;
}

RunsWhenApplied applyRunsWhenChoice(const std::vector<PipelineStep>& steps, int index, const QString& key) {
    RunsWhenApplied applied{steps, std::nullopt};
    if (index < 0 || index >= static_cast<int>(steps.size())) return applied;
    // A reference into the copied list. It stays valid because nothing below adds or removes
    // steps.
    PipelineStep& step = applied.steps[static_cast<std::size_t>(index)];
    if (key == kSucceeded) {
        step.inputs.clear();
        step.runWhen = StepRunWhen::Succeeded;
        return applied;
    }
    const auto j = keyedStep(key, index);
    // Also the way out for "custom": choosing it leaves the imported setting as it is.
    if (!j) return applied;
    if (key.startsWith(kAlwaysPrefix)) {
        step.inputs = {*j};
        step.runWhen = StepRunWhen::Always;
    } else if (key.startsWith(kFailedPrefix)) {
        // A fallback may not continue on failure itself, the same rule mayContinueOnFailure
        // applies.
        step.continueOnFailure = false;
        step.inputs = {*j};
        step.runWhen = StepRunWhen::Failed;
        // A fallback can only run when the step it watches stops on failure.
        PipelineStep& watched = applied.steps[static_cast<std::size_t>(*j)];
        if (watched.continueOnFailure) {
            watched.continueOnFailure = false;
            // Set only when the flag was really on, so the caller can tell that a second step
            // changed too.
            applied.clearedContinue = *j;
        }
    }
    return applied;
}

StepMove moveStep(const std::vector<PipelineStep>& steps, int from, int to) {
    const int count = static_cast<int>(steps.size());
    if (from == to || from < 0 || to < 0 || from >= count || to >= count) return {std::nullopt, steps};
    std::vector<int> order(steps.size());
    for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i;
    // order[p] is the old index of the step now at p, and to is the place in the finished list.
    // Moving 0 to 2 in a list of three turns 0, 1, 2 into 1, 2 and then 1, 2, 0.
    order.erase(order.begin() + from);
    order.insert(order.begin() + to, from);
    std::vector<std::pair<int, int>> oldToNew;
    for (int p = 0; p < count; ++p) oldToNew.emplace_back(order[static_cast<std::size_t>(p)], p);
    std::vector<PipelineStep> moved;
    for (int p = 0; p < count; ++p) {
        PipelineStep step = at(steps, order[static_cast<std::size_t>(p)]);
        step.inputs = remapIndexesAfterMove(step.inputs, oldToNew);
        step.outputs = remapIndexesAfterMove(step.outputs, oldToNew);
        moved.push_back(std::move(step));
    }
    // Runs after the whole list is remapped, since the inputs are compared with new positions. A
    // step that runs on failure or always must stay below each of its inputs; one such input at or
    // below it refuses the move.
    for (int p = 0; p < count; ++p) {
        const PipelineStep& step = at(moved, p);
        if (step.runWhen == StepRunWhen::Succeeded) continue;
        const auto above = std::find_if(step.inputs.begin(), step.inputs.end(), [p](int q) { return q >= p; });
        if (above == step.inputs.end()) continue;
        // Mapped back to the old numbers, because a refused move leaves the user looking at the
        // old order. If step 2 watches step 1 and step 1 is moved below it, the text says that
        // step 2 runs when step 1 fails.
        const QString n = QString::number(order[static_cast<std::size_t>(p)] + 1);
        const QString m = QString::number(order[static_cast<std::size_t>(*above)] + 1);
        const QString how = step.runWhen == StepRunWhen::Failed
                                ? QString(QStringLiteral(" runs when step ") + m + QStringLiteral(" fails"))
                                : QString(QStringLiteral(" runs after step ") + m);
        return {QStringLiteral("Step ") + n + how +
                    QStringLiteral(", so it has to stay below it. Change its \"Runs when\" first."),
                {}};
    }
    return {std::nullopt, std::move(moved)};
}

StepRemoval removeStep(const std::vector<PipelineStep>& steps, int index) {
    StepRemoval removal;
    for (int j = 0; j < static_cast<int>(steps.size()); ++j) {
        if (j == index) continue;
        PipelineStep step = at(steps, j);
        // Noted before the remap, to tell a step that loses its last input here from one that had
        // none to begin with.
        const bool hadInputs = !step.inputs.empty();
        step.inputs = remapIndexesAfterRemoval(step.inputs, index);
        step.outputs = remapIndexesAfterRemoval(step.outputs, index);
        if (step.runWhen != StepRunWhen::Succeeded && hadInputs && step.inputs.empty()) {
            // Left as it was, the step would now have empty inputs and so count as tied to
            // whichever step is above it. Removing index 1 of four steps when index 3 watches it
            // records 2, the size of the new list before this step is added.
            step.runWhen = StepRunWhen::Succeeded;
            removal.repointed.push_back(static_cast<int>(removal.steps.size()));
        }
        removal.steps.push_back(std::move(step));
    }
    return removal;
}

QStringList stepKindChoices(const QString& kind) {
    QStringList kinds;
    for (const QString& each : pipelineStepKinds()) {
        if (each == QLatin1StringView("subtitle_translate") && kind != each) continue;
        kinds << each;
    }
    return kinds;
}

// Refuses a fallback, and also a step that has fallbacks, as those could not run if it carried on
// after failing.
bool mayContinueOnFailure(const std::vector<PipelineStep>& steps, int index) {
    if (index < 0 || index >= static_cast<int>(steps.size())) return false;
    return at(steps, index).runWhen != StepRunWhen::Failed && stepFallbacks(steps, index).empty();
}

std::optional<int> watchedStepOf(const std::vector<PipelineStep>& steps, int index) {
    if (index < 0 || index >= static_cast<int>(steps.size())) return std::nullopt;
    if (at(steps, index).runWhen != StepRunWhen::Failed) return std::nullopt;
    // Uses the resolved inputs and not step.inputs. Any number of them but one means that no
    // single step is being watched.
    const auto resolved = resolveStepInputs(steps);
    const auto& inputs = resolved[static_cast<std::size_t>(index)];
    if (inputs.size() != 1) return std::nullopt;
    return inputs.front();
}

std::optional<QString> fallbackJoinNote(const std::vector<PipelineStep>& steps, int index) {
    if (index < 0 || index >= static_cast<int>(steps.size())) return std::nullopt;
    if (at(steps, index).runWhen != StepRunWhen::Succeeded) return std::nullopt;
    // Watched step -> its switched-on fallbacks above `index`, in the order
    // their first fallback appears.
    std::vector<std::pair<int, std::vector<int>>> groups;
    // With steps 2 and 3 both watching step 1, the groups hold one entry, index 0 with fallbacks 1
    // and 2, which picks the "one of its fallbacks" wording. Fallbacks that are switched off do
    // not count.
    for (int j = 0; j < index; ++j) {
        if (!at(steps, j).enabled) continue;
        const auto watched = watchedStepOf(steps, j);
        if (!watched) continue;
        const auto group = std::find_if(groups.begin(), groups.end(),
                                        [&](const auto& entry) { return entry.first == *watched; });
        if (group == groups.end()) {
            groups.push_back({*watched, {j}});
        } else {
            group->second.push_back(j);
        }
    }
    const QString rest = QStringLiteral(" Every other step above it still has to work.");
    if (groups.size() == 1 && groups.front().second.size() == 1) {
        return QStringLiteral("Runs even if ") + stepNumber(groups.front().first) +
               QStringLiteral(" fails, when its fallback, ") + stepNumber(groups.front().second.front()) +
               QStringLiteral(", works.") + rest;
    }
    if (groups.size() == 1) {
        return QStringLiteral("Runs even if ") + stepNumber(groups.front().first) +
               QStringLiteral(" fails, when one of its fallbacks, ") + stepListPhrase(groups.front().second) +
               QStringLiteral(", works and none of them fails.") + rest;
    }
    if (groups.size() > 1) {
        std::vector<int> watched;
        for (const auto& group : groups) watched.push_back(group.first);
        return QStringLiteral("Runs even if ") + stepListPhrase(watched) +
               QStringLiteral(" fails, when a fallback of each works and none of the fallbacks fails.") + rest;
    }
    // Reached only when no switched-on fallback lies above, so an Always step directly above is
    // mentioned only if there is no fallback to explain.
    if (index > 0 && at(steps, index - 1).runWhen == StepRunWhen::Always && at(steps, index - 1).enabled)
        return QStringLiteral("Runs only when every step above it worked, the Always step included.");
    return std::nullopt;
}

// Speaks up when two switched-on fallbacks watch the same step and the later one changes the path.
// If steps 2 and 3 are renames that both watch step 1, the text for step 3 says that it also runs
// when step 2 worked, and suggests watching step 2 instead.
std::optional<QString> secondFallbackWarning(const std::vector<PipelineStep>& steps, int index) {
    if (index < 0 || index >= static_cast<int>(steps.size())) return std::nullopt;
    const PipelineStep& step = at(steps, index);
    if (!step.enabled || !changesPath(step.kind)) return std::nullopt;
    const auto watched = watchedStepOf(steps, index);
    if (!watched) return std::nullopt;
    std::optional<int> earlier;
    // Keeps the last match, so earlier ends as the nearest such fallback above this step.
    for (int j = *watched + 1; j < index; ++j) {
        if (at(steps, j).enabled && watchedStepOf(steps, j) == watched) earlier = j;
    }
    if (!earlier) return std::nullopt;
    // Begins with the earlier fallback whatever its kind, then moves to the last switched-on step
    // before this one that changes the path, since that is where the file would be.
    int lastMover = *earlier;
    for (int j = *earlier + 1; j < index; ++j) {
        if (at(steps, j).enabled && changesPath(at(steps, j).kind)) lastMover = j;
    }
    const QString s = QString::number(*earlier + 1);
    return QStringLiteral("This also runs when step ") + s + QStringLiteral(" worked, on the file where step ") +
           QString::number(lastMover + 1) + QStringLiteral(" left it. To run it only when step ") +
           QString::number(*watched + 1) + QStringLiteral(" and step ") + s +
           QStringLiteral(" both fail, set it to run when step ") + s + QStringLiteral(" fails.");
}

}  // namespace vlx
