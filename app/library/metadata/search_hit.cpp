#include "app/library/metadata/search_hit.h"

namespace vlx {

SearchHit searchHitOf(const Json& hit) {
    SearchHit fields;
    fields.id = firstFieldOf(hit, {"tvdb_id", "id", "tvdbId"});
    fields.listedId = firstFieldOf(hit, {"tvdb_id", "id"});
    fields.released = firstFieldOf(hit, {"firstReleased", "release_date", "year"});
    fields.dated = firstFieldOf(hit, {"release_date", "firstAired"});
    fields.firstAired = firstFieldOf(hit, {"firstAired", "first_air_date"});
    fields.year = fieldOf(hit, "year");
    fields.imageUrl = firstFieldOf(hit, {"image_url", "thumbnail"});
    fields.slug = fieldOf(hit, "slug");
    return fields;
}

}  // namespace vlx
