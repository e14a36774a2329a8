#include "app/db/tables/library_movies.h"

#include "app/db/library_database.h"
#include "app/db/new_row_codec.h"
#include "app/db/tables/library_rows_export_stream.h"
#include "app/db/tables/record_json.h"

namespace vlx {

using namespace vlx::col;

namespace {

using M = LibraryMovie;
constexpr ExportMember<M> kMovieExportMembers[] = {
    {"filePath", &M::filePath},
    {"fileName", &M::fileName},
    {"extension", &M::extension},
    {"displayPath", &M::displayPath},
    {"tmdbId", &M::tmdbId},
    {"tvdbId", &M::tvdbId},
    {"title", &M::title},
    {"year", &M::year},
    {"resolution", &M::resolution},
    {"fileSize", &M::fileSize},
    {"fileHash", &M::fileHash},
    {"posterUrl", &M::posterUrl},
    {"backdropUrl", &M::backdropUrl},
    {"hasSubtitle", &M::hasSubtitle},
    {"subtitleLanguage", &M::subtitleLanguage},
    {"subtitlePath", &M::subtitlePath},
    {"matchStatus", &M::matchStatus},
    {"suggestedName", &M::suggestedName},
    {"matchNotes", &M::matchNotes},
    {"integrityHash", &M::integrityHash},
    {"integrityStatus", &M::integrityStatus},
    {"integrityCheckedAt", &M::integrityCheckedAt},
    {"videoCodec", &M::videoCodec},
    {"audioCodec", &M::audioCodec},
    {"audioChannels", &M::audioChannels},
    {"isHdr", &M::isHdr},
    {"hdrFormat", &M::hdrFormat},
    {"bitrateKbps", &M::bitrateKbps},
    {"addedAt", &M::addedAt},
    {"serverSource", &M::serverSource},
    {"overview", &M::overview},
    {"runtimeMinutes", &M::runtimeMinutes},
    {"genresJson", &M::genresJson},
    {"fileIdentity", &M::fileIdentity},
    {"linkCount", &M::linkCount},
    {"tracksJson", &M::tracksJson},
    {"frameRate", &M::frameRate},
    {"matchConfidence", &M::matchConfidence},
    {"matchSource", &M::matchSource},
    {"integrityDetail", &M::integrityDetail},
    {"fileDataCheckedAt", &M::fileDataCheckedAt},
    {"qualityVerdict", &M::qualityVerdict},
    {"qualityScore", &M::qualityScore},
    {"fileCreatedAt", &M::fileCreatedAt},
    {"fileModifiedAt", &M::fileModifiedAt},
    {"isMissing", &M::isMissing},
    {"removalDueAt", &M::removalDueAt},
};

}  // namespace

const TableDef& LibraryMovies::definition() {
    static const TableDef table(
        "library_movies", "LibraryMoviesCompanion", {VLX_COLUMN_DEFS(VLX_LIBRARY_MOVIES_COLUMNS)}, InsertMode::OrIgnore,
        {},
        {
            {11, "idx_library_movies_file_path", "file_path"},
            {12, "idx_library_movies_tmdb_id", "tmdb_id"},
            {13, "idx_library_movies_match_status", "match_status"},
            {14, "idx_library_movies_integrity_status", "integrity_status"},
            {15, "idx_library_movies_is_missing", "is_missing"},
            {17, "idx_library_movies_needs_probe", "is_missing",
             "video_codec IS NULL OR video_codec = '' OR tracks_json IS NULL OR frame_rate IS NULL"},
            {40, "idx_movies_added_at", "added_at DESC"},
            {43, "idx_movies_resolution", "resolution"},
            {44, "idx_movies_video_codec", "video_codec"},
            {53, "idx_movies_title", "title"},
            {55, "idx_movies_title_summary", "title, year, tmdb_id"},
            {59, "idx_movies_quality_verdict", "quality_verdict"},
            {62, "idx_movies_match_status_added", "match_status, added_at"},
            // One row per file; rows without a path (older files allowed them) are not copies.
            {66, "idx_library_movies_file_path_unique", "file_path", nullptr, true},
            // A renamed file's subtitle link is found by its path.
            {68, "idx_library_movies_subtitle_path", "subtitle_path"},
        });
    return table;
}
VLX_TABLE_AS_COMPANION(LibraryMovies, VLX_LIBRARY_MOVIES_COLUMNS)
VLX_TABLE_CODEC(LibraryMovies, VLX_LIBRARY_MOVIES_COLUMNS)
VLX_TABLE_NEW_ROW(LibraryMovies, VLX_LIBRARY_MOVIES_COLUMNS)

DbResult<SaveOutcome> saveLibraryMovie(DbSession& session, LibraryMovie& movie) {
    return saveRow(session, LibraryMovies::definition(), LibraryMovies::cells(LibraryMovies::asCompanion(movie)),
                   movie.id);
}

DbResult<SaveOutcome> saveLibraryMovie(LibraryDatabase& database, LibraryMovie& movie) {
    return saveOnWorker(database, movie,
                        [](DbSession& session, LibraryMovie& copy) { return saveLibraryMovie(session, copy); });
}

void appendLibraryMovieExportText(std::string& out, const LibraryMovie& movie) {
    appendExportObjectText(out, movie, kMovieExportMembers, movie.id);
}

ExportMemberStream<LibraryMovie> libraryMovieExportStream() {
    return ExportMemberStream<LibraryMovie>(kMovieExportMembers, QStringLiteral("library film"));
}

}  // namespace vlx
