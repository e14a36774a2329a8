#pragma once

#include "app/core/json.h"
#include "app/base/result.h"
#include "app/db/tables/pipeline_templates_triggers.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// When a step runs, measured against the steps it follows.
enum class StepRunWhen : quint8 {
    Succeeded,  // after the steps it follows worked
    Failed,     // a fallback: only when the one step it watches failed
    Always,     // whatever happened above it
};
QString runWhenKey(StepRunWhen when);
std::optional<StepRunWhen> runWhenFromKey(const QString& key);

// One step of a pipeline template, as its JSON object in `steps_json` holds it.
struct PipelineStep {
    QString kind;
    Json settings = Json::object();  // cleaned by `sanitizeSettingsValue`
    bool continueOnFailure = false;
    std::vector<int> inputs;   // empty: the step above
    std::vector<int> outputs;  // carried, checked and renumbered like `inputs`
    std::optional<QString> runMode;  // "batched" or "perItem"; none: the kind's default
    bool enabled = true;
    StepRunWhen runWhen = StepRunWhen::Succeeded;

    bool operator==(const PipelineStep&) const = default;
};

// The eight step kinds, in the order the program lists them.
const QStringList& pipelineStepKinds();
bool isPipelineStepKind(const QString& kind);
QString stepKindLabel(const QString& kind);
QString stepKindTitle(const QString& kind);
QString suggestedNextStepKind(const QString& kind);
// "batched" for lookup, "perItem" for every other kind.
QString defaultRunMode(const QString& kind);

// Cleans untrusted settings: texts lose control and invisible characters and
// are cut to 1024 code points, lists keep 32 elements, maps 32 non-empty keys
// of at most 64 UTF-16 units; numbers, booleans and null stay.
Json sanitizeSettingsValue(const Json& value);
// Non-negative whole numbers (2.0 counts as 2), at most 16; anything else is
// passed over, and a value that is not a list gives none.
std::vector<int> parseStepIndexList(const Json& value);

// Keys in a fixed order, defaults left out; "settings" always written.
Json pipelineStepToJson(const PipelineStep& step);
// None when the kind is unknown, "enabled" is neither missing, null nor a
// boolean, or "runWhen" is not one of the three words.
std::optional<PipelineStep> pipelineStepFromJson(const Json& object);

QString encodePipelineSteps(const std::vector<PipelineStep>& steps);
// Never fails: text that is not a JSON list of objects gives no steps, and
// refused steps are dropped.
std::vector<PipelineStep> decodePipelineSteps(const QString& text);
void setTemplateSteps(PipelineTemplate& pipeline, const std::vector<PipelineStep>& steps);

// A transcode step's "originalAfter": "keep", "version", "move" or "trash" as
// stored; nothing for any other non-empty text; when it is absent or empty,
// "version" for a step whose "outputMode" is "spawnVersion", else "keep". The
// originals area reads a step's choice through it too.
std::optional<QString> transcodeOriginalAfter(const Json& stepConfig);
// Whether the list holds a switched-on transcode step that trashes its original.
bool stepListDeletesOriginals(const std::vector<PipelineStep>& steps);
// Why a step read from a document (an import, a restored backup: it can come
// from anywhere) is switched off until the user's own edit turns it on: it
// would trash its originals, move them to a folder the document names, or
// move the files themselves to a folder the document names. The sentence
// continues "It came in switched off: ". None for any other step.
std::optional<QString> stepOffOnImportReason(const PipelineStep& step);

// Whether the list runs top to bottom; it refuses with the first broken
// ordering rule as a sentence for the user.
[[nodiscard]] Result<void> checkStepOrder(const std::vector<PipelineStep>& steps);
// For every step, the indexes of the steps it follows.
std::vector<std::vector<int>> resolveStepInputs(const std::vector<PipelineStep>& steps);

// The fields a copy replaces; `runMode` is always carried over.
struct PipelineStepChanges {
    std::optional<QString> kind;
    std::optional<Json> settings;
    std::optional<bool> continueOnFailure;
    std::optional<std::vector<int>> inputs;
    std::optional<std::vector<int>> outputs;
    std::optional<StepRunWhen> runWhen;
    std::optional<bool> enabled;
};
PipelineStep copyPipelineStep(const PipelineStep& step, const PipelineStepChanges& changes);

// The fallbacks (runWhen "failed", resolved inputs exactly [watched]) of a
// step, switched-off ones included.
std::vector<int> stepFallbacks(const std::vector<PipelineStep>& steps, int watched);
std::vector<int> remapIndexesAfterRemoval(const std::vector<int>& indexes, int removed);
std::vector<int> remapIndexesAfterMove(const std::vector<int>& indexes, const std::vector<std::pair<int, int>>& oldToNew);
// "step 1", "step 1 or step 3", "step 1, step 3 or step 4".
QString stepListPhrase(const std::vector<int>& indexes);
// "step0<-[], step1<-[0], step2<-[0, 1]": the resolved inputs of every step.
QString describeStepInputs(const std::vector<std::vector<int>>& resolved);

}  // namespace vlx
