/*
 * Writes a track plan as JSON and reads it back, from a parsed object or from text. Apart from
 * flagsChange, the readers share one rule: a missing or null entry leaves the plan's field at its
 * default, while an entry of the wrong type rejects the whole plan. Keys are spelled out
 * separately in the writer and the readers, so a renamed key has to change in both.
 */
#include "app/media/transcode/surgery/track_plan_json.h"

#include "app/core/json.h"
#include "app/core/json_number.h"
#include "app/core/untrusted_json.h"

#include <limits>

namespace vlx {
namespace {

Json planTrackArray(const TrackInventory& tracks) {
    Json array = Json::array();
    for (const MediaTrack& track : tracks) array.push_back(storedTrackObject(track));
    return array;
}

Json optionalIndex(const std::optional<int>& index) {
    return index ? Json(*index) : Json(nullptr);
}

// The value under `key`, or none when it is missing or null.
const Json* presentValue(const Json& object, const char* key) {
    // The pointer refers into `object` and is valid only while that object lives unchanged.
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

std::optional<int> wholeIndex(const Json& value) {
    // The bounds span all of int, so an index is not turned down here for being negative or beyond
    // the file's streams.
    return jsonWholeNumber<int>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                JsonFraction::dropped);
}

// False means present but malformed; an absent list returns true. On failure `out` may already
// hold the entries before the bad one, so the caller has to discard it, as planFromJson does by
// dropping its local plan.
bool readTracks(const Json& object, const char* key, TrackInventory& out) {
    const Json* value = presentValue(object, key);
    if (!value) return true;
    if (!value->is_array()) return false;
    for (const Json& entry : *value) {
        auto track = trackFromStoredObject(entry);
        if (!track) return false;
        out.push_back(std::move(*track));
    }
    return true;
}

bool readIndex(const Json& object, const char* key, std::optional<int>& out) {
    const Json* value = presentValue(object, key);
    if (!value) return true;
    out = wholeIndex(*value);
    return out.has_value();
}

// Duplicates collapse in the set: [2, 2, 3] gives 2 and 3.
bool readForcedIndexes(const Json& object, std::set<int>& out) {
    const Json* value = presentValue(object, "forcedSubtitleIndices");
    if (!value) return true;
    if (!value->is_array()) return false;
    for (const Json& member : *value) {
        const std::optional<int> index = wholeIndex(member);
        if (!index) return false;
        out.insert(*index);
    }
    return true;
}

bool readReason(const Json& object, std::optional<QString>& out) {
    const Json* value = presentValue(object, "refusedReason");
    if (!value) return true;
    if (!value->is_string()) return false;
    out = QString::fromStdString(value->get<std::string>());
    return true;
}

}  // namespace

// Empty indexes are written as null, but an absent refusedReason is left out altogether; reading
// treats both forms as no value.
Json planToJson(const TrackSurgeryPlan& plan) {
    Json object = Json::object();
    object["keptAudio"] = planTrackArray(plan.keptAudio);
    object["keptSubtitles"] = planTrackArray(plan.keptSubtitles);
    object["dropped"] = planTrackArray(plan.dropped);
    object["defaultAudioIndex"] = optionalIndex(plan.defaultAudioIndex);
    object["defaultSubtitleIndex"] = optionalIndex(plan.defaultSubtitleIndex);
    Json forced = Json::array();
    for (int index : plan.forcedSubtitleIndices) forced.push_back(index);
    object["forcedSubtitleIndices"] = std::move(forced);
    object["flagsChange"] = plan.flagsChange;
    if (plan.refusedReason) object["refusedReason"] = plan.refusedReason->toStdString();
    return object;
}

QString planToJsonText(const TrackSurgeryPlan& plan) {
    return QString::fromStdString(planToJson(plan).dump());
}

// An empty object is accepted and yields a plan with no tracks, since each entry may be absent.
std::optional<TrackSurgeryPlan> planFromJson(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    TrackSurgeryPlan plan;
    // The first reader that fails ends the chain, and the partly filled plan never leaves this
    // function.
    if (!readTracks(object, "keptAudio", plan.keptAudio) || !readTracks(object, "keptSubtitles", plan.keptSubtitles) ||
        !readTracks(object, "dropped", plan.dropped) ||
        !readIndex(object, "defaultAudioIndex", plan.defaultAudioIndex) ||
        !readIndex(object, "defaultSubtitleIndex", plan.defaultSubtitleIndex) ||
        !readForcedIndexes(object, plan.forcedSubtitleIndices) || !readReason(object, plan.refusedReason)) {
        return std::nullopt;
    }
    // Read more leniently than the rest: a missing entry, null, 1 or "true" all count as false and
    // do not reject the plan.
    const auto flags = object.find("flagsChange");
    plan.flagsChange = flags != object.end() && flags->is_boolean() && flags->get<bool>();
    return plan;
}

// Text whose top level is an array or a number also ends as none, through the object test in
// planFromJson.
std::optional<TrackSurgeryPlan> planFromJsonText(const std::optional<QString>& surgeryJson) {
    if (!surgeryJson || surgeryJson->isEmpty()) return std::nullopt;
    return planFromJson(parseUntrustedJson<Json>(surgeryJson->toUtf8()));
}

}  // namespace vlx
