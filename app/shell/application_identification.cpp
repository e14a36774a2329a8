#include "app/shell/application_identification.h"

#include "app/core/online_mode.h"
#include "app/library/identify/match_confidence_backfill.h"
#include "app/library/identify/movie_identify_phase.h"
#include "app/library/identify/show_identify_phase.h"
#include "app/library/metadata/media_server_connection.h"
#include "app/shell/app_providers.h"

#include <QDebug>

namespace vlx {

ApplicationIdentification::ApplicationIdentification(AppProviders& providers)
    : providers_(providers),
      servers_({providers.db().database(), sharedSecureStoreReader(), http_, providers.library().metadataClient(),
                providers.core().settings(), providers.core().gate(), providers.core().clock()}),
      routing_({providers.db().database(), providers.core().settings(), providers.core().clock(),
                [&providers] { providers.views().refreshStatsCache(); }}),
      run_(std::make_unique<LibraryIdentify>(
          LibraryIdentifyServices{providers.core().settings(), providers.core().gate(), providers.db().database(),
                                  [&providers](qint64 tvdbId) { return providers.library().seedSeries(tvdbId); },
                                  &providers.core().processingCenter()},
          phases())) {}

LibraryIdentifyPhases ApplicationIdentification::phases() {
    LibraryIdentifyPhases phases;
    phases.serverPrePass = [this](IdentifyRun& run) {
        const auto counts =
            servers_.ServerPrePass([&run](const QString& line) { run.setProgress(line); }, run.stopToken());
        if (!counts) qWarning().noquote() << QStringLiteral("[LibraryIdentify] server pre-pass failed: ") + counts.error();
    };
    phases.movies = [this](IdentifyRun& run) {
        identifyMovies(
            {providers_.db().database(), providers_.library().metadataClient(), providers_.core().clock()},
            [this](const std::vector<qint64>& rowIds) { routing_.routeMissesToHomeMedia({}, rowIds); }, run);
    };
    phases.shows = [this](IdentifyRun& run) {
        identifyShows(
            {providers_.db().database(), providers_.library().metadataClient(), providers_.core().clock()},
            [this](const QStringList& names) { routing_.routeMissesToHomeMedia(names, {}); }, run);
    };
    phases.confidence = [this](IdentifyRun& run) {
        MatchConfidenceBackfillHooks hooks;
        if (readUseOnlineMode(providers_.core().settings()))
            hooks.fetchEpisodeLists = [this](qint64 seriesId) { return providers_.library().seedSeries(seriesId); };
        hooks.progress = [&run](const QString& showName) { run.setProgress(showName); };
        hooks.shouldStop = [&run] { return run.stopRequested(); };
        backfillMatchConfidence(providers_.db().database(), providers_.core().settings(), hooks);
    };
    phases.homeVideoBackfill = [this] { routing_.homeVideoBackfill(); };
    return phases;
}

}  // namespace vlx
