#pragma once

#include "app/db/tables/pipeline_templates_triggers.h"

#include <QString>

#include <vector>

namespace vlx {

// The Markdown guide a user pastes into a chat assistant to have a pipeline
// written: what a pipeline is, the step kinds, the JSON shape and its rules,
// and every template of this installation as a worked example. Pure.
QString buildAiPipelineGuide(const std::vector<PipelineTemplate>& templates);

}  // namespace vlx
