#pragma once

#include "app/core/json_fields.h"

namespace vlx {

// A hit of the hosted service's series or film search, each field found once
// under the names the service has written it with; a field is null when none
// of its names holds a value. Readers copy a field as written or read it as a
// text or a number. Where readers accept different spellings of one field
// (a film hit's listed id never takes "tvdbId"), each reading is a field of
// its own, so that the candidates each reader stores stay as they were.
struct SearchHit {
    const Json* id = nullptr;          // "tvdb_id", else "id", else "tvdbId"
    const Json* listedId = nullptr;    // "tvdb_id", else "id": how film hits are told apart
    const Json* released = nullptr;    // "firstReleased", else "release_date", else "year"
    const Json* dated = nullptr;       // "release_date", else "firstAired": a film hit's date as the Yard lists it
    const Json* firstAired = nullptr;  // "firstAired", else "first_air_date"
    const Json* year = nullptr;        // "year"
    const Json* imageUrl = nullptr;    // "image_url", else "thumbnail"
    const Json* slug = nullptr;        // "slug"
};

// The fields point into `hit`, which must outlive them.
SearchHit searchHitOf(const Json& hit);
SearchHit searchHitOf(Json&&) = delete;

}  // namespace vlx
