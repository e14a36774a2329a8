#pragma once

#include "app/core/json.h"
#include "app/db/tables/pipeline_templates_triggers.h"

#include <QDateTime>

#include <functional>

#include <optional>

namespace vlx {

inline constexpr const char* kPipelineTemplateSchema = "vlx-pipeline-template";
inline constexpr int kPipelineTemplateVersion = 7;

// The "vlx-pipeline-template" document, the one exchange form of a template:
// the library backup writes one per saved template and its restore reads them
// back with `importPipelineTemplate`, and the pipelines' AI guide prints the
// short form. Beside the template row, as both the backups and the pipeline
// engine use it.

// The exchange form of one template: "schema", "version", "name",
// "description", "steps", "triggers" (only when it has any) and "exportedAt".
Json exportPipelineTemplate(const PipelineTemplate& pipeline, const QDateTime& now = QDateTime::currentDateTimeUtc());
// The short form printed as a worked example: no triggers, no time.
Json exportPipelineTemplateExample(const PipelineTemplate& pipeline);
// A new template (id 0, triggers switched off, and every step that
// `stepOffOnImportReason` names switched off: a document can come from
// anywhere, a restored backup included) from a document, or none when any
// rule of its version refuses it. `tellSwitchedOff` is given one sentence for
// each step switched off, saying why.
std::optional<PipelineTemplate> importPipelineTemplate(const Json& document,
                                                       const QDateTime& now = QDateTime::currentDateTime(),
                                                       const std::function<void(const QString&)>& tellSwitchedOff = {});

}  // namespace vlx
