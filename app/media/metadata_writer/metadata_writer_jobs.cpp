/*
 * Runs the metadata batches in the background and connects the same writers to the renaming of
 * files. A started batch gets its own copies of the rows and templates and shares the state block
 * with the jobs object, so it does not depend on that object staying alive. A flag per kind of
 * batch turns away a second start, and the result travels through a promise. The rename path works
 * differently: its hooks call the writers directly on the calling thread, for one file, and report
 * NFO failures to the log only.
 */
#include "app/media/metadata_writer/metadata_writer_jobs.h"

#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_finders.h"
#include "app/media/metadata_writer/metadata_writer_service.h"
#include "app/media/metadata_writer/nfo_writer.h"
#include "app/yard/rename_provider.h"

#include <QDebug>
#include <QPromise>

#include <atomic>
#include <mutex>

namespace vlx {

// Held by shared pointer in both the jobs object and its running tasks, so it lives until the last
// of them is done.
struct MetadataWriterJobs::State {
    std::shared_ptr<LibraryDatabase> database;
    ProcessingCenter* registry = nullptr;
    std::atomic<bool> embedding = false;
    std::atomic<bool> writingNfo = false;
    // Guards `stop`, which one thread may replace for a new batch while another requests a stop on
    // it.
    std::mutex stopLock;
    std::stop_source stop;
};

MetadataWriterJobs::MetadataWriterJobs(std::shared_ptr<LibraryDatabase> database, const SettingsStore& settings,
                                       ProcessingCenter* registry, BackgroundWork runInBackground)
    : state_(std::make_shared<State>()), settings_(settings), runInBackground_(std::move(runInBackground)) {
    state_->database = std::move(database);
    state_->registry = registry;
}

MetadataWriterJobs::~MetadataWriterJobs() {
    // Only requests the stop and does not wait for the task. An NFO batch under way is not
    // affected.
    stopEmbed();
}

QFuture<EmbedBatchCounts> MetadataWriterJobs::embed(std::vector<LibraryEpisode> episodes,
                                                    std::vector<LibraryMovie> films) {
    // Test and set in one step, so of two calls at the same time just one starts a batch. The
    // other gets a default-constructed future that carries no result.
    if (state_->embedding.exchange(true)) return {};
    std::stop_token stop;
    {
        std::lock_guard lock(state_->stopLock);
        // A stop source cannot be reset once a stop was requested, so each batch needs a new one;
        // with the old one, a batch after a stopped one would end at once.
        state_->stop = std::stop_source();
        stop = state_->stop.get_token();
    }
    // Shared because the task fills it while this call still takes the future from it after
    // handing the task over.
    auto promise = std::make_shared<QPromise<EmbedBatchCounts>>();
    promise->start();
    // The templates are loaded here on the calling thread, so later changes to the settings do not
    // reach a batch already started.
    runInBackground_([state = state_, promise, templates = loadMetadataTemplates(settings_),
                      episodes = std::move(episodes), films = std::move(films), stop](std::stop_token closing) {
        // Closing the program stops the batch as the user's stop does.
        const std::stop_callback closes(closing, [&state] {
            // If closing was requested before the task got here, this runs at once while the
            // callback is being constructed, and the batch ends before its first file. The
            // `embedding` flag keeps the source from being replaced while the task runs, so it is
            // this batch's own.
            std::lock_guard lock(state->stopLock);
            state->stop.request_stop();
        });
        MetadataWriterService writer(*state->database);
        promise->addResult(embedMetadataBatch(writer, state->registry, episodes, films, templates, stop));
        // Cleared before the promise finishes, so code that reacts to the finished future can
        // start the next batch straight away.
        state->embedding = false;
        promise->finish();
    });
    return promise->future();
}

QFuture<NfoBatchCounts> MetadataWriterJobs::writeNfo(std::vector<LibraryEpisode> episodes,
                                                     std::vector<LibraryMovie> films) {
    // A separate flag from the embed batch's, so one batch of each kind may run side by side.
    if (state_->writingNfo.exchange(true)) return {};
    auto promise = std::make_shared<QPromise<NfoBatchCounts>>();
    promise->start();
    // The task ignores its stop token, so an NFO batch runs through all its rows.
    runInBackground_([state = state_, promise, templates = loadMetadataTemplates(settings_),
                      episodes = std::move(episodes), films = std::move(films)](std::stop_token) {
        promise->addResult(writeNfoBatch(*state->database, episodes, films, templates));
        state->writingNfo = false;
        promise->finish();
    });
    return promise->future();
}

bool MetadataWriterJobs::embedRunning() const {
    return state_->embedding;
}

// With no batch running this marks a source that the next `embed` replaces, so that batch is not
// stopped by it.
void MetadataWriterJobs::stopEmbed() {
    std::lock_guard lock(state_->stopLock);
    state_->stop.request_stop();
}

namespace {

// The library rows of the renamed file, when the library knows it.
struct RenamedRows {
    std::vector<LibraryEpisode> episodes;
    std::vector<LibraryMovie> films;
};

// Both lookups share one database run. A failed lookup gives empty rows, just as an unknown path
// does, and the caller then falls back to the renamed item's facts.
RenamedRows renamedRows(LibraryDatabase& database, const QString& path) {
    RenamedRows rows;
    const auto found = database.run([&](DbSession& session) -> DbResult<RenamedRows> {
        RenamedRows read;
        auto movie = libraryMovieByPath(session, path);
        if (!movie) return tl::make_unexpected(movie.error());
        if (*movie) read.films.push_back(**movie);
        auto episode = libraryEpisodeByPath(session, path);
        if (!episode) return tl::make_unexpected(episode.error());
        // The film wins when the path is known as both, so the file is not written twice.
        if (*episode && read.films.empty()) read.episodes.push_back(**episode);
        return read;
    });
    if (found) rows = *found;
    return rows;
}

// A row of the renamed file from the Switching Yard's facts, when the
// library has none yet.
RenamedRows rowsFromItem(const QString& path, const MediaItem& item) {
    RenamedRows rows;
    if (item.type == YardItemType::Tv) {
        LibraryEpisode episode;
        episode.filePath = path;
        episode.season = item.season;
        episode.episode = item.episode;
        episode.episodeTitle = item.episodeTitle;
        episode.seriesTmdbId = item.tmdbId;
        episode.seriesTvdbId = item.tvdbId;
        rows.episodes.push_back(episode);
    } else if (item.type == YardItemType::Movie) {
        LibraryMovie film;
        film.filePath = path;
        film.tmdbId = item.tmdbId;
        film.tvdbId = item.tvdbId;
        rows.films.push_back(film);
    }
    return rows;
}

// The rename hooks return nothing to their caller, so the log is where a failed write shows up.
void logNfoFailure(const Result<NfoWriteOutcome>& written) {
    if (!written) qWarning().noquote() << "MetadataWriterService: NFO not written:" << written.error();
}

}  // namespace

// Blocks until the file is done. It passes no registry and no stop token, so it shows no job and
// cannot be cancelled.
void embedRenamedFile(LibraryDatabase& database, const SettingsStore& settings, const QString& path,
                      const MediaItem& item) {
    RenamedRows rows = renamedRows(database, path);
    if (rows.episodes.empty() && rows.films.empty()) rows = rowsFromItem(path, item);
    MetadataWriterService writer(database);
    (void)embedMetadataBatch(writer, nullptr, rows.episodes, rows.films, loadMetadataTemplates(settings));
}

Result<NfoWriteOutcome> writeRenamedEpisodeNfo(LibraryDatabase& database, const QString& videoPath,
                                               const MediaItem& item, const QString& showName) {
    EpisodeNfo nfo;
    nfo.firstEpisode = static_cast<int>(item.episode.value_or(0));
    // Set only for a file that spans episodes: 3 to 4 gives a first of 3 and a last of 4.
    nfo.lastEpisode = item.episodeEnd ? std::optional(static_cast<int>(*item.episodeEnd)) : std::nullopt;
    nfo.episodeTitle = item.episodeTitle;
    nfo.season = static_cast<int>(item.season.value_or(0));
    nfo.showTitle = showName;
    // Title and plot come straight from the item here, without the user's templates that the batch
    // applies.
    nfo.plot = item.overview;
    return writeEpisodeNfo(database, videoPath, nfo);
}

Result<NfoWriteOutcome> writeRenamedMovieNfo(LibraryDatabase& database, const QString& videoPath,
                                             const MediaItem& item, const QString& title,
                                             const std::optional<QString>& year) {
    const auto id = [](const std::optional<qint64>& number) {
        return number ? std::optional(QString::number(*number)) : std::nullopt;
    };
    // The fields are filled by position. Both ids have the same type, so swapping them would still
    // compile and store each under the other's name.
    return writeMovieNfo(database, videoPath, MovieNfo{title, id(item.tmdbId), id(item.tvdbId), year, item.overview});
}

// `database` is called anew each time a hook runs, so the hooks follow whichever library is bound
// then and do nothing when there is none. The local shared pointer keeps that library alive for
// the length of the call. `settings` is captured by reference and must outlive the hooks.
void fillRenameMetadataHooks(RenameProvider& rename, std::function<std::shared_ptr<LibraryDatabase>()> database,
                             const SettingsStore& settings) {
    RenameProvider::LaterAreaHooks& hooks = rename.laterAreas();
    hooks.embedRenamedFile.fill([database, &settings](const QString& path, const MediaItem& item) {
        if (const std::shared_ptr<LibraryDatabase> bound = database()) embedRenamedFile(*bound, settings, path, item);
    });
    hooks.writeEpisodeNfo.fill([database](const QString& videoPath, const MediaItem& item, const QString& showName) {
        if (const std::shared_ptr<LibraryDatabase> bound = database()) {
            logNfoFailure(writeRenamedEpisodeNfo(*bound, videoPath, item, showName));
        }
    });
    hooks.writeMovieNfo.fill([database](const QString& videoPath, const MediaItem& item, const QString& title,
                                        const std::optional<QString>& year) {
        if (const std::shared_ptr<LibraryDatabase> bound = database()) {
            logNfoFailure(writeRenamedMovieNfo(*bound, videoPath, item, title, year));
        }
    });
}

// Must run before the settings object given to `fillRenameMetadataHooks` goes away, since the
// embed hook still refers to it.
void clearRenameMetadataHooks(RenameProvider& rename) {
    RenameProvider::LaterAreaHooks& hooks = rename.laterAreas();
    hooks.embedRenamedFile.clear();
    hooks.writeEpisodeNfo.clear();
    hooks.writeMovieNfo.clear();
}

}  // namespace vlx
