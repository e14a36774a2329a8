#pragma once

#include "app/core/json_fields.h"

#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace vlx {

// The names a search hit of the hosted service gives, read once. Texts are
// trimmed; a number or other value stands as its JSON text.
struct SearchHitNames {
    QString name;
    QString title;
    QString primaryName;
    QString primaryLanguage;
    // Language code (as written) and name, in the reply's order; none when
    // "translations" is not an object.
    std::vector<std::pair<QString, QString>> translations;
    // Each alias: a text, or an object's "name"; none when "aliases" is not a list.
    QStringList aliases;
};

// A series or film search hit as the client gives it.
struct SearchHitRecord {
    std::optional<qint64> tvdbId;  // "tvdb_id" as a whole number
    // "tvdb_id", or "tvdbId" when the hit has no "tvdb_id": the spelling the
    // Switching Yard's series candidates also accept.
    std::optional<qint64> tvdbIdAnySpelling;
    QString imageUrl;  // "image_url", trimmed; empty without one
    QString overview;  // trimmed
    std::optional<int> year;  // "year" as a whole number
    SearchHitNames names;
};

SearchHitNames searchHitNamesOf(const Json& hit);
SearchHitRecord searchHitRecordOf(const Json& hit);
std::vector<SearchHitRecord> searchHitRecordsOf(const std::vector<Json>& hits);

}  // namespace vlx
