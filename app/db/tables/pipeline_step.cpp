/*
 * Holds the rules for the steps of a pipeline template: their kinds, their JSON form, and how they
 * follow one another. Stored text goes through decodePipelineSteps, which cleans settings and
 * drops steps it cannot read; encodePipelineSteps writes the list back and leaves out default
 * values. Steps refer to each other by zero-based position in the list, so a removal or a move has
 * to be followed by the matching remap of inputs and outputs. checkStepOrder tests the references
 * as written, whereas resolveStepInputs also fills in those left empty. The functions keep no
 * state between calls.
 */
#include "app/db/tables/pipeline_step.h"

#include "app/core/json_text.h"
#include "app/core/text_sanitizer.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vlx {
namespace {

// Applies to each array and each object separately, not to a settings tree as a whole.
constexpr int kMaxEntries = 32;
// Counted in UTF-16 units, as QString::left counts them.
constexpr int kMaxKeyUnits = 64;
constexpr int kMaxTextPoints = 1024;
constexpr int kMaxIndexes = 16;

// The fixed facts of one step kind; `next` is itself a kind from the table below.
struct KindFacts {
    const char* kind;
    const char* label;
    const char* title;
    const char* next;
};

// The order here is the order of pipelineStepKinds. A kind missing from this table is refused by
// pipelineStepFromJson, so removing a row makes stored steps of that kind disappear on decoding.
constexpr KindFacts kKinds[] = {
    {"lookup", "Look up", "Look up metadata (TheTVDB)", "rename"},
    {"regex_rename", "Regex rename", "Regex rename (apply a saved profile)", "lookup"},
    {"rename", "Smart rename", "Smart rename", "move_to_library"},
    {"subtitle_generate", "Generate subtitles", "Generate subtitles (speech recognition)", "move_to_library"},
    {"subtitle_translate", "Translate subtitles", "Translate subtitles", "move_to_library"},
    {"transcode", "Transcode", "Transcode video", "subtitle_generate"},
    {"move_to_library", "Move to library", "Move to library", "notify_servers"},
    {"notify_servers", "Notify media servers", "Notify media servers", "lookup"},
};

// Matches the exact, case-sensitive key. The pointer leads into the constant table and stays
// valid; null means an unknown kind, which callers must handle.
const KindFacts* factsOf(const QString& kind) {
    for (const KindFacts& facts : kKinds) {
        if (kind == QLatin1StringView(facts.kind)) return &facts;
    }
    return nullptr;
}

Json indexListJson(const std::vector<int>& indexes) {
    Json list = Json::array();
    for (int index : indexes) list.push_back(index);
    return list;
}

QString bracketedList(const std::vector<int>& indexes) {
    QStringList parts;
    for (int index : indexes) parts << QString::number(index);
    return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
}

// True for an empty list, which is how steps without named inputs pass checkStepOrder.
bool allBelow(const std::vector<int>& indexes, int limit) {
    return std::all_of(indexes.begin(), indexes.end(), [limit](int index) { return index < limit; });
}

}  // namespace

// Succeeded leaves the switch for the shared return at the end, so the function yields a key on
// every path.
QString runWhenKey(StepRunWhen when) {
    switch (when) {
        case StepRunWhen::Failed:
            return QStringLiteral("failed");
        case StepRunWhen::Always:
            return QStringLiteral("always");
        case StepRunWhen::Succeeded:
            break;
    }
    return QStringLiteral("succeeded");
}

// Accepts exactly the keys that runWhenKey writes, with no trimming or case folding;
// pipelineStepFromJson trims before it calls.
std::optional<StepRunWhen> runWhenFromKey(const QString& key) {
    if (key == QLatin1StringView("succeeded")) return StepRunWhen::Succeeded;
    if (key == QLatin1StringView("failed")) return StepRunWhen::Failed;
    if (key == QLatin1StringView("always")) return StepRunWhen::Always;
    return std::nullopt;
}

const QStringList& pipelineStepKinds() {
    static const QStringList kinds = [] {
        QStringList all;
        for (const KindFacts& facts : kKinds) all << QString::fromLatin1(facts.kind);
        return all;
    }();
    return kinds;
}

bool isPipelineStepKind(const QString& kind) {
    return factsOf(kind) != nullptr;
}

// An unknown kind is shown as its own key, so the text is not lost.
QString stepKindLabel(const QString& kind) {
    const KindFacts* facts = factsOf(kind);
    return facts ? QString::fromUtf8(facts->label) : kind;
}

QString stepKindTitle(const QString& kind) {
    const KindFacts* facts = factsOf(kind);
    return facts ? QString::fromUtf8(facts->title) : kind;
}

QString suggestedNextStepKind(const QString& kind) {
    const KindFacts* facts = factsOf(kind);
    return QString::fromLatin1(facts ? facts->next : "lookup");
}

// pipelineStepToJson leaves out a run mode equal to this one. Changing a default therefore changes
// the meaning of steps already stored without "runMode".
QString defaultRunMode(const QString& kind) {
    return kind == QLatin1StringView("lookup") ? QStringLiteral("batched") : QStringLiteral("perItem");
}

// Works through nested arrays and objects by recursion, limiting text length, entry counts and key
// length at each level. Numbers, booleans and null come back unchanged.
Json sanitizeSettingsValue(const Json& value) {
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>());
        return stripInvisibleCharacters(text, kMaxTextPoints, false).toStdString();
    }
    if (value.is_array()) {
        Json list = Json::array();
        for (const Json& element : value) {
            if (static_cast<int>(list.size()) == kMaxEntries) break;
            list.push_back(sanitizeSettingsValue(element));
        }
        return list;
    }
    if (value.is_object()) {
        Json map = Json::object();
        int kept = 0;
        for (auto entry = value.begin(); entry != value.end() && kept < kMaxEntries; ++entry) {
            const QString key = QString::fromStdString(entry.key());
            // Entries with an empty key are dropped before the count, so they use up none of the
            // 32 places.
            if (key.isEmpty()) continue;
            // Keys that agree in their first 64 units become one key here; the value visited later
            // replaces the earlier one, and both count as kept.
            map[key.left(kMaxKeyUnits).toStdString()] = sanitizeSettingsValue(entry.value());
            ++kept;
        }
        return map;
    }
    return value;
}

// Reads positions leniently: [0, 2.0, 2.5, -1, "3"] gives [0, 2]. Order and duplicates are kept,
// and a value that is not an array gives an empty list.
std::vector<int> parseStepIndexList(const Json& value) {
    std::vector<int> indexes;
    if (!value.is_array()) return indexes;
    for (const Json& element : value) {
        // Counts accepted indexes, so rejected elements do not use up the limit of 16.
        if (static_cast<int>(indexes.size()) == kMaxIndexes) break;
        if (element.is_number_integer() || element.is_number_unsigned()) {
            const qint64 number = element.get<qint64>();
            if (number >= 0 && number <= std::numeric_limits<int>::max()) indexes.push_back(static_cast<int>(number));
        } else if (element.is_number_float()) {
            const double number = element.get<double>();
            // The range is tested before the cast because converting a double that does not fit in
            // an int is undefined behaviour. NaN fails the first comparison.
            if (number >= 0 && std::floor(number) == number && number <= std::numeric_limits<int>::max())
                indexes.push_back(static_cast<int>(number));
        }
    }
    return indexes;
}

// Writes "kind" and "settings" in every case and the rest only when it differs from the default. A
// "lookup" step set to "batched" gets no "runMode", while one set to "perItem" does.
Json pipelineStepToJson(const PipelineStep& step) {
    Json object = Json::object();
    object["kind"] = step.kind.toStdString();
    object["settings"] = step.settings.is_object() ? step.settings : Json::object();
    if (step.continueOnFailure) object["continueOnFailure"] = true;
    if (!step.inputs.empty()) object["inputs"] = indexListJson(step.inputs);
    if (!step.outputs.empty()) object["outputs"] = indexListJson(step.outputs);
    if (step.runMode && *step.runMode != defaultRunMode(step.kind)) object["runMode"] = step.runMode->toStdString();
    if (!step.enabled) object["enabled"] = false;
    if (step.runWhen != StepRunWhen::Succeeded) object["runWhen"] = runWhenKey(step.runWhen).toStdString();
    return object;
}

// Treats bad members in two ways. A malformed "continueOnFailure", "runMode" or index list falls
// back to a harmless reading, but an unusable "enabled" or "runWhen" rejects the whole step, since
// those two decide whether and when it runs.
std::optional<PipelineStep> pipelineStepFromJson(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    const auto kind = object.find("kind");
    if (kind == object.end() || !kind->is_string()) return std::nullopt;
    PipelineStep step;
    step.kind = QString::fromStdString(kind->get<std::string>()).trimmed();
    if (!isPipelineStepKind(step.kind)) return std::nullopt;
    if (const auto settings = object.find("settings"); settings != object.end() && settings->is_object())
        step.settings = sanitizeSettingsValue(*settings);
    // A value that is not a boolean reads as false, so text such as "true" does not switch the
    // flag on.
    if (const auto flag = object.find("continueOnFailure"); flag != object.end())
        step.continueOnFailure = flag->is_boolean() && flag->get<bool>();
    if (const auto mode = object.find("runMode"); mode != object.end() && mode->is_string()) {
        const QString text = QString::fromStdString(mode->get<std::string>()).trimmed();
        if (text == QLatin1StringView("batched") || text == QLatin1StringView("perItem")) step.runMode = text;
    }
    // Null counts as absent and leaves the default; any other value that is not a boolean rejects
    // the step.
    if (const auto enabled = object.find("enabled"); enabled != object.end() && !enabled->is_null()) {
        if (!enabled->is_boolean()) return std::nullopt;
        step.enabled = enabled->get<bool>();
    }
    if (const auto when = object.find("runWhen"); when != object.end() && !when->is_null()) {
        if (!when->is_string()) return std::nullopt;
        const auto read = runWhenFromKey(QString::fromStdString(when->get<std::string>()).trimmed());
        if (!read) return std::nullopt;
        step.runWhen = *read;
    }
    if (const auto inputs = object.find("inputs"); inputs != object.end()) step.inputs = parseStepIndexList(*inputs);
    if (const auto outputs = object.find("outputs"); outputs != object.end())
        step.outputs = parseStepIndexList(*outputs);
    return step;
}

QString encodePipelineSteps(const std::vector<PipelineStep>& steps) {
    Json list = Json::array();
    for (const PipelineStep& step : steps) list.push_back(pipelineStepToJson(step));
    return QString::fromStdString(list.dump());
}

// Text that does not parse yields a discarded value, which is not an array, so it gives an empty
// list just as a wrong top-level type does.
std::vector<PipelineStep> decodePipelineSteps(const QString& text) {
    const Json list = Json::parse(text.toStdString(), nullptr, false);
    std::vector<PipelineStep> steps;
    if (!list.is_array()) return steps;
    // One element that is not an object empties the whole result, whereas an object that is no
    // valid step is left out alone by the second loop. Checking everything first avoids returning
    // part of such a list.
    for (const Json& element : list) {
        if (!element.is_object()) return {};
    }
    for (const Json& element : list) {
        if (auto step = pipelineStepFromJson(element)) steps.push_back(std::move(*step));
    }
    return steps;
}

// Stores the steps as given; checkStepOrder is not called here.
void setTemplateSteps(PipelineTemplate& pipeline, const std::vector<PipelineStep>& steps) {
    pipeline.stepsJson = encodePipelineSteps(steps);
}

// Stops at the first broken rule and returns its message. Disabled steps are checked like the
// others. Messages count from 1 while the inputs count from 0: an input of 2 is called step 3.
Result<void> checkStepOrder(const std::vector<PipelineStep>& steps) {
    using Refused = tl::unexpected<QString>;
    for (int index = 0; index < static_cast<int>(steps.size()); ++index) {
        const PipelineStep& step = steps[static_cast<std::size_t>(index)];
        const QString number = QString::number(index + 1);
        switch (step.runWhen) {
            case StepRunWhen::Always:
                if (!allBelow(step.inputs, index))
                    return Refused(
                        QStringLiteral("Step %1 runs after another step, so it must name steps above it.").arg(number));
                break;
            case StepRunWhen::Succeeded:
                if (!allBelow(step.inputs, index))
                    return Refused(
                        QStringLiteral("Step %1 names a step that is not above it. Steps run from top to bottom, "
                                       "so a step can only follow steps above it.")
                            .arg(number));
                break;
            case StepRunWhen::Failed: {
                // Tests the inputs as written, so a fallback with none is refused here even though
                // resolveStepInputs would let it follow the step before it.
                if (step.inputs.size() != 1)
                    return Refused(
                        QStringLiteral("Step %1 runs when another step fails, so it must name exactly one step "
                                       "to watch.")
                            .arg(number));
                const int watched = step.inputs.front();
                // Must come before the lookup below: once the watched step is known to lie above
                // this one, its index is within the end of the list.
                if (watched >= index)
                    return Refused(
                        QStringLiteral("Step %1 runs when another step fails, so it must watch a step above it.")
                            .arg(number));
                // A step that carries on after failing gives its fallback no failure to react to.
                if (steps[static_cast<std::size_t>(watched)].continueOnFailure)
                    return Refused(
                        QStringLiteral("Step %1 carries on when it fails, so step %2, which runs when it fails, "
                                       "could never run.")
                            .arg(watched + 1)
                            .arg(number));
                if (step.continueOnFailure)
                    return Refused(
                        QStringLiteral("Step %1 is a fallback, so it cannot carry on when it fails: if it fails, "
                                       "nothing was saved.")
                            .arg(number));
                break;
            }
        }
    }
    return {};
}

// Gives each step the positions it follows, in a list parallel to `steps`. Named inputs are used
// with the step itself and positions outside the list removed; they are not replaced by a default,
// even if none remain.
std::vector<std::vector<int>> resolveStepInputs(const std::vector<PipelineStep>& steps) {
    const int count = static_cast<int>(steps.size());
    std::vector<std::vector<int>> resolved(steps.size());
    for (int j = 0; j < count; ++j) {
        const PipelineStep& step = steps[static_cast<std::size_t>(j)];
        std::vector<int>& inputs = resolved[static_cast<std::size_t>(j)];
        if (!step.inputs.empty()) {
            for (int index : step.inputs) {
                if (index >= 0 && index < count && index != j) inputs.push_back(index);
            }
            continue;
        }
        if (j == 0) continue;
        // A "failed" or "always" step without inputs follows the step directly above it, whatever
        // that step's own condition is.
        if (step.runWhen != StepRunWhen::Succeeded) {
            inputs.push_back(j - 1);
            continue;
        }
        // A normal step follows the nearest step above that is not a fallback, plus the fallbacks
        // between them, so it can continue from whichever produced a result. If steps 1 and 2 are
        // fallbacks, step 3 walks back over 2 and 1, stops at 0 and gets [0, 1, 2].
        std::vector<int> fallbacks;
        int k = j - 1;
        while (k >= 0 && steps[static_cast<std::size_t>(k)].runWhen == StepRunWhen::Failed) fallbacks.push_back(k--);
        // k is -1 when all steps above are fallbacks; then they are the only inputs.
        if (k >= 0) inputs.push_back(k);
        // The walk collected them from the bottom up, so sorting restores list order.
        std::sort(fallbacks.begin(), fallbacks.end());
        inputs.insert(inputs.end(), fallbacks.begin(), fallbacks.end());
    }
    return resolved;
}

// Unset changes keep the original value, and a set but empty list clears the inputs or outputs.
// The run mode is carried over even when the kind changes.
PipelineStep copyPipelineStep(const PipelineStep& step, const PipelineStepChanges& changes) {
    PipelineStep copy = step;
    if (changes.kind) copy.kind = *changes.kind;
    if (changes.settings) copy.settings = *changes.settings;
    if (changes.continueOnFailure) copy.continueOnFailure = *changes.continueOnFailure;
    if (changes.inputs) copy.inputs = *changes.inputs;
    if (changes.outputs) copy.outputs = *changes.outputs;
    if (changes.runWhen) copy.runWhen = *changes.runWhen;
    if (changes.enabled) copy.enabled = *changes.enabled;
    return copy;
}

// Compares resolved inputs, so a fallback that names no step still counts for the one directly
// above it. A fallback with further inputs does not match.
std::vector<int> stepFallbacks(const std::vector<PipelineStep>& steps, int watched) {
    const auto resolved = resolveStepInputs(steps);
    std::vector<int> fallbacks;
    for (std::size_t index = 0; index < steps.size(); ++index) {
        if (steps[index].runWhen == StepRunWhen::Failed && resolved[index] == std::vector<int>{watched})
            fallbacks.push_back(static_cast<int>(index));
    }
    return fallbacks;
}

// Call it for the lists of every remaining step. Removing position 2 turns [0, 2, 3] into [0, 2]:
// the reference to the removed step goes, and 3 moves up to 2.
std::vector<int> remapIndexesAfterRemoval(const std::vector<int>& indexes, int removed) {
    std::vector<int> remapped;
    for (int index : indexes) {
        if (index == removed) continue;
        remapped.push_back(index > removed ? index - 1 : index);
    }
    return remapped;
}

// Each pair is an old position and its new one. With (0, 1), (1, 0) and (2, 2), [0, 2] becomes [1,
// 2]. An index without a pair is dropped, so steps that stay in place need a pair too.
std::vector<int> remapIndexesAfterMove(const std::vector<int>& indexes,
                                       const std::vector<std::pair<int, int>>& oldToNew) {
    std::vector<int> remapped;
    for (int index : indexes) {
        const auto found = std::find_if(oldToNew.begin(), oldToNew.end(),
                                        [index](const std::pair<int, int>& move) { return move.first == index; });
        if (found != oldToNew.end()) remapped.push_back(found->second);
    }
    return remapped;
}

// [0, 1, 2] gives "step 1, step 2 or step 3", and an empty list gives an empty text.
QString stepListPhrase(const std::vector<int>& indexes) {
    QStringList names;
    for (int index : indexes) names << QStringLiteral("step ") + QString::number(index + 1);
    if (names.size() <= 1) return names.value(0);
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// Keeps zero-based positions, unlike stepListPhrase: two steps in a row give "step0<-[],
// step1<-[0]".
QString describeStepInputs(const std::vector<std::vector<int>>& resolved) {
    QStringList parts;
    for (std::size_t index = 0; index < resolved.size(); ++index)
        parts << QStringLiteral("step%1<-%2").arg(index).arg(bracketedList(resolved[index]));
    return parts.join(QStringLiteral(", "));
}

// A non-empty "originalAfter" wins over "outputMode". An unknown value gives nothing instead of a
// default, so callers can tell it from a chosen "keep".
std::optional<QString> transcodeOriginalAfter(const Json& stepConfig) {
    const std::optional<QString> after = jsonTextMember(stepConfig, "originalAfter");
    if (after && !after->isEmpty()) {
        static const QStringList known{QStringLiteral("keep"), QStringLiteral("version"), QStringLiteral("move"),
                                       QStringLiteral("trash")};
        if (!known.contains(*after)) return std::nullopt;
        return after;
    }
    return jsonTextMember(stepConfig, "outputMode") == QStringLiteral("spawnVersion") ? QStringLiteral("version")
                                                                                      : QStringLiteral("keep");
}

// Only enabled steps count. An unrecognised "originalAfter" yields no value, which compares
// unequal to "trash".
bool stepListDeletesOriginals(const std::vector<PipelineStep>& steps) {
    for (const PipelineStep& step : steps) {
        if (step.enabled && step.kind == QLatin1StringView("transcode") &&
            transcodeOriginalAfter(step.settings) == QStringLiteral("trash"))
            return true;
    }
    return false;
}

// Returns the reason as a sentence fragment, or nothing if the step may stay on. It judges the
// settings alone and does not look at whether the step is enabled.
std::optional<QString> stepOffOnImportReason(const PipelineStep& step) {
    if (step.kind == QLatin1StringView("transcode")) {
        const std::optional<QString> after = transcodeOriginalAfter(step.settings);
        if (after == QStringLiteral("trash")) return QStringLiteral("it would move each original to the VLX trash");
        if (after == QStringLiteral("move") && jsonTextMember(step.settings, "moveTo") == QStringLiteral("folder")) {
            return QStringLiteral("it would move each original to \"%1\", a folder the document names")
                .arg(jsonTextMember(step.settings, "moveFolder").value_or(QString()).trimmed());
        }
    }
    if (step.kind == QLatin1StringView("move_to_library")) {
        // The presence of the key is enough: a value that is not text still gives a reason, with
        // an empty folder name.
        if (const auto folder = step.settings.find("destinationDir"); folder != step.settings.end()) {
            return QStringLiteral("it would move the files to \"%1\", a folder the document names")
                .arg(folder->is_string() ? QString::fromStdString(folder->get<std::string>()).trimmed() : QString());
        }
    }
    return std::nullopt;
}

}  // namespace vlx
