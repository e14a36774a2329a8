#pragma once

#include "app/subtitles/files/cue_cleanup.h"
#include "app/subtitles/speech/transcribe_options.h"

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <optional>

namespace vlx {

struct SubtitleGenJob;

// How a video's audio is cut before recognition, in milliseconds.
struct ChunkPlanOptions {
    qint64 targetSuperChunkMs = 420000;
    qint64 minSuperChunkMs = 60000;
    qint64 slackMs = 90000;
    qint64 subChunkMs = 30000;
    qint64 overlapMs = 2000;
    qint64 minSilenceDurationMs = 300;

    friend bool operator==(const ChunkPlanOptions&, const ChunkPlanOptions&) = default;
};

enum class SubtitlePace { relaxed, standard, quick };

// The preset cue timing of a pace; a cue is held through the silence up to
// the next one when `holdThroughSilence`.
CueTimingOptions cueTimingForPace(SubtitlePace pace, bool holdThroughSilence);

// Everything one generation job runs with, stored with the job so that a
// resumed job runs as it began.
struct SubtitleGenSettings {
    QString modelProfileId;  // never empty
    TranscribeOptions transcribe;
    ChunkPlanOptions chunkPlan;
    bool forceRegenerate = false;  // carried along; nothing reads it
    CueTimingOptions cueTiming;

    friend bool operator==(const SubtitleGenSettings&, const SubtitleGenSettings&) = default;
};

// One request to generate a subtitle for one video.
struct SubtitleGenRequest {
    qint64 mediaItemId = 0;
    QString videoPath;
    QString displayTitle;
    QString languageCode;  // "auto" or empty: detected
    QString languageLabel;
    bool translate = false;
    std::optional<QString> modelProfileId;
};

// The engine's options for a request: its language unless automatic, its
// translate choice, everything else left to the engine.
TranscribeOptions transcribeOptionsFor(const SubtitleGenRequest& request);

// Whether a stored job was made for the spoken language and translate choice
// of a request; false when its settings cannot be read.
bool settingsMatchRequest(const SubtitleGenJob& job, const SubtitleGenRequest& request);

// Whether a stored job was made for the same model, spoken language and
// translate choice as these settings, so its stored chunks may be used.
bool jobFitsSettings(const SubtitleGenJob& job, const SubtitleGenSettings& settings);

// The "vlx-subtitle-gen-settings" document, version 2, keys in their fixed order.
nlohmann::ordered_json subtitleGenSettingsToJson(const SubtitleGenSettings& settings);
nlohmann::ordered_json transcribeOptionsToJson(const TranscribeOptions& options);
nlohmann::ordered_json cueTimingToJson(const CueTimingOptions& timing);
QString subtitleGenSettingsText(const SubtitleGenSettings& settings);

// The settings of a stored document (version 1 or 2 of that schema, with a
// model id); a malformed option takes its default. None for anything else.
std::optional<SubtitleGenSettings> parseSubtitleGenSettings(const QString& text);
std::optional<SubtitleGenSettings> readSubtitleGenSettings(const nlohmann::ordered_json& document);
TranscribeOptions readTranscribeOptions(const nlohmann::ordered_json& value);
ChunkPlanOptions readChunkPlanOptions(const nlohmann::ordered_json& value);
CueTimingOptions readCueTimingOptions(const nlohmann::ordered_json& value);

}  // namespace vlx
