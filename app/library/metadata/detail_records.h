#pragma once

#include "app/core/result.h"
#include "app/library/metadata/metadata_json.h"

#include <optional>
#include <vector>

namespace vlx {

// The detail replies of the hosted metadata service, read once into what the
// library keeps of them. Titles are not here: they depend on the reader's
// language choices and are read from the reply where a title is wanted.

// A film's details. Never fails: what is absent, null or unusable is nothing.
struct FilmRecord {
    QString overview;                      // trimmed; empty when none
    std::optional<qint64> runtimeMinutes;  // positive minutes (see recordRuntimeMinutes)
    std::optional<QString> genresJson;     // the genre names as a JSON array text
    std::optional<QString> imageUrl;       // an http or https address only
};

FilmRecord filmRecordOf(const Json& film);

// The ids a series reply gives for it on other services.
struct SeriesRemoteIds {
    std::optional<qint64> tmdbId;
    std::optional<QString> imdbId;
};

// A series' details as the series cache stores them.
struct SeriesRecord {
    std::vector<int> airedSeasons;  // 1 and up, ascending, no repeats
    std::optional<QString> slug;
    std::optional<QString> network;
    std::optional<QString> status;
    QString overview;    // the localized overview where the reply has one
    QString firstAired;  // as the reply writes it
    QString posterUrl;   // the reply's "image", as written
    std::optional<QString> genresJson;
    // Nothing when the reply has no list of remote ids, so that a reply
    // without one does not count as checked.
    std::optional<SeriesRemoteIds> remoteIds;
};

// Refuses a reply whose seasons are not a list of numbered seasons or whose
// slug, network or status name is not a text, naming the first such field.
[[nodiscard]] Result<SeriesRecord> seriesRecordOf(const Json& series);

}  // namespace vlx
