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

// A field of a hit as the service wrote it, kept for the stored candidate
// lists that copy it unchanged.
struct SearchHitValue {
    bool given = false;   // present and not null
    bool isText = false;  // written as a JSON text
    // The text as written, or any other value's compact JSON rendering;
    // empty when not given.
    QString text;

    // A whole number, or a text read as one once trimmed; nothing otherwise.
    std::optional<qint64> wholeNumber() const;
};

// A series or film search hit as the client gives it. Where readers accept
// different spellings of one field, each reading is a field of its own, so
// that what each reader stores stays as it was.
struct SearchHitRecord {
    std::optional<qint64> tvdbId;  // "tvdb_id" as a whole number
    // "tvdb_id", or "tvdbId" when the hit has no "tvdb_id": the spelling the
    // library's identification accepts.
    std::optional<qint64> tvdbIdAnySpelling;
    SearchHitValue anyId;     // "tvdb_id", else "id", else "tvdbId": the Yard's and the search by hand's
    SearchHitValue listedId;  // "tvdb_id", else "id": how film hits are told apart
    SearchHitValue dated;       // "release_date", else "firstAired": a film hit's date as the Yard lists it
    SearchHitValue aired;       // "firstAired", else "first_air_date"
    QString firstAired;         // "firstAired" alone, as text
    QString released;           // "firstReleased", else "release_date", else "year", as text
    QString yearText;           // "year" as text
    QString imageUrl;    // "image_url", trimmed; empty without one
    QString pictureUrl;  // "image_url", else "thumbnail", trimmed
    QString overview;    // trimmed
    QString slug;        // as written
    std::optional<int> year;  // "year" as a whole number
    QString releaseYear;      // the four-digit year of `recordReleaseDate`; empty when none
    std::optional<QString> firstGenre;  // the first of "genres" with a name
    QString writtenName;  // "name", else "title", as written
    bool translationsListed = false;  // "translations" is an object
    SearchHitNames names;
};

SearchHitNames searchHitNamesOf(const Json& hit);
SearchHitRecord searchHitRecordOf(const Json& hit);

}  // namespace vlx
