#pragma once

namespace vlx {

// When a `library_movies` row counts as identified: it carries the hosted
// service's film id. That id is what the identification run gives a film and
// what the description backfill reads its record by; a film known only by a
// TMDB id (from a media server) is looked up again and gets its description
// after that. Every count and work list of identified films uses this test.
inline constexpr char kFilmIdentifiedSql[] = "(tvdb_id IS NOT NULL AND tvdb_id > 0)";

}  // namespace vlx
