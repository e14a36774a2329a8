#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vlx {

// The four kinds of media file. The name guess only ever gives TV or Movie; Photo and
// HomeVideo are assigned by the routing of photos and camera videos.
enum class MediaKind { TV, Movie, Photo, HomeVideo };

QString mediaKindName(MediaKind kind);

// A season and episode pair.
struct SeasonEpisode {
    int s = 0;
    int e = 0;
    friend bool operator==(const SeasonEpisode&, const SeasonEpisode&) = default;
};

// Which TV reading gave the result: the token reading of the classified words, or the ordered
// patterns tried on the whole name when the tokens find no episode. The two know different
// things (only the tokens list every episode or see a bare number), which the text form shows.
enum class EpisodeReading { Tokens, Patterns };

// What the TV reading of a name says besides the show's name; all none for a film.
struct ParsedEpisode {
    std::optional<int> season;
    std::optional<int> episode;
    // The last episode of a multi-episode file, above the episode.
    std::optional<int> episodeEnd;
    // Every episode as written, the episode first (token reading only).
    QList<int> allEpisodes;
    std::optional<int> part;
    std::optional<QString> partLetter;
    // The season is not written in the name: season 1, or the folder's.
    bool seasonInferred = false;
    // The season and episode come from a bare number ("Show.307", "0102 Title").
    bool bareNumericSE = false;
    // The other reading of a dotted number ("1.07") when it differs from the chosen one.
    std::optional<SeasonEpisode> altSE;
    // The show's name was taken from the folders, the file name giving none.
    bool showNameFromPath = false;
    // Bonus material of a season (extras, featurettes, a gag reel, deleted scenes).
    bool extra = false;
    EpisodeReading reading = EpisodeReading::Tokens;
};

// What only the film reading of a name says.
struct ParsedFilm {
    // Edition words as written, joiners read as spaces ("Director's Cut", "IMAX Edition").
    std::optional<QString> edition;
};

// The parsed reading of one media file name and path.
struct ParsedContext {
    // TV or Movie: which reading this is.
    MediaKind kind = MediaKind::Movie;
    // The show's name, or the film's title.
    QString showName;
    // The episode's title as written after the marker, or the film's title.
    QString candidateTitle;
    // The year as written (four digits).
    std::optional<QString> year;
    ParsedEpisode tv;
    ParsedFilm film;

    bool isTv() const { return kind == MediaKind::TV; }

    // The reading as compact JSON, its fields in the fixed order of its reading, e.g.
    // {"type":"Movie","showName":"Heat","s":null,...}. A TV reading from tokens writes
    // "showNameFromPath" and "extra" only when true, after the rest.
    QString toJson() const;
    // "ParsedContext(" + the JSON form + ")".
    QString toString() const;
};

}  // namespace vlx
