/*
 * Builds the library identification run and supplies the work for each of its phases. Every phase
 * is a closure that the run calls with its IdentifyRun, through which progress is reported and
 * stop requests are read. The phases share the database, the metadata client and the settings, and
 * film and show misses both end in the same routing object. Counts and errors of the server
 * pre-pass go to the log, not back to the run.
 */
#include "app/shell/application_identification.h"

#include "app/core/core_provider.h"
#include "app/core/online_mode.h"
#include "app/db/db_provider.h"
#include "app/home_media/library_provider.h"
#include "app/identify/match_confidence_backfill.h"
#include "app/identify/movie_identify_phase.h"
#include "app/identify/show_identify_phase.h"
#include "app/servers/item_reads/media_server_connection.h"
#include "app/views/views_provider.h"

#include <QDebug>

namespace vlx {

// Member order matters here: servers_ takes http_, and phases() is called while run_ is being
// built, so everything the closures use has to be declared before run_. The closures keep only a
// pointer to this object and reach servers_ and routing_ when a phase runs.
ApplicationIdentification::ApplicationIdentification(CoreProvider& core, DbProvider& db, LibraryProvider& library,
                                                     ViewsProvider& views)
    : core_(core),
      db_(db),
      library_(library),
      servers_({db.database(), sharedSecureStoreReader(), http_, library.metadataClient(), core.settings(), core.gate()}),
      routing_({db.database(), core.settings(), core.clock(), [&views] { views.refreshStatsCache(); }}),
      run_(std::make_unique<LibraryIdentify>(
          LibraryIdentifyServices{core.settings(), core.gate(), db.database(),
                                  [&library](qint64 tvdbId) { return library.seedSeries(tvdbId); },
                                  &core.processingCenter()},
          phases())) {}

// The thumbnail phases ask for their hook at the moment they run, so a hook filled after
// construction is still picked up.
LibraryIdentifyPhases ApplicationIdentification::phases() {
    return LibraryIdentifyPhases{
        .serverPrePass =
            [this](IdentifyRun& run) {
                const auto counts =
                    servers_.ServerPrePass([&run](const QString& line) { run.setProgress(line); }, run.stopToken());
                // A failed pre-pass is logged and the phase returns normally. Two zero counts log
                // nothing, while 0 episodes and 2 films still give a line.
                if (!counts) {
                    qWarning().noquote() << QStringLiteral("[LibraryIdentify] server pre-pass failed: ") +
                                                counts.error();
                } else if (counts->episodesMatched > 0 || counts->filmsMatched > 0) {
                    qInfo().noquote() << QStringLiteral(
                                             "[LibraryIdentify] server pre-pass: %1 episode(s) and %2 film(s) "
                                             "took their media server's match")
                                             .arg(counts->episodesMatched)
                                             .arg(counts->filmsMatched);
                }
            },
        .movies =
            [this](IdentifyRun& run) {
                // Films are routed by row id, so the list of show names stays empty.
                identifyMovies(
                    {db_.database(), library_.metadataClient(), core_.clock()},
                    [this](const std::vector<qint64>& rowIds) { routing_.routeMissesToHomeMedia({}, rowIds); }, run);
            },
        .shows =
            [this](IdentifyRun& run) {
                // Shows are the mirror case: names are passed and the row ids stay empty.
                identifyShows(
                    {db_.database(), library_.metadataClient(), core_.clock()},
                    [this](const QStringList& names) { routing_.routeMissesToHomeMedia(names, {}); }, run);
            },
        .videoThumbnails = [](IdentifyRun& run) { videoThumbnailPhaseHook()(run); },
        .pictureThumbnails = [](IdentifyRun& run) { pictureThumbnailPhaseHook()(run); },
        .confidence =
            [this](IdentifyRun& run) {
                // Episode lists are fetched only in online mode; without them
                // shows are scored with what is cached.
                const bool online = readUseOnlineMode(core_.settings());
                const auto fetch = [this](qint64 seriesId) { return library_.seedSeries(seriesId); };
                // The online setting is read once per phase, so switching it midway does not
                // change the fetch hook. The explicit std::function gives both branches of the
                // conditional a common type; a bare lambda and nullptr have none.
                backfillMatchConfidence(db_.database(), core_.settings(),
                                        MatchConfidenceBackfillHooks{
                                            .fetchEpisodeLists = online ? std::function<bool(qint64)>(fetch) : nullptr,
                                            .progress = [&run](const QString& showName) { run.setProgress(showName); },
                                            .shouldStop = [&run] { return run.stopRequested(); },
                                        });
            },
        .homeVideoBackfill = [this] { routing_.homeVideoBackfill(); },
    };
}

}  // namespace vlx
