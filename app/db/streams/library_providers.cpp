/*
 * Ties each list of library rows to something that reads it again when its table changes. The
 * whole-table lists go through streamOptions and wholeTableLoad into a throttled stream, while the
 * smaller ones go through watchRows into a watched query. What differs between the functions is
 * the row type, the table name and the read, and these must agree: the table name is plain text,
 * so a wrong one still compiles and the list no longer follows its own table. The naming settings
 * at the end are a single read that follows nothing.
 */
#include "app/db/streams/library_providers.h"

#include "app/core/settings_store.h"
#include "app/db/queries/dashboard_rows.h"
#include "app/db/queries/library_file_queries.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/table_helpers.h"

namespace vlx {

namespace {

// context.database must be set, as it is dereferenced here. The clock and the gate may stay null,
// because the constructor of TableStreamThrottle puts the process's own in their place. The two
// intervals are not touched and keep their defaults.
TableStreamOptions streamOptions(const LibraryStreamContext& context, const char* table) {
    TableStreamOptions options;
    options.tables = {QString::fromLatin1(table)};
    options.changes = context.database->changes();
    options.clock = context.clock;
    options.gate = context.gate;
    options.scanRunning = context.scanRunning;
    options.scanStateChanges = context.scanStateChanges;
    // The factory is called once for each stream, because a throttle owns its timer. Without a
    // factory the pointer stays empty and the throttle makes a QtStreamTimer.
    if (context.makeTimer) options.timer = context.makeTimer();
    return options;
}

// A whole-table read on a one-off worker next to the connection.
template <class Row>
std::function<QFuture<DbResult<std::vector<Row>>>()> wholeTableLoad(std::shared_ptr<LibraryDatabase> database,
                                                                    DbResult<std::vector<Row>> (*read)(DbSession&)) {
    // The loader holds a share of the database, so the database lives at least as long as the
    // stream can still ask for a read. Each call starts a new worker.
    return [database, read] {
        // The read runs on the database object handed to the worker, not on the captured one,
        // which serves only to start the worker.
        return runOnDatabaseWorker([read](LibraryDatabase& worker) { return worker.run(read); }, database);
    };
}

template <class Row>
WatchedQuery<std::vector<Row>>* watchRows(QObject* owner, std::shared_ptr<LibraryDatabase> database, const char* table,
                                          typename WatchedQuery<std::vector<Row>>::Query query, RowsSink<Row> sink) {
    // The watch is told the table's name and nothing about the rows the query selects, so a change
    // to a row outside the result runs the query again too.
    return watchQuery<std::vector<Row>>(owner, std::move(database), {QString::fromLatin1(table)}, std::move(query),
                                        std::move(sink));
}

// The status is bound as a value, so the open and the ignored list share one SQL text and the word
// needs no quoting.
DbResult<std::vector<ServerMatchIssue>> matchIssuesWithStatus(DbSession& session, const QString& status) {
    return selectWhere<ServerMatchIssues>(session, "WHERE status = ?", {status});
}

}  // namespace

ThrottledTableStream<std::vector<LibraryMovie>>* libraryMoviesStream(QObject* owner,
                                                                     const LibraryStreamContext& context,
                                                                     RowsTaker<LibraryMovie> sink) {
    // wholeTableLoad takes its row type from the signature of allLibraryMovies, so it need not be
    // named a third time.
    return throttledTableStream<std::vector<LibraryMovie>>(owner, streamOptions(context, "library_movies"),
                                                           wholeTableLoad(context.database, &allLibraryMovies),
                                                           std::move(sink));
}

ThrottledTableStream<std::vector<LibraryEpisode>>* libraryEpisodesStream(QObject* owner,
                                                                         const LibraryStreamContext& context,
                                                                         RowsTaker<LibraryEpisode> sink) {
    return throttledTableStream<std::vector<LibraryEpisode>>(owner, streamOptions(context, "library_episodes"),
                                                             wholeTableLoad(context.database, &allLibraryEpisodes),
                                                             std::move(sink));
}

// Follows the same table as libraryMoviesStream. One change to library_movies therefore reaches
// both streams, and each waits on its own timer and does its own read.
ThrottledTableStream<std::vector<DashboardFilm>>* dashboardMoviesStream(QObject* owner,
                                                                        const LibraryStreamContext& context,
                                                                        RowsTaker<DashboardFilm> sink) {
    return throttledTableStream<std::vector<DashboardFilm>>(owner, streamOptions(context, "library_movies"),
                                                            wholeTableLoad(context.database, &dashboardFilmRows),
                                                            std::move(sink));
}

ThrottledTableStream<std::vector<DashboardEpisode>>* dashboardEpisodesStream(QObject* owner,
                                                                             const LibraryStreamContext& context,
                                                                             RowsTaker<DashboardEpisode> sink) {
    // Only the read differs from libraryEpisodesStream: dashboardEpisodeRows yields
    // DashboardEpisode records in place of table rows.
    return throttledTableStream<std::vector<DashboardEpisode>>(owner, streamOptions(context, "library_episodes"),
                                                               wholeTableLoad(context.database, &dashboardEpisodeRows),
                                                               std::move(sink));
}

ThrottledTableStream<std::vector<LibraryMediaItem>>* libraryMediaItemsStream(QObject* owner,
                                                                             const LibraryStreamContext& context,
                                                                             RowsTaker<LibraryMediaItem> sink) {
    return throttledTableStream<std::vector<LibraryMediaItem>>(owner, streamOptions(context, "library_media_items"),
                                                               wholeTableLoad(context.database, &allLibraryMediaItems),
                                                               std::move(sink));
}

WatchedQuery<std::vector<LibraryEpisode>>* missingEpisodesWatch(QObject* owner,
                                                                std::shared_ptr<LibraryDatabase> database,
                                                                RowsSink<LibraryEpisode> sink) {
    // This list is not throttled, unlike the streams over the same table: a scan that keeps
    // writing episodes makes it query again with each change notice.
    return watchRows<LibraryEpisode>(owner, std::move(database), "library_episodes", &missingFiles<LibraryEpisodes>,
                                     std::move(sink));
}

WatchedQuery<std::vector<LibraryRoot>>* libraryRootsWatch(QObject* owner, std::shared_ptr<LibraryDatabase> database,
                                                          RowsSink<LibraryRoot> sink) {
    // With no condition given, selectWhere reads every root. The lambda reduces it to a call that
    // takes the session alone, which is the form a watched query needs.
    return watchRows<LibraryRoot>(
        owner, std::move(database), "library_roots",
        [](DbSession& session) { return selectWhere<LibraryRoots>(session); }, std::move(sink));
}

WatchedQuery<std::vector<ServerConnectionRow>>* serverConnectionsWatch(QObject* owner,
                                                                       std::shared_ptr<LibraryDatabase> database,
                                                                       RowsSink<ServerConnectionRow> sink) {
    return watchRows<ServerConnectionRow>(owner, std::move(database), "server_connections", &allServerConnections,
                                          std::move(sink));
}

WatchedQuery<std::vector<Playlist>>* playlistsWatch(QObject* owner, std::shared_ptr<LibraryDatabase> database,
                                                    RowsSink<Playlist> sink) {
    // Only playlists is named here, so a write that touches other tables alone does not run this
    // query again.
    return watchRows<Playlist>(owner, std::move(database), "playlists", &allPlaylists, std::move(sink));
}

WatchedQuery<std::vector<SubtitleReviewItem>>* pendingSubtitleReviewsWatch(QObject* owner,
                                                                           std::shared_ptr<LibraryDatabase> database,
                                                                           RowsSink<SubtitleReviewItem> sink) {
    // A review that leaves the pending status changes this table, and so drops out of the list
    // with the next query.
    return watchRows<SubtitleReviewItem>(owner, std::move(database), "subtitle_review_items", &pendingReviewItems,
                                         std::move(sink));
}

WatchedQuery<std::vector<ServerMatchIssue>>* openMatchIssuesWatch(QObject* owner,
                                                                  std::shared_ptr<LibraryDatabase> database,
                                                                  RowsSink<ServerMatchIssue> sink) {
    // Both issue watches follow server_match_issues. When an issue goes from "open" to "ignored",
    // both query again: it leaves this list and enters the other. They are separate queries, so a
    // screen may get one new list before the other.
    return watchRows<ServerMatchIssue>(
        owner, std::move(database), "server_match_issues",
        [](DbSession& session) { return matchIssuesWithStatus(session, QStringLiteral("open")); }, std::move(sink));
}

WatchedQuery<std::vector<ServerMatchIssue>>* ignoredMatchIssuesWatch(QObject* owner,
                                                                     std::shared_ptr<LibraryDatabase> database,
                                                                     RowsSink<ServerMatchIssue> sink) {
    // The word must equal the stored status. One that no row carries gives an empty list, not an
    // error.
    return watchRows<ServerMatchIssue>(
        owner, std::move(database), "server_match_issues",
        [](DbSession& session) { return matchIssuesWithStatus(session, QStringLiteral("ignored")); }, std::move(sink));
}

ServerMatchNaming readServerMatchNaming(std::shared_ptr<LibraryDatabase> database, const SettingsStore& settings) {
    // The braces fill ServerMatchNaming in the order of its members. Three of them are QStrings,
    // so swapping two still compiles and mixes up the settings. A default applies only where
    // getString returns nothing: with none of the three stored, the result is "Scene", "Plex" and
    // "as_matched".
    return {std::move(database), settings.getString(QStringLiteral("format")).value_or(QStringLiteral("Scene")),
            settings.getString(QStringLiteral("platform")).value_or(QStringLiteral("Plex")),
            settings.getString(QStringLiteral("word_capitalization")).value_or(QStringLiteral("as_matched"))};
}

}  // namespace vlx
