/*
 * Writes a candidate as a JSON object whose name and date keys depend on whether it is a film.
 */
#include "app/identify/metadata/match_candidate.h"

namespace vlx {

Json matchCandidateJson(const MatchCandidate& candidate) {
    Json json = Json::object();
    json["id"] = candidate.id;
    json[candidate.film ? "title" : "name"] = toStdString(candidate.name);
    json[candidate.film ? "release_date" : "first_air_date"] = toStdString(candidate.date);
    json["image_url"] = toStdString(candidate.imageUrl);
    json["_tvdbOnly"] = true;
    // The key is left out rather than stored empty.
    if (!candidate.overview.isEmpty()) json["overview"] = toStdString(candidate.overview);
    return json;
}

}  // namespace vlx
