#pragma once

// Readers of the episode and film objects of the library export that take
// their members one at a time, for a restore that reads them straight from
// the parser's events. Each gives a new record (id 0): a missing member (or a
// null one of a column that cannot be null) keeps the new record's default;
// a member of the wrong kind fails the object with a sentence.

#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/record_json.h"

namespace vlx {

ExportMemberStream<LibraryEpisode> libraryEpisodeExportStream();
ExportMemberStream<LibraryMovie> libraryMovieExportStream();

}  // namespace vlx
