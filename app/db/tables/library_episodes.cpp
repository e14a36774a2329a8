#include "app/db/tables/library_episodes.h"

#include "app/db/library_database.h"
#include "app/db/new_row_codec.h"
#include "app/db/tables/library_rows_export_stream.h"
#include "app/db/tables/record_json.h"

namespace vlx {

using namespace vlx::col;

namespace {

using E = LibraryEpisode;
constexpr ExportMember<E> kEpisodeExportMembers[] = {
    {"filePath", &E::filePath},
    {"fileName", &E::fileName},
    {"extension", &E::extension},
    {"displayPath", &E::displayPath},
    {"seriesTmdbId", &E::seriesTmdbId},
    {"seriesTvdbId", &E::seriesTvdbId},
    {"showName", &E::showName},
    {"season", &E::season},
    {"episode", &E::episode},
    {"episodeTitle", &E::episodeTitle},
    {"resolution", &E::resolution},
    {"fileSize", &E::fileSize},
    {"fileHash", &E::fileHash},
    {"hasSubtitle", &E::hasSubtitle},
    {"subtitleLanguage", &E::subtitleLanguage},
    {"subtitlePath", &E::subtitlePath},
    {"matchStatus", &E::matchStatus},
    {"suggestedName", &E::suggestedName},
    {"matchNotes", &E::matchNotes},
    {"integrityHash", &E::integrityHash},
    {"integrityStatus", &E::integrityStatus},
    {"integrityCheckedAt", &E::integrityCheckedAt},
    {"videoCodec", &E::videoCodec},
    {"audioCodec", &E::audioCodec},
    {"audioChannels", &E::audioChannels},
    {"isHdr", &E::isHdr},
    {"hdrFormat", &E::hdrFormat},
    {"bitrateKbps", &E::bitrateKbps},
    {"addedAt", &E::addedAt},
    {"serverSource", &E::serverSource},
    {"fileIdentity", &E::fileIdentity},
    {"linkCount", &E::linkCount},
    {"tracksJson", &E::tracksJson},
    {"frameRate", &E::frameRate},
    {"matchConfidence", &E::matchConfidence},
    {"matchSource", &E::matchSource},
    {"integrityDetail", &E::integrityDetail},
    {"fileDataCheckedAt", &E::fileDataCheckedAt},
    {"qualityVerdict", &E::qualityVerdict},
    {"qualityScore", &E::qualityScore},
    {"fileCreatedAt", &E::fileCreatedAt},
    {"fileModifiedAt", &E::fileModifiedAt},
    {"isMissing", &E::isMissing},
    {"removalDueAt", &E::removalDueAt},
};

}  // namespace

const TableDef& LibraryEpisodes::definition() {
    static const TableDef table(
        "library_episodes", "LibraryEpisodesCompanion", {VLX_COLUMN_DEFS(VLX_LIBRARY_EPISODES_COLUMNS)},
        InsertMode::OrIgnore, {},
        {
            {5, "idx_library_episodes_file_path", "file_path"},
            {6, "idx_library_episodes_series_tvdb_id", "series_tvdb_id"},
            {7, "idx_library_episodes_series_tmdb_id", "series_tmdb_id"},
            {8, "idx_library_episodes_match_status", "match_status"},
            {9, "idx_library_episodes_integrity_status", "integrity_status"},
            {10, "idx_library_episodes_is_missing", "is_missing"},
            {16, "idx_library_episodes_needs_probe", "is_missing",
             "video_codec IS NULL OR video_codec = '' OR tracks_json IS NULL OR frame_rate IS NULL"},
            {37, "idx_episodes_tvdb_season_ep", "series_tvdb_id, season, episode"},
            {38, "idx_episodes_tmdb_season_ep", "series_tmdb_id, season, episode"},
            {39, "idx_episodes_added_at", "added_at DESC"},
            {41, "idx_episodes_resolution", "resolution"},
            {42, "idx_episodes_video_codec", "video_codec"},
            {52, "idx_episodes_show_name", "show_name"},
            {54, "idx_episodes_show_summary", "show_name, series_tvdb_id, season"},
            {58, "idx_episodes_quality_verdict", "quality_verdict"},
            {61, "idx_episodes_match_status_added", "match_status, added_at"},
            // One row per file; rows without a path (older files allowed them) are not copies.
            {65, "idx_library_episodes_file_path_unique", "file_path", nullptr, true},
            // A renamed file's subtitle link is found by its path.
            {67, "idx_library_episodes_subtitle_path", "subtitle_path"},
        });
    return table;
}
VLX_TABLE_AS_COMPANION(LibraryEpisodes, VLX_LIBRARY_EPISODES_COLUMNS)
VLX_TABLE_CODEC(LibraryEpisodes, VLX_LIBRARY_EPISODES_COLUMNS)
VLX_TABLE_NEW_ROW(LibraryEpisodes, VLX_LIBRARY_EPISODES_COLUMNS)

DbResult<SaveOutcome> saveLibraryEpisode(DbSession& session, LibraryEpisode& episode) {
    return saveRow(session, LibraryEpisodes::definition(),
                   LibraryEpisodes::cells(LibraryEpisodes::asCompanion(episode)), episode.id);
}

DbResult<SaveOutcome> saveLibraryEpisode(LibraryDatabase& database, LibraryEpisode& episode) {
    return saveOnWorker(database, episode,
                        [](DbSession& session, LibraryEpisode& copy) { return saveLibraryEpisode(session, copy); });
}

DbResult<void> saveLibraryEpisodes(DbSession& session, const std::vector<LibraryEpisode>& episodes) {
    if (episodes.empty()) return {};
    std::vector<ColumnCells> rows;
    rows.reserve(episodes.size());
    for (const LibraryEpisode& episode : episodes) {
        rows.push_back(LibraryEpisodes::cells(LibraryEpisodes::asCompanion(episode)));
    }
    return saveRowsBatch(session, LibraryEpisodes::definition(), rows, InsertMode::OrIgnore);
}

DbResult<void> saveLibraryEpisodes(LibraryDatabase& database, const std::vector<LibraryEpisode>& episodes) {
    return database.run([episodes](DbSession& session) { return saveLibraryEpisodes(session, episodes); });
}

void appendLibraryEpisodeExportText(std::string& out, const LibraryEpisode& episode) {
    appendExportObjectText(out, episode, kEpisodeExportMembers, episode.id);
}

ExportMemberStream<LibraryEpisode> libraryEpisodeExportStream() {
    return ExportMemberStream<LibraryEpisode>(kEpisodeExportMembers, QStringLiteral("library episode"));
}

}  // namespace vlx
