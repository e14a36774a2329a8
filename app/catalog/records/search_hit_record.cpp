/*
 * Copies a search hit's JSON into plain records, so that later code needs no JSON. Several fields
 * read overlapping keys in different orders, because each holds its own choice among the
 * spellings; swapping keys in one list changes which value wins there. The names are read by a
 * separate function that can also be used alone.
 */
#include "app/catalog/records/search_hit_record.h"

#include "app/catalog/records/record_readers.h"

namespace vlx {

namespace {

SearchHitValue searchHitValueOf(const Json* value) {
    SearchHitValue read;
    if (!value) return read;
    // Set apart from the text, so a field that is present but blank can be told from an absent
    // one.
    read.given = true;
    read.isText = value->is_string();
    read.text = textOf(value);
    return read;
}

}  // namespace

// Parses the stored text, whatever the JSON type was: " 42 " gives 42, while "42a" or a number too
// large for 64 bits gives nothing.
std::optional<qint64> SearchHitValue::wholeNumber() const {
    if (!given) return std::nullopt;
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

SearchHitNames searchHitNamesOf(const Json& hit) {
    SearchHitNames names;
    names.name = trimmedTextOf(fieldOf(hit, "name"));
    names.title = trimmedTextOf(fieldOf(hit, "title"));
    names.primaryName = trimmedTextOf(fieldOf(hit, "primary_name"));
    names.primaryLanguage = trimmedTextOf(fieldOf(hit, "primary_language"));
    if (const Json* translations = fieldOf(hit, "translations"); translations && translations->is_object()) {
        // Blank translations are kept as entries, so readers of the list must check for an empty
        // name.
        for (const auto& [code, value] : translations->items())
            names.translations.emplace_back(toQString(code), trimmedTextOf(&value));
    }
    if (const Json* aliases = fieldOf(hit, "aliases"); aliases && aliases->is_array()) {
        // Each entry adds one item, so the list keeps the reply's length and order even where a
        // name is blank.
        for (const Json& alias : *aliases)
            names.aliases << trimmedTextOf(alias.is_object() ? fieldOf(alias, "name") : &alias);
    }
    return names;
}

SearchHitRecord searchHitRecordOf(const Json& hit) {
    SearchHitRecord record;
    // This takes the one spelling only; the next field also accepts "tvdbId" when "tvdb_id" is
    // absent.
    record.tvdbId = wholeNumberOf(fieldOf(hit, "tvdb_id"));
    record.tvdbIdAnySpelling = wholeNumberOf(firstFieldOf(hit, {"tvdb_id", "tvdbId"}));
    record.anyId = searchHitValueOf(firstFieldOf(hit, {"tvdb_id", "id", "tvdbId"}));
    record.listedId = searchHitValueOf(firstFieldOf(hit, {"tvdb_id", "id"}));
    record.dated = searchHitValueOf(firstFieldOf(hit, {"release_date", "firstAired"}));
    record.aired = searchHitValueOf(firstFieldOf(hit, {"firstAired", "first_air_date"}));
    record.firstAired = textOf(fieldOf(hit, "firstAired"));
    record.released = textOf(firstFieldOf(hit, {"firstReleased", "release_date", "year"}));
    record.yearText = textOf(fieldOf(hit, "year"));
    record.imageUrl = trimmedTextOf(fieldOf(hit, "image_url"));
    record.pictureUrl = trimmedTextOf(firstFieldOf(hit, {"image_url", "thumbnail"}));
    record.overview = trimmedTextOf(fieldOf(hit, "overview"));
    record.slug = textOf(fieldOf(hit, "slug"));
    if (const auto year = wholeNumberOf(fieldOf(hit, "year"))) record.year = static_cast<int>(*year);
    // Searched for in the date fields as well, so it can be filled when "year" is absent.
    record.releaseYear = recordReleaseDate(hit);
    record.firstGenre = firstGenreName(&hit);
    // Kept untrimmed, unlike the names read below.
    record.writtenName = textOf(firstFieldOf(hit, {"name", "title"}));
    const Json* translations = fieldOf(hit, "translations");
    // Tells an empty translations object from none at all, which the list of names cannot show
    // because it is empty in both cases.
    record.translationsListed = translations && translations->is_object();
    record.names = searchHitNamesOf(hit);
    return record;
}

}  // namespace vlx
