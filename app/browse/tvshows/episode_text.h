#pragma once

#include "app/browse/movies/film_chips.h"
#include "app/browse/movies/film_details_text.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/series_episode_caches.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace vlx {

// The texts an episode is shown with on its row, in its details panel and in
// its context menu. Pure functions of the episode (and, for the details, of
// the cached episode record and the show's display name).

// The episode's title: `episode_title`, or the file name when it has none or
// a blank one.
QString episodeTitle(const LibraryEpisode& episode);

// "S01E02": season and episode with at least two digits, none counting as 0;
// longer numbers are kept whole ("S01E123").
QString episodeCode(const std::optional<qint64>& season, const std::optional<qint64>& episode);

// The code of every episode the file stands for: "S01E02", or "S01E01–E03"
// for a multi-episode file.
QString episodeSpanCode(const LibraryEpisode& episode);

// "S01E02 — <title>", "S01E01–E02 — <title>"
QString episodeTitleLine(const LibraryEpisode& episode);

// The match sentence of the episode, the match counting as confirmed when the
// user made it.
QString episodeStatusText(const LibraryEpisode& episode);
// A "Matched" episode the user did not confirm whose confidence is 59 or less.
bool episodeNeedsVerification(const LibraryEpisode& episode);
// "Unmatched", "Mismatch", "Suspect" or "Unidentified": the user has a match
// decision to make.
bool episodeAwaitsMatchDecision(const LibraryEpisode& episode);
// Whether the row offers its Fix match button: a decision to make, or a match
// too unsure to trust.
bool episodeOffersFixMatch(const LibraryEpisode& episode);

// The tooltip of the row's Fix match button: "Fix match — <status text>".
QString episodeFixMatchTooltip(const LibraryEpisode& episode);

// "1080p  |  Sub: eng  |  Matched"
QString episodeFactsLine(const LibraryEpisode& episode);

// A coloured badge of the facts line; colours as 0xRRGGBB for the dark and
// the light theme.
struct TechnicalBadge {
    FilmChipKind kind;
    QString text;
    quint32 darkRgb;
    quint32 lightRgb;
    friend bool operator==(const TechnicalBadge&, const TechnicalBadge&) = default;
};
// The HDR badge (HDR files only), the video and the audio codec badges (each
// only when known), in that order; labels as the film chips read them.
std::vector<TechnicalBadge> technicalBadges(const LibraryEpisode& episode);

// The path the row shows: the display path, else the file path.
QString episodeShownPath(const LibraryEpisode& episode);
// The facts beside the path: the size when known and "hardlinked ×<n>" for
// two links or more, joined by " · "; empty when neither applies.
QString episodePathFacts(const LibraryEpisode& episode);

// One entry of the episode's Copy submenu.
struct EpisodeCopyEntry {
    QString label;        // "Show name", "Filename", "TVDB ID (81189)", ...
    QString text;         // what goes on the clipboard
    QString noticeLabel;  // follows "Copied "
    friend bool operator==(const EpisodeCopyEntry&, const EpisodeCopyEntry&) = default;
};
// The Copy submenu in order. "Show name" copies the show key, which may differ
// from the name the page shows for the show.
std::vector<EpisodeCopyEntry> episodeCopyEntries(const LibraryEpisode& episode, const QString& showKey);

// The series an episode's poster and cached record are looked up by: its own
// ids, each else the one most of the show's episodes carry.
struct EpisodeSeriesIds {
    std::optional<qint64> tvdb;
    std::optional<qint64> tmdb;
    friend bool operator==(const EpisodeSeriesIds&, const EpisodeSeriesIds&) = default;
};
EpisodeSeriesIds episodeSeriesIds(const LibraryEpisode& episode,
                                  const std::vector<const LibraryEpisode*>& showEpisodes);

// What the episode details panel shows in its text slots.
struct EpisodeDetailsText {
    QString backLabel;    // "Back to <show>"
    QString title;        // the show's display name
    QString heading;      // "S01E02 · <episode title>"
    QString summaryLine;  // "1080p · HEVC · 1.2 GB · subtitled"
    std::optional<QString> description;
    std::vector<FilmFact> facts;
    friend bool operator==(const EpisodeDetailsText&, const EpisodeDetailsText&) = default;
};
// `cached` is the cached record of the episode's series, season and episode
// once it has been read; until then the rows that come from it are left out.
EpisodeDetailsText episodeDetailsText(const LibraryEpisode& episode, const QString& showDisplayName,
                                      const std::optional<CachedEpisode>& cached);

}  // namespace vlx
