#pragma once

#include "app/db/queries/dashboard_rows.h"
#include "app/db/streams/throttled_table_stream.h"
#include "app/db/streams/watched_query.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/playlists.h"
#include "app/db/tables/server_connections.h"
#include "app/db/tables/server_match_issues_audit_caches.h"
#include "app/db/tables/subtitle_review_items.h"

#include <QDateTime>

#include <optional>
#include <vector>

namespace vlx {

class SettingsStore;

// The live lists and values of the library that screens follow. Each
// function creates the stream or watch, owned by `owner`, and hands every
// value to `sink`; the UI layer keeps the latest one.

// What the whole-library lists need besides the database: how to tell that
// background work or a library scan runs, and (for tests) the clock and timers.
struct LibraryStreamContext {
    std::shared_ptr<LibraryDatabase> database;
    const BackgroundWorkGate* gate = nullptr;  // the process's gate when left empty
    std::function<bool()> scanRunning;         // no scan when left empty
    const Clock* clock = nullptr;              // the system clock when left empty
    std::function<std::unique_ptr<StreamTimer>()> makeTimer;
    // The scan state's change notices; see TableStreamOptions.
    std::function<QMetaObject::Connection(QObject* receiver, std::function<void()> changed)> scanStateChanges;
};

template <class Row>
using RowsSink = std::function<void(const DbResult<std::vector<Row>>&)>;
// The whole-table streams hand their rows over.
template <class Row>
using RowsTaker = std::function<void(DbResult<std::vector<Row>>)>;

// All films, episodes and home-media rows, reloaded whole on a one-off worker
// after their table changes: at most every 400 ms, every 4 s while background
// work or a scan runs.
ThrottledTableStream<std::vector<LibraryMovie>>* libraryMoviesStream(QObject* owner,
                                                                     const LibraryStreamContext& context,
                                                                     RowsTaker<LibraryMovie> sink);
ThrottledTableStream<std::vector<LibraryEpisode>>* libraryEpisodesStream(QObject* owner,
                                                                         const LibraryStreamContext& context,
                                                                         RowsTaker<LibraryEpisode> sink);
// The episodes and films as the statistics dashboard reads them
// (`dashboardEpisodeRows`, `dashboardFilmRows`), on the same terms.
ThrottledTableStream<std::vector<DashboardFilm>>* dashboardMoviesStream(QObject* owner,
                                                                        const LibraryStreamContext& context,
                                                                        RowsTaker<DashboardFilm> sink);
ThrottledTableStream<std::vector<DashboardEpisode>>* dashboardEpisodesStream(QObject* owner,
                                                                             const LibraryStreamContext& context,
                                                                             RowsTaker<DashboardEpisode> sink);
ThrottledTableStream<std::vector<LibraryMediaItem>>* libraryMediaItemsStream(QObject* owner,
                                                                             const LibraryStreamContext& context,
                                                                             RowsTaker<LibraryMediaItem> sink);

// Smaller lists, queried again on every change of their table.
WatchedQuery<std::vector<LibraryEpisode>>* missingEpisodesWatch(QObject* owner,
                                                                std::shared_ptr<LibraryDatabase> database,
                                                                RowsSink<LibraryEpisode> sink);
WatchedQuery<std::vector<LibraryRoot>>* libraryRootsWatch(QObject* owner, std::shared_ptr<LibraryDatabase> database,
                                                          RowsSink<LibraryRoot> sink);
WatchedQuery<std::vector<ServerConnectionRow>>* serverConnectionsWatch(QObject* owner,
                                                                       std::shared_ptr<LibraryDatabase> database,
                                                                       RowsSink<ServerConnectionRow> sink);
WatchedQuery<std::vector<Playlist>>* playlistsWatch(QObject* owner, std::shared_ptr<LibraryDatabase> database,
                                                    RowsSink<Playlist> sink);
// Subtitle reviews whose status is "Pending".
WatchedQuery<std::vector<SubtitleReviewItem>>* pendingSubtitleReviewsWatch(QObject* owner,
                                                                           std::shared_ptr<LibraryDatabase> database,
                                                                           RowsSink<SubtitleReviewItem> sink);
// Match issues whose status is "open", respectively "ignored".
WatchedQuery<std::vector<ServerMatchIssue>>* openMatchIssuesWatch(QObject* owner,
                                                                  std::shared_ptr<LibraryDatabase> database,
                                                                  RowsSink<ServerMatchIssue> sink);
WatchedQuery<std::vector<ServerMatchIssue>>* ignoredMatchIssuesWatch(QObject* owner,
                                                                     std::shared_ptr<LibraryDatabase> database,
                                                                     RowsSink<ServerMatchIssue> sink);

// What the library roots, storage health and statistics show of missing rows.
struct MissingRowsSummary {
    std::optional<QDateTime> earliestRemoval;
    int withoutRemovalTime = 0;
    int withRemovalTime = 0;

    bool operator==(const MissingRowsSummary&) const = default;
};
// From the current missing episodes and films (an empty list while one is
// loading or failed): table rows or the dashboard's records, anything with a
// `removalDueAt`.
template <class Episode, class Film>
MissingRowsSummary summarizeMissingRows(const std::vector<Episode>& episodes, const std::vector<Film>& movies) {
    MissingRowsSummary summary;
    auto count = [&summary](const std::optional<QDateTime>& due) {
        if (!due) {
            ++summary.withoutRemovalTime;
            return;
        }
        ++summary.withRemovalTime;
        if (!summary.earliestRemoval || *due < *summary.earliestRemoval) summary.earliestRemoval = due;
    };
    for (const Episode& episode : episodes) count(episode.removalDueAt);
    for (const Film& movie : movies) count(movie.removalDueAt);
    return summary;
}

// The naming the server-match checks compare with, read once from the settings.
struct ServerMatchNaming {
    std::shared_ptr<LibraryDatabase> database;
    QString format;
    QString platform;
    QString wordCapitalization;
};
ServerMatchNaming readServerMatchNaming(std::shared_ptr<LibraryDatabase> database, const SettingsStore& settings);

}  // namespace vlx
