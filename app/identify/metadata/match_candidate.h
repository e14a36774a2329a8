#pragma once

#include "app/core/json_fields.h"

#include <QString>

namespace vlx {

// One candidate of a search by hand, as the screens list it.
struct MatchCandidate {
    qint64 id = 0;  // TheTVDB's
    bool film = false;
    QString name;      // the series name or film title shown
    QString date;      // the first air or release date as given, or a year
    QString imageUrl;  // as written, trimmed
    QString overview;  // trimmed; empty when none

    bool operator==(const MatchCandidate&) const = default;
};

// The candidate as the Switching Yard stores it: {"id", "name" or "title",
// "first_air_date" or "release_date", "image_url", "_tvdbOnly", and
// "overview" when it has one}.
Json matchCandidateJson(const MatchCandidate& candidate);

}  // namespace vlx
