/*
 * Finds a file's tracks by asking the stored library rows first and probing the file itself only
 * when they give nothing usable.
 */
#include "app/subtitles/files/file_track_inventory.h"

#include "app/catalog/scan/media_probe.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/table_helpers.h"

#include <QDebug>

namespace vlx {

namespace {

// A failed query is logged and then treated like a missing row, so the caller goes on to its next
// source.
template <class Table>
std::optional<QString> storedTracksJson(LibraryDatabase& database, const QString& path) {
    const auto rows = database.run(
        [&](DbSession& session) { return selectWhere<Table>(session, "WHERE \"file_path\" = ? LIMIT 1", {path}); });
    if (!rows) {
        qWarning().noquote() << QStringLiteral("TrackInventory: could not read the stored tracks of %1: %2")
                                    .arg(path, rows.error().message);
        return std::nullopt;
    }
    if (rows->empty()) return std::nullopt;
    return rows->front().tracksJson;
}

}  // namespace

std::optional<TrackInventory> loadFileTrackInventory(LibraryDatabase& database, MediaProbe& probe, const QString& path,
                                                     std::stop_token stop) {
    std::optional<TrackInventory> stored = readTrackInventory(storedTracksJson<LibraryEpisodes>(database, path));
    // A row counts only when its JSON yields an inventory; otherwise the film row, and after it
    // the probe, can still answer.
    if (!stored) stored = readTrackInventory(storedTracksJson<LibraryMovies>(database, path));
    if (stored) return stored;
    // The stop token reaches only the probe, not the database reads before it.
    const auto report = probe.scoreFile(path, std::move(stop));
    if (!report) return std::nullopt;
    return readTrackInventory(report->tracksJson);
}

}  // namespace vlx
