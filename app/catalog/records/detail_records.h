#pragma once

#include "app/base/result.h"
#include "app/catalog/records/search_hit_record.h"
#include "app/core/json_fields.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// The detail replies of the hosted metadata service, read once into what the
// library keeps of them. Titles in the reader's language are not here: they
// depend on its language choices and are read by record_names.

// One of a reply's other names: a text, or an object with a name and a language.
struct RecordAlias {
    QString name;  // trimmed
    // A three-letter code in lower case; nothing for a plain text or any other code.
    std::optional<QString> language;
    // The object's "language" as written; nothing for a plain text.
    std::optional<QString> writtenLanguage;
};

// What a detail reply, of a film or a series, says to name it and show it in
// a list, before any language choice.
struct RecordHeading {
    QString displayName;               // "name" when present (even blank), else "title"; trimmed
    QString writtenName;               // "name", else "title", as written
    QString nameOrTitle;               // "name" unless blank, else "title"; trimmed
    QString localizedName;             // trimmed
    QString primaryName;               // trimmed
    QString originalLanguage;          // trimmed, as written
    std::vector<RecordAlias> aliases;  // in the reply's order; none when "aliases" is not a list
    // The languages it has a name in, as written; none when not a list.
    std::vector<QString> nameTranslations;
    QString releaseYear;               // see recordReleaseDate; empty when none
    QString pictureAsWritten;          // "image", else "image_url", trimmed, whatever the address
    QString imageUrlField;             // "image_url" alone, trimmed
    // The names read as a search hit's are, for the rules that match a
    // fetched name against a file's.
    SearchHitNames names;
};

RecordHeading recordHeadingOf(const Json& record);

// A film's details. Never fails: what is absent, null or unusable is nothing.
struct FilmRecord {
    QString overview;                      // trimmed; empty when none
    std::optional<qint64> runtimeMinutes;  // positive minutes; a fractional number gives nothing, 42.0 too
    // The same, with a fractional number of minutes cut to its whole minutes
    // when at least one (see runtimeMinutesOf).
    std::optional<qint64> truncatedRuntimeMinutes;
    std::optional<qint64> tmdbId;          // from its "remoteIds"
    std::optional<QString> genresJson;     // the genre names as a JSON array text
    std::optional<QString> firstGenre;     // the first genre with a name
    std::optional<QString> imageUrl;       // an http or https address only
    RecordHeading heading;
};

FilmRecord filmRecordOf(const Json& film);

// The ids a series reply gives for it on other services.
struct SeriesRemoteIds {
    std::optional<qint64> tmdbId;
    std::optional<QString> imdbId;
};

// An episode listed inside a series reply's season.
struct ListedSeriesEpisode {
    qint64 number = 0;            // "number", else "episodeNumber", else "episode"; 0 when none
    std::optional<QString> name;  // "name", else "episodeName", as text
    QString aired;                // "firstAired", else "air_date", as text
};

// A season object of a series reply's "seasons" list.
struct ListedSeason {
    std::optional<qint64> number;  // "number", else "seasonNumber", as a whole number
    // Its episode objects, in order; nothing when "episodes" is not a list.
    std::optional<std::vector<ListedSeriesEpisode>> episodes;
};

// A series' details as the library reads them.
struct SeriesRecord {
    std::vector<int> airedSeasons;  // 1 and up, ascending, no repeats
    std::optional<QString> slug;
    std::optional<QString> network;
    std::optional<QString> status;
    QString overview;    // the localized overview where the reply has one
    QString firstAired;  // as the reply writes it
    // "firstAired", else "first_air_date", as text; nothing when it has neither.
    std::optional<QString> airedOn;
    QString nameAsWritten;  // "name" alone, as written
    // The names of its networks, then of its companies, as written: each a
    // text or an object's "name"; other entries are passed over.
    QStringList studioNames;
    QString posterUrl;   // the reply's "image", as written
    std::optional<QString> imageUrl;  // an http or https address only
    // "localized_name" when present, else "name", trimmed.
    QString localizedNameOrName;
    // The first of "seasonCount", "numberOfSeasons", "number_of_seasons" that
    // is a whole number from 1 to 100000.
    std::optional<int> seasonCount;
    // The object entries of "seasons"; none when it is not a list.
    std::vector<ListedSeason> listedSeasons;
    bool emptyReply = false;  // the reply was an empty object
    std::optional<QString> genresJson;
    // Nothing when the reply has no list of remote ids, so that a reply
    // without one does not count as checked.
    std::optional<SeriesRemoteIds> remoteIds;
    RecordHeading heading;
    // The first of the seasons, slug, network and status fields that is not
    // of its own kind, named; such a field reads as nothing.
    std::optional<QString> oddlyTypedField;
};

// Never fails: seasons that are not a list of numbered seasons (no aired
// seasons then) and a slug, network or status name that is not a text are
// nothing, and the first such field is named in `oddlyTypedField` for the
// readers that refuse such a reply.
SeriesRecord seriesRecordOf(const Json& series);

}  // namespace vlx
