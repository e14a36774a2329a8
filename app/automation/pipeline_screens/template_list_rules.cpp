/*
 * Holds the rules of the template list: how a template is grouped, described and counted, which
 * one is selected, and what new and copied templates contain. The group is not stored but worked
 * out from the number of steps, decoded from stepsJson on each call, so it changes by itself when
 * steps are added or removed. Templates made here carry id 0 and are only returned; saving them is
 * up to the caller. The rest words the notices and questions shown around these operations.
 */
#include "app/automation/pipeline_screens/template_list_rules.h"

#include "app/automation/pipelines/builtin_pipeline_templates.h"
#include "app/core/counted_noun.h"
#include "app/naming/routines/profile_as_template.h"

#include <QStringList>

#include <algorithm>

namespace vlx {

namespace {

// Switched-off steps count too, so switching a step off does not move a template to the other
// group.
int stepCountOf(const PipelineTemplate& pipeline) {
    return static_cast<int>(decodePipelineSteps(pipeline.stepsJson).size());
}

// Starts from an empty template instead of copying the whole struct, so just the name, the
// description and the steps carry over. A field added to PipelineTemplate later stays at its
// default in copies unless it is set here. A copy of a built-in template is the user's own, hence
// isBuiltIn is false.
PipelineTemplate unsavedCopy(const PipelineTemplate& pipeline, const std::vector<PipelineStep>& steps) {
    PipelineTemplate copy;
    copy.id = 0;
    copy.name = pipeline.name + QStringLiteral(" (copy)");
    copy.description = pipeline.description;
    copy.isBuiltIn = false;
    setTemplateSteps(copy, steps);
    return copy;
}

}  // namespace

// Tells by the id alone: kProfileTemplateIdBase itself and all ids below it belong to regex
// profiles.
bool isRegexProfileAction(qint64 templateId) {
    return templateId < kProfileTemplateIdBase + 1;
}

QString templateNoun(const PipelineTemplate& pipeline) {
    return stepCountOf(pipeline) == 1 ? QStringLiteral("action") : QStringLiteral("pipeline");
}

// Draws the line at exactly one step, as templateNoun does; a template without steps is therefore
// a pipeline. The two must agree, or a template would be called one thing and listed as the other.
TemplateGroup templateGroup(const PipelineTemplate& pipeline) {
    return stepCountOf(pipeline) == 1 ? TemplateGroup::Actions : TemplateGroup::Pipelines;
}

QString templateListSubtitle(const PipelineTemplate& pipeline) {
    // Returns before the steps are decoded, so an action from a profile shows neither a step title
    // nor "switched off" or "built-in".
    if (isRegexProfileAction(pipeline.id)) return QStringLiteral("Your regex profile");
    const std::vector<PipelineStep> steps = decodePipelineSteps(pipeline.stepsJson);
    QStringList parts;
    parts << (steps.size() == 1 ? stepKindTitle(steps.front().kind)
                                : countedNoun(static_cast<qint64>(steps.size()), QStringLiteral("step")));
    const auto off = std::count_if(steps.begin(), steps.end(), [](const PipelineStep& step) { return !step.enabled; });
    // A lone step is either on or off, so words do; with more steps the number is needed, such as
    // "2 off".
    if (off > 0) parts << (steps.size() == 1 ? QStringLiteral("switched off") : QString::number(off) + QStringLiteral(" off"));
    if (pipeline.isBuiltIn) parts << QStringLiteral("built-in");
    return parts.join(QStringLiteral(" · "));
}

bool listsTemplate(const std::vector<PipelineTemplate>& templates, qint64 id) {
    return std::any_of(templates.begin(), templates.end(), [id](const PipelineTemplate& each) { return each.id == id; });
}

std::optional<qint64> defaultTemplateSelection(const std::vector<PipelineTemplate>& templates,
                                               std::optional<qint64> runningTemplateId,
                                               std::optional<qint64> storedSelection) {
    if (templates.empty()) return std::nullopt;
    // Both ids may point to a template that has since left the list, so each is used only if it is
    // still listed. The running one goes before the stored choice, and front() is allowed because
    // the empty list was handled above.
    if (runningTemplateId && listsTemplate(templates, *runningTemplateId)) return runningTemplateId;
    if (storedSelection && listsTemplate(templates, *storedSelection)) return storedSelection;
    return templates.front().id;
}

PipelineStep newPlainStep(const QString& kind) {
    PipelineStep step;
    step.kind = kind;
    return step;
}

PipelineTemplate newPipelineTemplate(bool action) {
    PipelineTemplate pipeline;
    pipeline.id = 0;
    pipeline.isBuiltIn = false;
    pipeline.name = action ? QStringLiteral("New action") : QStringLiteral("New pipeline");
    std::vector<PipelineStep> steps{newPlainStep(QStringLiteral("lookup"))};
    // The second step is what makes it a pipeline: with the look-up alone the new template would
    // be listed under Actions.
    if (!action) steps.push_back(newPlainStep(QStringLiteral("rename")));
    setTemplateSteps(pipeline, steps);
    return pipeline;
}

PipelineTemplate duplicatedPipelineTemplate(const PipelineTemplate& pipeline) {
    return unsavedCopy(pipeline, decodePipelineSteps(pipeline.stepsJson));
}

PipelineTemplate pipelineFromAction(const PipelineTemplate& action) {
    std::vector<PipelineStep> steps = decodePipelineSteps(action.stepsJson);
    // back() must not be called on an empty list, so an action without steps passes an empty kind
    // on to the suggestion.
    const QString last = steps.empty() ? QString() : steps.back().kind;
    steps.push_back(newPlainStep(suggestedNextStepKind(last)));
    PipelineTemplate pipeline = unsavedCopy(action, steps);
    // Must follow unsavedCopy, which has just filled in the action's whole description.
    if (isRegexProfileAction(action.id)) pipeline.description = profileOwnDescription(action.description);
    return pipeline;
}

// Judges the trimmed name but does not hand it back, so whoever stores the name has to trim it
// too. Exactly 256 passes and 257 is refused, counted in QString's UTF-16 units, where an emoji
// often takes two. The message spells the limit out, so it has to change along with
// kMaxTemplateNameLength.
Result<void> checkTemplateName(const QString& typed) {
    const QString name = typed.trimmed();
    if (name.isEmpty()) return tl::make_unexpected(QStringLiteral("Name cannot be empty."));
    if (name.size() > kMaxTemplateNameLength)
        return tl::make_unexpected(QStringLiteral("Name is too long (max 256 characters)."));
    return {};
}

QString pipelineCountSummary(const std::vector<PipelineTemplate>& templates) {
    int pipelines = 0;
    int builtInPipelines = 0;
    int actions = 0;
    int builtInActions = 0;
    int profileActions = 0;
    for (const PipelineTemplate& pipeline : templates) {
        if (templateGroup(pipeline) == TemplateGroup::Pipelines) {
            ++pipelines;
            if (pipeline.id < 0) ++builtInPipelines;
            continue;
        }
        ++actions;
        // Tested before the sign of the id, so an action from a profile is not counted as built-in
        // when its id is negative as well.
        if (isRegexProfileAction(pipeline.id)) {
            ++profileActions;
        } else if (pipeline.id < 0) {
            ++builtInActions;
        }
    }
    // Pipelines with the ids -1 and 4 and actions with the ids 7 and 8 give "You have 2 pipelines
    // (1 built-in) and 2 actions (0 built-in)." The last bracket stays open until the end so that
    // the profile count can still go inside it.
    QString line = QStringLiteral("You have ") + countedNoun(pipelines, QStringLiteral("pipeline")) +
                   QStringLiteral(" (%1 built-in) and ").arg(builtInPipelines) + countedNoun(actions, QStringLiteral("action")) +
                   QStringLiteral(" (%1 built-in").arg(builtInActions);
    if (profileActions >= 1) line += QStringLiteral(", %1 from your regex profiles").arg(profileActions);
    return line + QStringLiteral(").");
}

std::optional<GroupMoveNotice> groupMoveNotice(const QString& name, int stepsBefore, int stepsAfter) {
    // Compares which side of "exactly one" each count is on, not the counts themselves: 2 to 5
    // gives no notice, while 1 to 3 and 3 to 1 do.
    if ((stepsBefore == 1) == (stepsAfter == 1)) return std::nullopt;
    const QString tail = QStringLiteral(" It is still open here; the pencil in its header renames it if the name no "
                                        "longer fits.");
    if (stepsAfter == 1) {
        return GroupMoveNotice{QStringLiteral("Now an action"),
                               u'"' + name + QStringLiteral("\" now has one step, so it is listed under Actions.") + tail};
    }
    return GroupMoveNotice{QStringLiteral("Now a pipeline"),
                           u'"' + name + QStringLiteral("\" now has ") + QString::number(stepsAfter) +
                               QStringLiteral(" steps, so it is listed under Pipelines.") + tail};
}

QString deleteTemplateQuestion(const PipelineTemplate& pipeline) {
    return QStringLiteral("Delete \"") + pipeline.name +
           QStringLiteral("\"? A watchfolder that uses it leaves new files where they are, and says so, until you "
                          "choose another pipeline or action for it in Settings → Library → Watchfolders.");
}

QString repointedStepsNotice(const std::vector<int>& repointed) {
    if (repointed.size() == 1) {
        // The indexes count from 0 and the rows are numbered from 1, so index 2 is shown as "Step
        // 3". The indexes 2 and 4 give "Steps 3 and 5" below.
        return QStringLiteral("Step ") + QString::number(repointed.front() + 1) +
               QStringLiteral(" watched the step you removed, so it now runs after the step above it. Change that "
                              "with \"Runs when\" in its row.");
    }
    QStringList numbers;
    for (int index : repointed) numbers << QString::number(index + 1);
    return QStringLiteral("Steps ") + numbers.join(QStringLiteral(" and ")) +
           QStringLiteral(" watched the step you removed, so they now run after the step above them. Change that "
                          "with \"Runs when\" in their rows.");
}

}  // namespace vlx
