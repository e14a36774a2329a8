/*
 * Fills the details page of an episode at once with what is known, then again as the cached record
 * and the poster arrive. Both are fetched in the background, in no fixed order, and each answer
 * stores its part and rebuilds the page from all stored parts. A counter raised for each newly
 * shown episode lets late answers for an earlier one be dropped.
 */
#include "app/browse/ui/tvshows/episode_details.h"

#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"
#include "app/identify/metadata/poster_art_lookups.h"
#include "app/ui_kit/basic_controls.h"

namespace vlx {

namespace {

// The cached record of one episode of a series, or none; blocks on the database.
std::optional<CachedEpisode> cachedEpisodeOf(LibraryDatabase& database, qint64 seriesTvdbId, qint64 season,
                                             qint64 episode) {
    // A failed read ends up the same as a series without this episode: the caller gets none.
    auto rows = database.run([&](DbSession& session) { return cachedEpisodesOfSeries(session, seriesTvdbId); });
    if (!rows) return std::nullopt;
    for (const CachedEpisode& row : *rows) {
        if (row.season == season && row.episode == episode) return row;
    }
    return std::nullopt;
}

}  // namespace

// The base class is built before the members, so it reads the runner before `services` is moved
// from; `calls_` comes later and must use the member.
EpisodeDetailsPanel::EpisodeDetailsPanel(EpisodeDetailsServices services, QWidget* parent)
    : MediaDetailsPage(appIcon(QStringLiteral("tv")), services.runInBackground, parent),
      services_(std::move(services)),
      calls_(this, services_.runInBackground) {}

void EpisodeDetailsPanel::showEpisode(const EpisodeDetailsInputs& inputs) {
    const bool sameFile = inputs.episode.id == inputs_.episode.id && inputs.showKey == inputs_.showKey &&
                          inputs.seriesTvdbId == inputs_.seriesTvdbId && inputs.seriesTmdbId == inputs_.seriesTmdbId &&
                          inputs.episode.season == inputs_.episode.season &&
                          inputs.episode.episode == inputs_.episode.episode;
    inputs_ = inputs;
    // Other fields, such as the attention flags, may still have changed, so the page is refilled,
    // but the record and poster already read are kept.
    if (sameFile) {
        refill();
        return;
    }
    cached_.reset();
    poster_ = {};
    const int generation = ++generation_;
    refill();

    const LibraryEpisode& episode = inputs.episode;
    if (inputs.seriesTvdbId && episode.season && episode.episode && services_.database) {
        calls_.run<std::optional<CachedEpisode>>(
            [database = services_.database, tvdb = *inputs.seriesTvdbId, season = *episode.season,
             number = *episode.episode](std::stop_token) { return cachedEpisodeOf(*database, tvdb, season, number); },
            [this, generation](const std::optional<CachedEpisode>& cached) {
                // If episode A was opened as 1 and B as 2, A's answer still carries 1 and is
                // ignored.
                if (generation != generation_) return;
                cached_ = cached;
                refill();
                Q_EMIT cachedEpisodeRead(cached.has_value());
            });
    }
    if (services_.posters != nullptr && (inputs.seriesTvdbId || inputs.seriesTmdbId)) {
        continueOnThreadOf(
            this, services_.posters->showPosterImage(inputs.showKey, inputs.seriesTmdbId, inputs.seriesTvdbId),
            [this, generation](const std::optional<QString>& file) {
                if (generation != generation_ || !file) return;
                poster_.file = *file;
                refill();
            });
    }
}

void EpisodeDetailsPanel::refill() {
    showDetails(buildEpisodeDetails(inputs_.episode, inputs_.showDisplayName, cached_, inputs_.attention), poster_);
}

}  // namespace vlx
