#pragma once

// Readers of the episode and film objects of the library export that take
// their members one at a time, for a restore that reads them straight from
// the parser's events; the rules are those of libraryEpisodeFromExportJson
// and libraryMovieFromExportJson.

#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/record_json.h"

namespace vlx {

ExportMemberStream<LibraryEpisode> libraryEpisodeExportStream();
ExportMemberStream<LibraryMovie> libraryMovieExportStream();

}  // namespace vlx
