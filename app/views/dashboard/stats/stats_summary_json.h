#pragma once

#include "app/views/dashboard/stats_summary.h"

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include "app/base/result.h"

namespace vlx {

// The JSON object of a summary: its fields under their own names, in their
// order, maps as objects; no "_cachedAt".
nlohmann::ordered_json statsSummaryToJson(const StatsSummary& summary);

// The summary in a cached JSON object. An absent or null field reads as 0 or
// an empty map; numbers are cut to whole numbers (reals for the quality
// averages), and a number beyond what a field holds, or not finite, is held at
// the nearest value it can take. A value of the wrong kind (a text where a
// number belongs, an array where an object belongs) fails the whole read with
// a sentence naming the key.
Result<StatsSummary> statsSummaryFromJson(const nlohmann::ordered_json& json);

}  // namespace vlx
