#pragma once

#include <QString>

#include <optional>

namespace vlx {

// What a film's NFO file says.
struct MovieNfo {
    QString title;
    std::optional<QString> tmdbId;
    std::optional<QString> tvdbId;
    std::optional<QString> year;
    std::optional<QString> plot;
};

// What an episode file's NFO file says: one block per episode the file holds,
// from `firstEpisode` to `lastEpisode` when that is above it and at most 19
// further, else the first alone.
struct EpisodeNfo {
    int firstEpisode = 0;
    std::optional<QString> episodeTitle;  // one text; "A & B" splits over two episodes
    int season = 0;
    QString showTitle;
    std::optional<int> lastEpisode;
    std::optional<QString> plot;  // in the first block only
};

// The NFO file beside a video: its path, last extension replaced by ".nfo".
QString nfoPathFor(const QString& mediaPath);

// The documents as UTF-8 text, every line ending in a line feed, children
// indented by two spaces, texts escaped for XML.
QString movieNfoDocument(const MovieNfo& movie);
QString episodeNfoDocument(const EpisodeNfo& episode);

}  // namespace vlx
