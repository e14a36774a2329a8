/*
 * Turns a job's settings into the JSON text stored with the job, reads that text back, and decides
 * from it whether a stored job suits a new request. Writing builds one object out of the
 * transcribe, chunk plan and cue timing groups. Reading checks schema, version and model id first
 * and refuses the whole document when one of them is wrong, while a bad option inside a group only
 * falls back. Writers and readers share nothing but the key names, so a key renamed on one side
 * silently reads as its default.
 */
#include "app/subtitles/generation/subtitle_gen_settings.h"

#include "app/core/json.h"
#include "app/core/untrusted_json.h"
#include "app/db/tables/subtitle_gen_jobs_chunks.h"

#include <cmath>

namespace vlx {

namespace {

const std::string kSettingsSchema = "vlx-subtitle-gen-settings";
// The version that is written. The reader has its own list of accepted versions, so raising this
// number alone would make newly stored jobs unreadable.
constexpr int kSettingsVersion = 2;

// Returns a pointer into the object, valid only while that object lives unchanged. A value that is
// no object gives null just as a missing key does, which lets the readers below take a null Json
// and end up with defaults.
const Json* memberOf(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Only a JSON integer counts: 30000 is taken, while 30000.0 and "30000" give the fallback.
template <class Number>
Number integerOr(const Json& object, const char* key, Number fallback) {
    const Json* value = memberOf(object, key);
    return value && value->is_number_integer() ? value->get<Number>() : fallback;
}

// Missing, 1 and "true" all read as false; only the JSON literal true is accepted.
bool isTrue(const Json& object, const char* key) {
    const Json* value = memberOf(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

// A duration of at least 0 as whole milliseconds (a fraction is dropped).
qint64 durationOr(const Json& object, const char* key, qint64 fallback) {
    // Zero is kept and a negative number gives the fallback. Integers are read directly, without a
    // detour through double; a fraction is floored, so 1500.9 becomes 1500.
    const Json* value = memberOf(object, key);
    if (!value || !value->is_number() || value->get<double>() < 0) return fallback;
    if (value->is_number_integer()) return value->get<qint64>();
    return static_cast<qint64>(std::floor(value->get<double>()));
}

// An absent language and an empty one both mean detection, so they are made equal here before two
// option sets are compared.
std::optional<QString> spokenLanguage(const TranscribeOptions& options) {
    if (!options.language || options.language->isEmpty()) return std::nullopt;
    return options.language;
}

// Threads, temperature and the token limit are left out on purpose of the comparison's result:
// jobs that differ only in those still match.
bool sameSpeech(const TranscribeOptions& stored, const TranscribeOptions& asked) {
    return spokenLanguage(stored) == spokenLanguage(asked) && stored.translate == asked.translate;
}

}  // namespace

// Starts from the defaults of CueTimingOptions and overrides only what a pace changes; the maximum
// and the gap stay the same for all three. At 11 characters per second a line of 44 characters
// takes 4 seconds to read, at 18 about 2.4.
CueTimingOptions cueTimingForPace(SubtitlePace pace, bool holdThroughSilence) {
    CueTimingOptions timing;
    switch (pace) {
        case SubtitlePace::relaxed:
            timing.minimumMs = 2000;
            timing.charactersPerSecond = 11.0;
            break;
        case SubtitlePace::standard:
            // The standard pace is the struct's defaults, the same values the reader falls back
            // to.
            break;
        case SubtitlePace::quick:
            timing.minimumMs = 1000;
            timing.charactersPerSecond = 18.0;
            break;
    }
    timing.extendToNextCue = holdThroughSilence;
    return timing;
}

bool settingsMatchRequest(const SubtitleGenJob& job, const SubtitleGenRequest& request) {
    const std::optional<SubtitleGenSettings> stored = parseSubtitleGenSettings(job.settingsJson);
    // The model is not compared here, so a job made with another model still matches. The queue
    // relies on this to find the job that a new one replaces.
    return stored && sameSpeech(stored->transcribe, transcribeOptionsFor(request));
}

bool jobFitsSettings(const SubtitleGenJob& job, const SubtitleGenSettings& settings) {
    const std::optional<SubtitleGenSettings> stored = parseSubtitleGenSettings(job.settingsJson);
    // The model must be equal too, because stored chunks are reused and one subtitle would
    // otherwise mix the output of two models. Chunk plan and cue timing may differ.
    return stored && stored->modelProfileId == settings.modelProfileId &&
           sameSpeech(stored->transcribe, settings.transcribe);
}

TranscribeOptions transcribeOptionsFor(const SubtitleGenRequest& request) {
    TranscribeOptions options;
    // Automatic detection is expressed by leaving the language unset; the text "auto" never
    // reaches the options.
    if (!request.languageCode.isEmpty() && request.languageCode != QLatin1String("auto")) {
        options.language = request.languageCode;
    }
    options.translate = request.translate;
    return options;
}

Json transcribeOptionsToJson(const TranscribeOptions& options) {
    Json object = Json::object();
    // The key is left out when no language is set, and the reader then leaves it unset as well.
    if (options.language) object["language"] = options.language->toStdString();
    object["threads"] = options.threads;
    object["temperature"] = options.temperature;
    object["translate"] = options.translate;
    object["max_tokens_per_segment"] = options.maxTokensPerSegment;
    return object;
}

Json cueTimingToJson(const CueTimingOptions& timing) {
    return Json{{"min_duration_ms", timing.minimumMs},
                {"max_duration_ms", timing.maximumMs},
                {"chars_per_second", timing.charactersPerSecond},
                {"gap_ms", timing.gapMs},
                {"extend_to_next_cue", timing.extendToNextCue}};
}

Json subtitleGenSettingsToJson(const SubtitleGenSettings& settings) {
    const ChunkPlanOptions& plan = settings.chunkPlan;
    return Json{{"schema", kSettingsSchema},
                {"version", kSettingsVersion},
                {"model_profile_id", settings.modelProfileId.toStdString()},
                {"transcribe_options", transcribeOptionsToJson(settings.transcribe)},
                {"chunk_plan_options",
                 Json{{"target_super_chunk_ms", plan.targetSuperChunkMs},
                      {"min_super_chunk_ms", plan.minSuperChunkMs},
                      {"slack_ms", plan.slackMs},
                      {"sub_chunk_ms", plan.subChunkMs},
                      {"overlap_ms", plan.overlapMs},
                      {"min_silence_duration_ms", plan.minSilenceDurationMs}}},
                {"force_regenerate", settings.forceRegenerate},
                {"cue_timing", cueTimingToJson(settings.cueTiming)}};
}

QString subtitleGenSettingsText(const SubtitleGenSettings& settings) {
    // Without an indent argument dump gives compact text on a single line.
    return QString::fromStdString(subtitleGenSettingsToJson(settings).dump());
}

TranscribeOptions readTranscribeOptions(const Json& value) {
    TranscribeOptions options;
    // Anything but an object, such as the null passed for a missing group, yields untouched
    // defaults.
    if (!value.is_object()) return options;
    if (const Json* language = memberOf(value, "language"); language && language->is_string()) {
        options.language = QString::fromStdString(language->get<std::string>());
    }
    options.threads = integerOr(value, "threads", 0);
    // Integers and fractions are both accepted here, so 0 and 0.2 are equally valid.
    if (const Json* temperature = memberOf(value, "temperature"); temperature && temperature->is_number()) {
        options.temperature = temperature->get<double>();
    }
    options.translate = isTrue(value, "translate");
    options.maxTokensPerSegment = integerOr(value, "max_tokens_per_segment", 0);
    return options;
}

ChunkPlanOptions readChunkPlanOptions(const Json& value) {
    // Each key falls back on its own: a group holding only "sub_chunk_ms": 20000 gives 20000
    // there, 2000 for the overlap and the defaults for the rest.
    const ChunkPlanOptions defaults;
    ChunkPlanOptions options;
    options.targetSuperChunkMs = integerOr(value, "target_super_chunk_ms", defaults.targetSuperChunkMs);
    options.minSuperChunkMs = integerOr(value, "min_super_chunk_ms", defaults.minSuperChunkMs);
    options.slackMs = integerOr(value, "slack_ms", defaults.slackMs);
    options.subChunkMs = integerOr(value, "sub_chunk_ms", defaults.subChunkMs);
    options.overlapMs = integerOr(value, "overlap_ms", defaults.overlapMs);
    options.minSilenceDurationMs = integerOr(value, "min_silence_duration_ms", defaults.minSilenceDurationMs);
    return options;
}

CueTimingOptions readCueTimingOptions(const Json& value) {
    const CueTimingOptions defaults;
    CueTimingOptions timing;
    timing.minimumMs = durationOr(value, "min_duration_ms", defaults.minimumMs);
    timing.maximumMs = durationOr(value, "max_duration_ms", defaults.maximumMs);
    timing.gapMs = durationOr(value, "gap_ms", defaults.gapMs);
    // Zero passes, a negative speed or a non-number leaves the default.
    if (const Json* speed = memberOf(value, "chars_per_second"); speed && speed->is_number() && speed->get<double>() >= 0) {
        timing.charactersPerSecond = speed->get<double>();
    }
    // isTrue would turn a missing key into false; here a missing or malformed value must keep the
    // default instead.
    if (const Json* extend = memberOf(value, "extend_to_next_cue"); extend && extend->is_boolean()) {
        timing.extendToNextCue = extend->get<bool>();
    }
    return timing;
}

std::optional<SubtitleGenSettings> readSubtitleGenSettings(const Json& document) {
    const Json* schema = memberOf(document, "schema");
    if (!schema || !schema->is_string() || schema->get<std::string>() != kSettingsSchema) return std::nullopt;
    const Json* version = memberOf(document, "version");
    if (!version || !version->is_number_integer()) return std::nullopt;
    // Both versions go through the same readers, so a key that a version 1 document lacks simply
    // takes its default.
    if (const auto number = version->get<qint64>(); number != 1 && number != 2) return std::nullopt;
    const Json* model = memberOf(document, "model_profile_id");
    // The model id has no default, and SubtitleGenSettings promises that it is never empty, so the
    // document is refused without it.
    if (!model || !model->is_string() || model->get<std::string>().empty()) return std::nullopt;
    SubtitleGenSettings settings;
    settings.modelProfileId = QString::fromStdString(model->get<std::string>());
    const Json* transcribe = memberOf(document, "transcribe_options");
    // A missing group is passed on as a null Json, which the group's reader turns into defaults.
    settings.transcribe = readTranscribeOptions(transcribe ? *transcribe : Json());
    const Json* plan = memberOf(document, "chunk_plan_options");
    settings.chunkPlan = readChunkPlanOptions(plan ? *plan : Json());
    settings.forceRegenerate = isTrue(document, "force_regenerate");
    const Json* timing = memberOf(document, "cue_timing");
    settings.cueTiming = readCueTimingOptions(timing ? *timing : Json());
    return settings;
}

std::optional<SubtitleGenSettings> parseSubtitleGenSettings(const QString& text) {
    const Json document = parseUntrustedJson<Json>(text.toUtf8());
    if (!document.is_object()) return std::nullopt;
    return readSubtitleGenSettings(document);
}

}  // namespace vlx
