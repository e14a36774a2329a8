#pragma once

#include "app/browse/movies/attention_flags.h"
#include "app/browse/movies/film_details_text.h"
#include "app/catalog/scan/track_inventory.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/series_episode_caches.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// What the details page of one library file shows, in the page's order. The
// pieces only a screen can make (the poster, the actions, the close action)
// are handed to the page beside it.
struct MediaDetails {
    QString backLabel;  // tooltip of the back button
    QString title;
    QString subtitle;  // may be empty
    QString summaryLine;
    std::optional<QString> description;
    AttentionFlags chips;  // shown only when a count is above 0
    std::vector<FilmFact> facts;
    std::optional<TrackInventory> tracks;  // none: no track list has been read
    QString path;

    friend bool operator==(const MediaDetails&, const MediaDetails&) = default;
};

// The details of a film: "Back to Movies", its heading with the year, its
// summary, overview, facts (with "Year" and "TMDB id"), stored tracks and path.
MediaDetails buildFilmDetails(const LibraryMovie& film, const std::optional<QString>& titleOverride,
                              const QString& matchText, const AttentionFlags& chips);

// The details of an episode: "Back to " and the show's name, the show's name as
// title, its code and title below, its facts, stored tracks and path.
// `cached` is the episode's cached record once it has been read.
MediaDetails buildEpisodeDetails(const LibraryEpisode& episode, const QString& showDisplayName,
                                 const std::optional<CachedEpisode>& cached, const AttentionFlags& chips);

// "A1 · AAC 5.1 · English · Commentary · default": "A" or "S" and the number,
// the codec in capitals (PGS and SRT by their short names) with the channel
// layout when known, the language's English name or "untagged", then the
// trimmed title, "default" and "forced" when they apply.
QString trackLine(const MediaTrack& track, int number);

// One row of the track list.
struct TrackListRow {
    enum class Icon { audio, subtitle };
    Icon icon = Icon::audio;
    QString text;
    friend bool operator==(const TrackListRow&, const TrackListRow&) = default;
};

// The rows of "Audio and subtitle tracks": the audio tracks numbered from 1,
// then the subtitle tracks numbered from 1, or the one row "No subtitle track
// inside the file"; video tracks are not listed. None when no inventory has
// been stored: the page then says the probe has not reached the file. An
// inventory stored empty was read from a file without audio or subtitles and
// lists as such.
std::optional<std::vector<TrackListRow>> trackListRows(const std::optional<TrackInventory>& tracks);

}  // namespace vlx
