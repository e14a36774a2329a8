#pragma once

#include "app/base/result.h"
#include "app/db/tables/pipeline_step.h"
#include "app/db/tables/pipeline_templates_triggers.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The list of pipeline templates in the Pipelines panel and the templates its
// operations make. Pure.

inline constexpr const char* kSelectedTemplateKey = "pipelines_selected_template";
inline constexpr const char* kPipelinesWalkthroughSeenKey = "pipelines_walkthrough_seen";
inline constexpr int kMaxTemplateNameLength = 256;

enum class TemplateGroup : quint8 { Pipelines, Actions };

// A one-step template made from a saved regex rename profile.
bool isRegexProfileAction(qint64 templateId);
// "action" for exactly one step, "pipeline" otherwise.
QString templateNoun(const PipelineTemplate& pipeline);
TemplateGroup templateGroup(const PipelineTemplate& pipeline);
// "6 steps · 1 off · built-in", "Look up metadata (TheTVDB) · switched off",
// "Your regex profile".
QString templateListSubtitle(const PipelineTemplate& pipeline);

// Whom the panel shows when nothing was picked: the template being run, the
// stored choice, or the first; none for an empty list.
std::optional<qint64> defaultTemplateSelection(const std::vector<PipelineTemplate>& templates,
                                               std::optional<qint64> runningTemplateId,
                                               std::optional<qint64> storedSelection);
bool listsTemplate(const std::vector<PipelineTemplate>& templates, qint64 id);

// "New action" with one look-up step, or "New pipeline" with look-up and rename.
PipelineTemplate newPipelineTemplate(bool action);
// An unsaved copy named "<name> (copy)", with the same steps and no triggers.
PipelineTemplate duplicatedPipelineTemplate(const PipelineTemplate& pipeline);
// The copy of a one-step template with the step that usually follows added;
// a regex profile's copy keeps only the profile's own description.
PipelineTemplate pipelineFromAction(const PipelineTemplate& action);
// The step `addStep` appends, and the one "Turn into pipeline" appends.
PipelineStep newPlainStep(const QString& kind);

// Whether a typed name can be kept; it refuses with why ("Name cannot be
// empty.").
[[nodiscard]] Result<void> checkTemplateName(const QString& typed);

// "You have 3 pipelines (3 built-in) and 5 actions (4 built-in, 1 from your
// regex profiles).": the count line of the Automation Rules page.
QString pipelineCountSummary(const std::vector<PipelineTemplate>& templates);

// The notice after a save moved a template to the other group.
struct GroupMoveNotice {
    QString title;
    QString text;
};
// None when the step count stayed on the same side of exactly one.
std::optional<GroupMoveNotice> groupMoveNotice(const QString& name, int stepsBefore, int stepsAfter);
QString deleteTemplateQuestion(const PipelineTemplate& pipeline);
// The notice after a removal re-pointed steps that watched the removed one.
QString repointedStepsNotice(const std::vector<int>& repointed);

}  // namespace vlx
