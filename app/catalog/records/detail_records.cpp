/*
 * Turns the JSON of a series or a film into plain records, so that later code need not deal with
 * the varying field names and shapes of the replies. seriesRecordOf and filmRecordOf are the ways
 * in, and both call recordHeadingOf for the names, aliases and pictures the two kinds share. A
 * series is read to the end even when a field has the wrong type; the first such field among
 * seasons, slug, network and status is noted in the record.
 */
#include "app/catalog/records/detail_records.h"

#include "app/catalog/records/record_readers.h"

namespace vlx {
namespace {

// Accepts just three letters from a to z after trimming and lowering: "ENG" gives "eng", while
// "en" and "e1g" give nullopt.
std::optional<QString> aliasLanguageOf(const Json& alias) {
    const QString code = trimmedTextOf(fieldOf(alias, "language")).toLower();
    if (code.size() != 3) return std::nullopt;
    for (QChar c : code) {
        if (c < u'a' || c > u'z') return std::nullopt;
    }
    return code;
}

// Takes the networks first and then the companies, each entry being either a plain text or an
// object with a name. Nothing removes duplicates, so a name found in both lists appears twice.
QStringList studioNamesOf(const Json& series) {
    QStringList names;
    for (const char* key : {"networks", "companies"}) {
        const Json* list = fieldOf(series, key);
        if (!list || !list->is_array()) continue;
        for (const Json& entry : *list) {
            if (entry.is_string())
                names << textOf(&entry);
            else if (const Json* name = fieldOf(entry, "name"))
                names << textOf(name);
        }
    }
    return names;
}

// A field's reading; a field of another kind than its own reads as nothing
// and is named in `odd` when it is the first such field.
std::optional<QString> readOrNote(Result<std::optional<QString>> read, std::optional<QString>& odd) {
    if (read) return std::move(*read);
    if (!odd) odd = read.error();
    return std::nullopt;
}

// The biggest number of seasons or episodes a reply is believed on.
constexpr qint64 kLargestCount = 100000;

// The first spelling with a usable value wins, not the first one present: a seasonCount of 0
// beside a number_of_seasons of 5 gives 5. The upper limit also makes the cast to int lossless.
std::optional<int> statedSeasonCount(const Json& series) {
    for (const char* key : {"seasonCount", "numberOfSeasons", "number_of_seasons"}) {
        const std::optional<qint64> count = wholeNumberOf(fieldOf(series, key));
        if (count && *count > 0 && *count <= kLargestCount) return static_cast<int>(*count);
    }
    return std::nullopt;
}

// An episode without a readable number gets 0, so it looks the same as one numbered 0.
ListedSeriesEpisode listedEpisodeOf(const Json& episode) {
    ListedSeriesEpisode listed;
    listed.number = wholeNumberOf(firstFieldOf(episode, {"number", "episodeNumber", "episode"})).value_or(0);
    if (const Json* name = firstFieldOf(episode, {"name", "episodeName"})) listed.name = textOf(name);
    listed.aired = textOf(firstFieldOf(episode, {"firstAired", "air_date"}));
    return listed;
}

std::vector<ListedSeason> listedSeasonsOf(const Json& series) {
    std::vector<ListedSeason> seasons;
    const Json* list = fieldOf(series, "seasons");
    if (!list || !list->is_array()) return seasons;
    for (const Json& entry : *list) {
        if (!entry.is_object()) continue;
        ListedSeason season;
        season.number = wholeNumberOf(firstFieldOf(entry, {"number", "seasonNumber"}));
        if (const Json* episodes = fieldOf(entry, "episodes"); episodes && episodes->is_array()) {
            // Created before the loop so that an empty episodes array gives a list with no
            // entries, which stays distinct from a season that states no list at all.
            season.episodes.emplace();
            for (const Json& episode : *episodes) {
                if (episode.is_object()) season.episodes->push_back(listedEpisodeOf(episode));
            }
        }
        seasons.push_back(std::move(season));
    }
    return seasons;
}

SeriesRecord seriesRecordReading(const Json& series) {
    SeriesRecord record;
    // A reference into the record, so each write to odd below sets the field of the result. The
    // order of the reads decides which field is named when several are wrong, and the seasons come
    // first.
    std::optional<QString>& odd = record.oddlyTypedField;
    if (auto seasons = seasonNumbersOf(series))
        record.airedSeasons = std::move(*seasons);
    else
        odd = seasons.error();
    // A missing slug is not noted as odd, only one of another type. The type is tested first
    // because get<std::string>() needs a string value.
    if (const Json* slug = fieldOf(series, "slug"); slug && slug->is_string()) {
        record.slug = toQString(slug->get<std::string>());
    } else if (slug && !odd) {
        odd = QStringLiteral("\"slug\" is not a text");
    }
    record.network = readOrNote(seriesNetworkOf(series), odd);
    record.status = readOrNote(seriesStatusOf(series), odd);
    // The localized text wins whenever its field is found, even if it reads as empty; the plain
    // overview is used only when that field is absent.
    const Json* localizedOverview = fieldOf(series, "localized_overview");
    record.overview = textOf(localizedOverview ? localizedOverview : fieldOf(series, "overview"));
    record.firstAired = textOf(fieldOf(series, "firstAired"));
    // Unlike firstAired above, airedOn also accepts first_air_date, and it is left untouched when
    // neither field is found.
    if (const Json* aired = firstFieldOf(series, {"firstAired", "first_air_date"})) record.airedOn = textOf(aired);
    record.nameAsWritten = textOf(fieldOf(series, "name"));
    record.studioNames = studioNamesOf(series);
    record.posterUrl = textOf(fieldOf(series, "image"));
    record.imageUrl = recordImageUrl(series);
    const Json* localizedName = fieldOf(series, "localized_name");
    record.localizedNameOrName = trimmedTextOf(localizedName ? localizedName : fieldOf(series, "name"));
    record.seasonCount = statedSeasonCount(series);
    record.listedSeasons = listedSeasonsOf(series);
    // empty() is also true for null and for an empty array, so is_object() limits this to a reply
    // of {}.
    record.emptyReply = series.is_object() && series.empty();
    record.genresJson = seriesGenresJson(series);
    if (const Json* remoteIds = fieldOf(series, "remoteIds"); remoteIds && remoteIds->is_array())
        record.remoteIds = SeriesRemoteIds{tmdbIdOf(*remoteIds), imdbIdOf(*remoteIds)};
    record.heading = recordHeadingOf(series);
    return record;
}

}  // namespace

// Keeps several forms of the name side by side, as different readers pick them, instead of
// settling on one here.
RecordHeading recordHeadingOf(const Json& record) {
    RecordHeading heading;
    heading.displayName = recordDisplayName(record);
    heading.writtenName = textOf(firstFieldOf(record, {"name", "title"}));
    heading.nameOrTitle = recordNameOrTitle(record);
    heading.localizedName = trimmedTextOf(fieldOf(record, "localized_name"));
    heading.primaryName = trimmedTextOf(fieldOf(record, "primary_name"));
    heading.originalLanguage = trimmedTextOf(fieldOf(record, "originalLanguage"));
    if (const Json* aliases = fieldOf(record, "aliases"); aliases && aliases->is_array()) {
        for (const Json& entry : *aliases) {
            // An alias is either an object or a bare text. {"name": " Dark ", "language": "DEU"}
            // gives the name "Dark", the checked code "deu" and the language as written, "DEU"; a
            // bare text has neither language value.
            if (entry.is_object())
                heading.aliases.push_back({trimmedTextOf(fieldOf(entry, "name")), aliasLanguageOf(entry),
                                           textOf(fieldOf(entry, "language"))});
            else
                heading.aliases.push_back({trimmedTextOf(&entry), std::nullopt, std::nullopt});
        }
    }
    if (const Json* translations = fieldOf(record, "nameTranslations"); translations && translations->is_array()) {
        for (const Json& entry : *translations) heading.nameTranslations.push_back(textOf(&entry));
    }
    heading.releaseYear = recordReleaseDate(record);
    heading.pictureAsWritten = trimmedTextOf(firstFieldOf(record, {"image", "image_url"}));
    heading.imageUrlField = trimmedTextOf(fieldOf(record, "image_url"));
    heading.names = searchHitNamesOf(record);
    return heading;
}

// The runtime is read by two different readers and both results are kept. The TMDB id is set only
// when the film has a remoteIds field.
FilmRecord filmRecordOf(const Json& film) {
    FilmRecord record;
    record.overview = recordOverviewText(film);
    record.runtimeMinutes = recordRuntimeMinutes(film);
    record.truncatedRuntimeMinutes = runtimeMinutesOf(&film);
    if (const Json* remoteIds = fieldOf(film, "remoteIds")) record.tmdbId = tmdbIdOf(*remoteIds);
    record.genresJson = recordGenres(film);
    record.firstGenre = firstGenreName(&film);
    record.imageUrl = recordImageUrl(film);
    record.heading = recordHeadingOf(film);
    return record;
}

SeriesRecord seriesRecordOf(const Json& series) {
    return seriesRecordReading(series);
}

}  // namespace vlx
