#include "app/library/metadata/search_hit_record.h"

namespace vlx {

SearchHitNames searchHitNamesOf(const Json& hit) {
    SearchHitNames names;
    names.name = trimmedTextOf(fieldOf(hit, "name"));
    names.title = trimmedTextOf(fieldOf(hit, "title"));
    names.primaryName = trimmedTextOf(fieldOf(hit, "primary_name"));
    names.primaryLanguage = trimmedTextOf(fieldOf(hit, "primary_language"));
    if (const Json* translations = fieldOf(hit, "translations"); translations && translations->is_object()) {
        for (const auto& [code, value] : translations->items())
            names.translations.emplace_back(toQString(code), trimmedTextOf(&value));
    }
    if (const Json* aliases = fieldOf(hit, "aliases"); aliases && aliases->is_array()) {
        for (const Json& alias : *aliases)
            names.aliases << trimmedTextOf(alias.is_object() ? fieldOf(alias, "name") : &alias);
    }
    return names;
}

SearchHitRecord searchHitRecordOf(const Json& hit) {
    SearchHitRecord record;
    record.tvdbId = wholeNumberOf(fieldOf(hit, "tvdb_id"));
    record.tvdbIdAnySpelling = wholeNumberOf(firstFieldOf(hit, {"tvdb_id", "tvdbId"}));
    record.imageUrl = trimmedTextOf(fieldOf(hit, "image_url"));
    record.overview = trimmedTextOf(fieldOf(hit, "overview"));
    if (const auto year = wholeNumberOf(fieldOf(hit, "year"))) record.year = static_cast<int>(*year);
    record.names = searchHitNamesOf(hit);
    return record;
}

std::vector<SearchHitRecord> searchHitRecordsOf(const std::vector<Json>& hits) {
    std::vector<SearchHitRecord> records;
    records.reserve(hits.size());
    for (const Json& hit : hits) records.push_back(searchHitRecordOf(hit));
    return records;
}

}  // namespace vlx
