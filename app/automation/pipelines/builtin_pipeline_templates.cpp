/*
 * Holds the built-in pipeline templates and merges the user's changes into copies of them. The
 * catalogue is made once and stays unchanged; changes live in the settings store as one JSON text
 * per template, keyed by step index. When read, an entry finds its step by kind and occurrence,
 * not by index alone, so it still lands correctly after the catalogue gains a step. The order and
 * number of steps therefore come from the catalogue, while settings, enabled state and failure
 * handling can come from the store.
 */
#include "app/automation/pipelines/builtin_pipeline_templates.h"

#include "app/core/settings_store.h"

#include <QStringList>

#include <algorithm>

namespace vlx {
namespace {

PipelineStep builtInStep(const char* kind, Json settings = Json::object(), bool enabled = true) {
    PipelineStep step;
    step.kind = QString::fromLatin1(kind);
    step.settings = std::move(settings);
    step.enabled = enabled;
    return step;
}

PipelineTemplate builtIn(qint64 id, const char* name, const char* description, const std::vector<PipelineStep>& steps) {
    PipelineTemplate pipeline;
    pipeline.id = id;
    // Names can hold characters outside Latin-1, such as the "≥" in one below, so they are read as
    // UTF-8; step kinds are plain ASCII.
    pipeline.name = QString::fromUtf8(name);
    pipeline.description = QString::fromUtf8(description);
    pipeline.isBuiltIn = true;
    // The steps are kept in the template as encoded JSON, which applyBuiltinOverrides decodes
    // again.
    setTemplateSteps(pipeline, steps);
    return pipeline;
}

std::vector<PipelineTemplate> makeCatalogue() {
    // Shared by the transcode steps below. In the two default pipelines the step is present but
    // disabled, so switching it on needs no further choice of profile.
    const Json streaming = {{"profileId", -1}};
    // This build makes no online look-up, and a name read from the file alone
    // is left for review at 0.30: the default pipelines take that name, so a
    // dropped file is renamed and filed without the user; they can tighten
    // the floor with the pencil, and the Track Record undoes a rename.
    const Json namedFromTheFile = {{"autoAccept", {{"minConfidence", 0.3}}}};
    // The id is part of the settings key, so changing one would leave its stored overrides unread.
    // New ids must also avoid -3 and -4, which stored data may still name.
    return {
        builtIn(
            -1, "Default Movie",
            "Look up metadata, smart-rename, transcode (off until you switch it on), generate subtitles, move to "
            "library, notify media servers. Recommended for single-movie downloads.",
            {builtInStep("lookup"), builtInStep("rename", namedFromTheFile), builtInStep("transcode", streaming, false),
             builtInStep("subtitle_generate"), builtInStep("move_to_library"), builtInStep("notify_servers")}),
        builtIn(-2, "Default TV",
                "Look up episode metadata, smart-rename, transcode (off until you switch it on), generate subtitles, "
                "move to library, notify media servers (debounced so multiple episodes batch into one rescan).",
                {builtInStep("lookup"), builtInStep("rename", namedFromTheFile),
                 builtInStep("transcode", streaming, false), builtInStep("subtitle_generate"),
                 builtInStep("move_to_library"), builtInStep("notify_servers", {{"debounceSeconds", 60}})}),
        builtIn(-5, "Regex clean + smart rename (auto-accept ≥0.85)",
                "Apply your chosen regex profile to strip junk from the filename, look up metadata, then auto-accept "
                "the smart-rename result only when confidence is at least 0.85. Ambiguous and no-match cases land in "
                "the Switching Yard for review. Duplicate to choose a different regex profile or tighten the "
                "threshold.",
                {builtInStep("regex_rename"), builtInStep("lookup"),
                 builtInStep("rename", {{"autoAccept",
                                         {{"minConfidence", 0.85},
                                          {"onSingleCandidate", "accept"},
                                          {"onAmbiguous", "review"},
                                          {"onNoMatch", "manual"}}}})}),
        builtIn(-101, "Apply regex profile",
                "Apply one of your regex rename profiles to the file name. Pick the profile with the pencil on the "
                "step.",
                {builtInStep("regex_rename")}),
        builtIn(-102, "Transcode",
                "Re-encode the file with a transcode profile (Streaming Optimized until you pick another with the "
                "pencil on the step).",
                {builtInStep("transcode", streaming)}),
        builtIn(-103, "Generate subtitles",
                "Make subtitles from the audio, on this computer. Pick the languages with the pencil on the step.",
                {builtInStep("subtitle_generate")}),
        builtIn(-104, "Move to library",
                "Move the file into the library you pick: an episode into its show and season folder, a film into a "
                "Title (Year) folder. Pick the library with the pencil on the step.",
                {builtInStep("move_to_library")}),
    };
}

// The kinds of Default Movie and Default TV before their transcode step was
// added: old override entries without a kind are read by these.
const QStringList& legacyDefaultKinds() {
    // The order matters, as a stored index selects from it. It must stay as it is even when the
    // default pipelines change again.
    static const QStringList kinds{QStringLiteral("lookup"), QStringLiteral("rename"),
                                   QStringLiteral("subtitle_generate"), QStringLiteral("move_to_library"),
                                   QStringLiteral("notify_servers")};
    return kinds;
}

std::optional<int> overrideIndex(const std::string& key) {
    bool ok = false;
    const int index = QString::fromStdString(key).toInt(&ok);
    // Keys that are not a number, or are negative, are refused, so the caller can index with the
    // result after checking the upper bound.
    if (!ok || index < 0) return std::nullopt;
    return index;
}

}  // namespace

const std::vector<PipelineTemplate>& builtInPipelineTemplates() {
    // Built on the first call; the reference stays valid for the rest of the program.
    static const std::vector<PipelineTemplate> catalogue = makeCatalogue();
    return catalogue;
}

QString builtinOverridesKey(qint64 templateId) {
    // The sign is dropped, so -101 gives a key ending in 101.
    return QStringLiteral("pipeline_builtin_overrides_") + QString::number(templateId < 0 ? -templateId : templateId);
}

std::map<int, Json> mapBuiltinOverrides(qint64 templateId, const std::vector<PipelineStep>& steps,
                                        const Json& overrides) {
    std::map<int, Json> mapped;
    // Anything but an object gives an empty map, which means no step is overridden.
    if (!overrides.is_object()) return mapped;
    std::vector<std::pair<int, Json>> pairs;
    for (auto entry = overrides.begin(); entry != overrides.end(); ++entry) {
        const auto index = overrideIndex(entry.key());
        if (index && entry.value().is_object()) pairs.emplace_back(*index, entry.value());
    }
    // Keys are text, where "10" sorts before "2". Numeric order is needed because occurrences of a
    // kind are counted in this order below.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::map<QString, int> seenOfKind;
    for (const auto& [index, object] : pairs) {
        QString kind;
        // A stated kind wins. A missing one, or one that is not text, is worked out from the index
        // instead.
        if (const auto stated = object.find("kind"); stated != object.end() && stated->is_string()) {
            kind = QString::fromStdString(stated->get<std::string>());
        } else if (templateId == -1 || templateId == -2) {
            // Index 2 without a kind means "subtitle_generate", which now stands at position 3,
            // after the added transcode step. An index past the end gives an empty kind, and the
            // entry is skipped.
            kind = legacyDefaultKinds().value(index);
        } else if (index < static_cast<int>(steps.size())) {
            kind = steps[static_cast<std::size_t>(index)].kind;
        }
        if (kind.isEmpty()) continue;
        // Counts the stored entries of this kind so far: the first goes to the first step of the
        // kind, the second to the second.
        const int occurrence = seenOfKind[kind]++;
        int seen = 0;
        for (std::size_t position = 0; position < steps.size(); ++position) {
            if (steps[position].kind != kind) continue;
            // An entry with more occurrences than the template has steps of its kind finds no
            // position and is dropped. Each mapped position is thus a valid index into the steps.
            if (seen++ == occurrence) {
                mapped[static_cast<int>(position)] = object;
                break;
            }
        }
    }
    return mapped;
}

PipelineTemplate applyBuiltinOverrides(const PipelineTemplate& pipeline, const SettingsStore& settings) {
    if (!pipeline.isBuiltIn) return pipeline;
    const QString text = settings.getString(builtinOverridesKey(pipeline.id)).value_or(QString());
    if (text.isEmpty()) return pipeline;
    // With exceptions turned off, damaged text yields a discarded value, which the object check
    // below catches.
    const Json overrides = Json::parse(text.toStdString(), nullptr, false);
    if (!overrides.is_object()) return pipeline;
    std::vector<PipelineStep> steps = decodePipelineSteps(pipeline.stepsJson);
    for (const auto& [index, stored] : mapBuiltinOverrides(pipeline.id, steps, overrides)) {
        // No range check is needed: the map was built from these same steps.
        PipelineStep& step = steps[static_cast<std::size_t>(index)];
        Json object = Json::object();
        // The kind comes from the catalogue step, so an override cannot turn a step into another
        // kind.
        object["kind"] = step.kind.toStdString();
        const auto settingsValue = stored.find("settings");
        // Stored settings replace the built-in ones as a whole, not key by key; an entry with
        // missing or null settings gives an empty object.
        object["settings"] =
            settingsValue != stored.end() && !settingsValue->is_null() ? *settingsValue : Json::object();
        const auto carry = stored.find("continueOnFailure");
        object["continueOnFailure"] =
            carry != stored.end() && !carry->is_null() ? *carry : Json(step.continueOnFailure);
        const auto enabled = stored.find("enabled");
        // Only a real boolean counts. An entry without one keeps the catalogue state, so a
        // transcode step that is off by default stays off.
        object["enabled"] = enabled != stored.end() && enabled->is_boolean() ? *enabled : Json(step.enabled);
        const auto read = pipelineStepFromJson(object);
        // A refused entry leaves its step as the catalogue has it, and the other entries still
        // apply.
        if (!read) continue;
        step.settings = read->settings;
        step.continueOnFailure = read->continueOnFailure;
        step.enabled = read->enabled;
    }
    // Works on a copy, as the argument may be the shared catalogue entry.
    PipelineTemplate merged = pipeline;
    setTemplateSteps(merged, steps);
    return merged;
}

bool saveBuiltinOverrides(const PipelineTemplate& pipeline, const std::vector<PipelineStep>& steps,
                          SettingsStore& settings) {
    // Nothing to store counts as success, so false is left for a failed write.
    if (!pipeline.isBuiltIn) return true;
    Json overrides = Json::object();
    for (std::size_t index = 0; index < steps.size(); ++index) {
        const PipelineStep& step = steps[index];
        // Every step is written, changed or not, and the whole text replaces the earlier one.
        // Storing the kind lets mapBuiltinOverrides place the entry even if the step's index
        // changes later.
        overrides[std::to_string(index)] = Json{{"kind", step.kind.toStdString()},
                                                {"settings", step.settings},
                                                {"continueOnFailure", step.continueOnFailure},
                                                {"enabled", step.enabled}};
    }
    return settings.setString(builtinOverridesKey(pipeline.id), QString::fromStdString(overrides.dump()));
}

std::vector<PipelineTemplate> builtInTemplatesWithOverrides(const SettingsStore& settings) {
    std::vector<PipelineTemplate> templates;
    for (const PipelineTemplate& pipeline : builtInPipelineTemplates())
        templates.push_back(applyBuiltinOverrides(pipeline, settings));
    return templates;
}

}  // namespace vlx
