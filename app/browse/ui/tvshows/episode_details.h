#pragma once

#include "app/browse/media/media_details_model.h"
#include "app/browse/ui/media_details/media_details_page.h"
#include "app/core/guarded_continuation.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/series_episode_caches.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;
class PosterArtLookups;

// What the episode details panel reads besides the episode.
struct EpisodeDetailsServices {
    std::shared_ptr<LibraryDatabase> database;
    BackgroundRunner runInBackground;
    PosterArtLookups* posters = nullptr;  // none: the placeholder stays
};

// The episode and the show it is opened in.
struct EpisodeDetailsInputs {
    QString showKey;
    QString showDisplayName;
    LibraryEpisode episode;
    // The show's series ids: the episode's own, else the most common of the show's episodes.
    std::optional<qint64> seriesTvdbId;
    std::optional<qint64> seriesTmdbId;
    AttentionFlags attention;
};

// The details page of one episode: the media details page filled by
// `buildEpisodeDetails`. The cached record of the episode (its name, overview,
// first airing and runtime) and the show's poster are read off the UI
// thread; until they arrive the panel shows what does not depend on them.
class EpisodeDetailsPanel : public MediaDetailsPage {
    Q_OBJECT
public:
    EpisodeDetailsPanel(EpisodeDetailsServices services, QWidget* parent = nullptr);

    void showEpisode(const EpisodeDetailsInputs& inputs);
    qint64 episodeId() const { return inputs_.episode.id; }

Q_SIGNALS:
    // The cached record was read (none when the cache has no such episode).
    void cachedEpisodeRead(bool found);

private:
    void refill();

    EpisodeDetailsServices services_;
    EpisodeDetailsInputs inputs_;
    std::optional<CachedEpisode> cached_;
    PosterThumbnail::Source poster_;
    int generation_ = 0;
    // Last: it goes first, so that nothing is delivered to a panel half gone.
    BackgroundCalls calls_;
};

}  // namespace vlx
