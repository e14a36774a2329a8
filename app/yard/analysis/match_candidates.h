#pragma once

#include "app/catalog/records/record_names.h"
#include "app/core/json_fields.h"
#include "app/db/tables/media_items.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The series and films a look-up offered for a Switching Yard item, kept as one
// JSON array in its `candidates_json`. Each writer below builds one layout with
// its keys in a fixed order; the list is written compactly (no spaces), because
// readers look for the exact texts "\"_userMatch\":true" and "\"_tvdbOnly\":true".
// The flags "_tvdbOnly" and "_userMatch" are written only as true.

// The series search layout {"id", "_tvdbOnly", "name", "firstAired", "image_url"}:
// "id" (the hit's `anyId`) is 0 for a hit without any identifier key and null
// for one that is not a number; `name` is the display name the caller chose.
Json seriesSearchCandidate(const SearchHitRecord& hit, const QString& name);

// The film search layout {"id", "title", "release_date"}: the identifier and the
// release date as the service gave them, the title in the client's language.
Json filmSearchCandidate(const SearchHitRecord& hit, const NamingSettings& naming);

// The layout of a film the user matched, looked up again: {"id", "title",
// "release_date" (a four-digit year or "")}, and "_userMatch" when the choice
// is to stay marked as the user's.
Json userFilmCandidate(qint64 id, const QString& title, const QString& releaseYear, bool keepUserMark);

// The list as the compact text stored in `candidates_json`.
QString candidatesText(const std::vector<Json>& candidates);

// Sets the "name" of the item's first stored candidate (added at the end of
// the object when absent) and writes the list back. Leaves the column alone
// when it is empty, an empty list, or a list whose first element is not an
// object; a text that is not a JSON list is logged and left alone too.
void storeTopCandidates(MediaItem& item, const QString& name);

}  // namespace vlx
