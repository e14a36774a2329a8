#pragma once

#include "app/db/tables/pipeline_step.h"
#include "app/db/tables/pipeline_templates_triggers.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vlx {

// The dialogs of the Pipelines panel. Each opens window-modal over `parent`
// and answers through its callback once closed; nothing runs a nested event
// loop, and a callback is not called when `parent` went first.

// "Rename <noun>": the typed name (checked) and description, on "Save".
void askTemplateName(QWidget* parent, const PipelineTemplate& pipeline,
                     std::function<void(const QString& name, const QString& description)> saved);
// "Delete <noun>": true on "Delete".
void askDeleteTemplate(QWidget* parent, const PipelineTemplate& pipeline, std::function<void()> confirmed);
// "Settings — <title>": the free-form JSON editor of a step's settings;
// the settings read from the box on "Save".
void editSettingsAsJson(QWidget* parent, const PipelineStep& step, std::function<void(const Json& settings)> saved);

// What the originals question says about the trash.
struct TrashFacts {
    bool enabled = true;
    int retentionDays = 30;
};
// "Send originals to the trash?" or "Delete originals for good?": true on
// the second button.
void askOriginalsDisposal(QWidget* parent, const TrashFacts& trash, std::function<void(bool allowed)> answer);

}  // namespace vlx
