/*
 * Turns a pipeline template into its JSON exchange document and back. Both exports build on one
 * shared head, to which the full form adds triggers and a time. Import checks schema, version,
 * name, steps, step order and triggers in that sequence, and the first refusal yields no template
 * at all. Steps that need the user's consent are switched off after those checks and before the
 * list is encoded into the template.
 */
#include "app/db/tables/pipeline_template_document.h"

#include "app/core/text_sanitizer.h"
#include "app/db/tables/pipeline_step.h"

namespace vlx {
namespace {

constexpr int kMaxDocumentSteps = 32;
constexpr int kMaxNameLength = 256;
constexpr int kMaxDescriptionLength = 1024;

// The steps are decoded and encoded again instead of copying `stepsJson`, so a stored step that
// the decoder refuses is left out of the document.
Json documentHead(const PipelineTemplate& pipeline) {
    Json document = Json::object();
    document["schema"] = kPipelineTemplateSchema;
    document["version"] = kPipelineTemplateVersion;
    document["name"] = pipeline.name.toStdString();
    document["description"] = pipeline.description.toStdString();
    Json steps = Json::array();
    for (const PipelineStep& step : decodePipelineSteps(pipeline.stepsJson)) steps.push_back(pipelineStepToJson(step));
    document["steps"] = std::move(steps);
    return document;
}

// The config's fields sit beside "kind" in one flat object, the shape `readTriggers` hands back as
// config text. Parsing runs without exceptions: config text that is no JSON object leaves just the
// kind.
Json triggerObject(const PipelineTrigger& trigger) {
    Json object = Json::object();
    object["kind"] = pipelineTriggerKindKey(trigger.kind).toStdString();
    const Json config = Json::parse(pipelineTriggerConfigJson(trigger).toStdString(), nullptr, false);
    if (config.is_object()) {
        for (auto entry = config.begin(); entry != config.end(); ++entry) object[entry.key()] = entry.value();
    }
    return object;
}

// Accepts integers from 1 to `kPipelineTemplateVersion`. With 7 as the highest, 0, 8 and the
// decimal 7.0 are all refused.
std::optional<int> documentVersion(const Json& document) {
    const auto version = document.find("version");
    if (version == document.end() || !(version->is_number_integer() || version->is_number_unsigned()))
        return std::nullopt;
    const qint64 number = version->get<qint64>();
    if (number < 1 || number > kPipelineTemplateVersion) return std::nullopt;
    return static_cast<int>(number);
}

// All or nothing, unlike `decodePipelineSteps`: one bad step refuses the whole list, as does an
// empty list. A refusal can leave earlier steps in `steps`, so the caller must discard it.
bool readSteps(const Json& list, int version, std::vector<PipelineStep>& steps) {
    if (!list.is_array() || static_cast<int>(list.size()) > kMaxDocumentSteps) return false;
    for (const Json& element : list) {
        if (!element.is_object()) return false;
        // The mere presence of the key refuses versions 1 to 4, whatever its value.
        if (version <= 4 && element.contains("runWhen")) return false;
        auto step = pipelineStepFromJson(element);
        if (!step) return false;
        // Looks at the settings as `pipelineStepFromJson` returned them. A destination folder
        // needs version 7 and must be text; without the key, a step of this kind passes in older
        // versions too.
        if (step->kind == QLatin1StringView("move_to_library") && step->settings.contains("destinationDir")) {
            if (version < 7 || !step->settings["destinationDir"].is_string()) return false;
        }
        steps.push_back(std::move(*step));
    }
    return !steps.empty();
}

// Called when the document has a "triggers" key, so even an empty list refuses a version 5
// document, while version 6 accepts it.
bool readTriggers(const Json& list, int version, const QDateTime& now, std::vector<PipelineTrigger>& triggers) {
    if (version < 6 || !list.is_array() || static_cast<int>(list.size()) > kMaxTriggersPerTemplate) return false;
    for (const Json& element : list) {
        if (!element.is_object()) return false;
        const auto kind = element.find("kind");
        const QString kindKey =
            kind != element.end() && kind->is_string() ? QString::fromStdString(kind->get<std::string>()) : QString();
        if (version == 6 && kindKey == QLatin1StringView("drive_attached")) return false;
        // The whole element serves as the config text, "kind" included, because the export merged
        // the two.
        auto trigger =
            pipelineTriggerFromConfig(QString::fromStdString(element.dump()), kindKey, 0, 0, false, now);
        if (!trigger) return false;
        triggers.push_back(std::move(*trigger));
    }
    return true;
}

}  // namespace

Json exportPipelineTemplate(const PipelineTemplate& pipeline, const QDateTime& now) {
    Json document = documentHead(pipeline);
    if (!pipeline.triggers.empty()) {
        Json triggers = Json::array();
        for (const PipelineTrigger& trigger : pipeline.triggers) triggers.push_back(triggerObject(trigger));
        document["triggers"] = std::move(triggers);
    }
    // Converted to UTC so the text doesn't depend on the local time zone. Import doesn't read this
    // field.
    document["exportedAt"] = now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    return document;
}

Json exportPipelineTemplateExample(const PipelineTemplate& pipeline) {
    return documentHead(pipeline);
}

std::optional<PipelineTemplate> importPipelineTemplate(const Json& document, const QDateTime& now,
                                                       const std::function<void(const QString&)>& tellSwitchedOff) {
    if (!document.is_object()) return std::nullopt;
    const auto schema = document.find("schema");
    if (schema == document.end() || !schema->is_string() || schema->get<std::string>() != kPipelineTemplateSchema)
        return std::nullopt;
    const auto version = documentVersion(document);
    if (!version) return std::nullopt;
    const auto name = document.find("name");
    if (name == document.end() || !name->is_string()) return std::nullopt;
    PipelineTemplate pipeline;
    // Emptiness is tested after stripping, so a name made up of invisible characters is refused
    // too.
    pipeline.name = stripInvisibleCharacters(QString::fromStdString(name->get<std::string>()), kMaxNameLength);
    if (pipeline.name.isEmpty()) return std::nullopt;
    if (const auto description = document.find("description");
        description != document.end() && description->is_string())
        pipeline.description =
            stripInvisibleCharacters(QString::fromStdString(description->get<std::string>()), kMaxDescriptionLength);
    const auto list = document.find("steps");
    if (list == document.end()) return std::nullopt;
    std::vector<PipelineStep> steps;
    // The order is judged on the steps as the document gives them, before the loop below switches
    // any off.
    if (!readSteps(*list, *version, steps) || !checkStepOrder(steps)) return std::nullopt;
    if (const auto triggers = document.find("triggers"); triggers != document.end()) {
        if (!readTriggers(*triggers, *version, now, pipeline.triggers)) return std::nullopt;
    }
    // A document can come from anywhere: a step that would trash originals
    // or move files to a folder it names comes in switched off, so only the
    // user's own edit turns it on (and the editor shows where they would go).
    for (std::size_t index = 0; index < steps.size(); ++index) {
        PipelineStep& step = steps[index];
        if (!step.enabled) continue;
        const std::optional<QString> reason = stepOffOnImportReason(step);
        if (!reason) continue;
        step.enabled = false;
        // The callback is optional, and calling an empty `std::function` would throw. The step is
        // already off by now, whether or not anyone is told.
        if (tellSwitchedOff) {
            tellSwitchedOff(QStringLiteral("Pipeline \"%1\", step %2 (%3): it came in switched off: %4. Check it in "
                                           "Pipelines before switching it on.")
                                .arg(pipeline.name)
                                .arg(index + 1)
                                .arg(stepKindLabel(step.kind), *reason));
        }
    }
    // Must follow the loop, or the encoded list would still hold the risky steps as enabled.
    setTemplateSteps(pipeline, steps);
    // With id 0, `savePipelineTemplate` inserts a new row instead of updating an existing one.
    pipeline.id = 0;
    pipeline.isBuiltIn = false;
    pipeline.createdAt = now;
    pipeline.updatedAt = now;
    return pipeline;
}

}  // namespace vlx
