#pragma once

#include "app/media/transcode/surgery/track_surgery_plan.h"

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <optional>

namespace vlx {

// The stored form of a plan (a queued job's `surgery_json`): one object with
// the three track lists in the track inventory's short keys, both default
// indexes (null when absent), the forced indexes, the flag change and, only
// when refused, the reason.
nlohmann::ordered_json planToJson(const TrackSurgeryPlan& plan);
QString planToJsonText(const TrackSurgeryPlan& plan);

// Strict: a missing or null list is empty and indexes keep their whole part,
// but a value of the wrong type anywhere makes the whole plan unreadable.
std::optional<TrackSurgeryPlan> planFromJson(const nlohmann::ordered_json& object);
// None for no text, an empty one, or one that is not a JSON object.
std::optional<TrackSurgeryPlan> planFromJsonText(const std::optional<QString>& surgeryJson);

}  // namespace vlx
