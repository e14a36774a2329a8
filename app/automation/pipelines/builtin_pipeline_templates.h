#pragma once

#include "app/db/tables/pipeline_step.h"
#include "app/db/tables/pipeline_templates_triggers.h"

#include <QString>

#include <map>
#include <vector>

namespace vlx {

class SettingsStore;

// The ready-made templates every installation has without a row, in their
// order: -1 "Default Movie", -2 "Default TV", -5, -101 … -104.
const std::vector<PipelineTemplate>& builtInPipelineTemplates();
// Retired ids stored data may still name: -3 (Default Movie with its
// transcode step on) and -4 (Apply regex profile).
inline constexpr qint64 kRetiredTranscodeTemplateId = -3;
inline constexpr qint64 kRetiredRegexTemplateId = -4;
// Templates below this id are made from rename profiles (-1000 - profile id).
inline constexpr qint64 kProfileTemplateIdBase = -1000;

// "pipeline_builtin_overrides_" and the absolute template id.
QString builtinOverridesKey(qint64 templateId);
// Which current step each stored override entry lands on: by kind and
// occurrence, entries without a kind taking the kind at their index.
std::map<int, Json> mapBuiltinOverrides(qint64 templateId, const std::vector<PipelineStep>& steps,
                                        const Json& overrides);
// A built-in template with its stored overrides merged into its steps; any
// other template, or a damaged override text, gives the template unchanged.
PipelineTemplate applyBuiltinOverrides(const PipelineTemplate& pipeline, const SettingsStore& settings);
// Stores one entry per step ("kind", "settings", "continueOnFailure",
// "enabled") for a built-in template; does nothing for other templates.
bool saveBuiltinOverrides(const PipelineTemplate& pipeline, const std::vector<PipelineStep>& steps,
                          SettingsStore& settings);
std::vector<PipelineTemplate> builtInTemplatesWithOverrides(const SettingsStore& settings);

}  // namespace vlx
