/*
 * Reads single values out of loosely shaped JSON records: names, years, picture addresses,
 * runtimes, genres, ids on other services and season numbers. Most readers try several keys in a
 * fixed order and give nothing when none fits; they differ in whether an unusable value ends the
 * search or lets the next key have its turn. The status, network and season readers return a
 * Result, so that a wrongly typed field can be told from an absent one.
 */
#include "app/catalog/records/record_readers.h"

#include "app/core/ascii_digits.h"

#include <QRegularExpression>
#include <QUrl>

#include <set>

namespace vlx {
namespace {

// Strict parsing rejects malformed addresses instead of repairing them, and the host check rejects
// text such as "http:" that has a scheme alone.
bool isWebAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

// A JSON integer unchanged, any other value's trimmed text read as decimal digits.
std::optional<qint64> positiveMinutes(const Json* value, bool truncateFractions) {
    if (!value) return std::nullopt;
    std::optional<qint64> minutes;
    if (truncateFractions && value->is_number_float()) {
        const double number = value->get<double>();
        // 42.7 becomes 42 and 0.5 gives nothing. The upper bound also keeps the cast defined,
        // since converting a double too large for the integer type is not.
        if (number >= 1.0 && number < 1.0e9) minutes = static_cast<qint64>(number);
    } else {
        minutes = wholeNumberOf(value);
    }
    return minutes && *minutes > 0 ? minutes : std::nullopt;
}

// An unusable value does not end the search: a "runtime" of 0 with a "runtime_minutes" of 45 gives
// 45.
std::optional<qint64> runtimeOf(const Json& record, bool truncateFractions) {
    for (const char* key : {"runtime", "runtime_minutes", "runtimeMinutes"}) {
        if (const auto minutes = positiveMinutes(fieldOf(record, key), truncateFractions)) return minutes;
    }
    return std::nullopt;
}

QString jsonArrayText(const Json& array) {
    return toQString(array.dump());
}

Result<std::optional<QString>> innerName(const Json& object, const char* what) {
    const Json* name = fieldOf(object, "name");
    // An absent name is a success holding nothing; only a name of another type is an error.
    if (!name) return std::optional<QString>();
    if (!name->is_string()) return tl::unexpected(QStringLiteral("%1 name is not a text").arg(QLatin1String(what)));
    return std::optional<QString>(textOf(name));
}

}  // namespace

QString recordDisplayName(const Json& value) {
    if (!value.is_object()) return {};
    // A "name" that is present decides even when blank, whereas recordNameOrTitle then goes on to
    // "title".
    if (const Json* name = fieldOf(value, "name")) return trimmedTextOf(name);
    return trimmedTextOf(fieldOf(value, "title"));
}

QString recordNameOrTitle(const Json& record) {
    if (QString name = trimmedTextOf(fieldOf(record, "name")); !name.isEmpty()) return name;
    return trimmedTextOf(fieldOf(record, "title"));
}

QString recordOverviewText(const Json& film) {
    return trimmedTextOf(fieldOf(film, "overview"));
}

QString yearOf(const QString& text) {
    const QString trimmed = text.trimmed();
    for (qsizetype i = 0; i + 4 <= trimmed.size();) {
        const QStringView group = QStringView(trimmed).mid(i, 4);
        if (isAsciiDigits(group)) {
            const int year = group.toInt();
            if (year >= 1870 && year <= 2200) return group.toString();
            // Four digits out of range are skipped as a block, so "00012019" gives 2019, but
            // "12019" gives nothing: after "1201" only one digit is left.
            i += 4;
        } else {
            ++i;
        }
    }
    return {};
}

QString yearOf(const Json* value) {
    return value ? yearOf(textOf(value)) : QString();
}

QString recordReleaseDate(const Json& record) {
    // The first date key present is the only one examined, and "year" is read only when there is
    // none. If the value taken holds no year, the search moves straight to "releases".
    const Json* taken = nullptr;
    for (const char* key : {"first_air_date", "release_date", "firstAired", "releaseDate"}) {
        if ((taken = fieldOf(record, key))) break;
    }
    if (!taken) taken = fieldOf(record, "year");
    if (taken) {
        if (const QString year = yearOf(taken); !year.isEmpty()) return year;
    }
    const Json* releases = fieldOf(record, "releases");
    if (!releases || !releases->is_array() || releases->empty() || !releases->front().is_object()) return {};
    const Json& first = releases->front();
    for (const char* key : {"releaseDate", "date", "theatricalReleaseDate"}) {
        // Here too the first key present decides, even if its text has no year.
        if (const Json* value = fieldOf(first, key)) return yearOf(value);
    }
    return {};
}

std::optional<QString> webAddressOf(const QString& text) {
    const QString url = text.trimmed();
    if (!isWebAddress(url)) return std::nullopt;
    return url;
}

std::optional<QString> recordImageUrl(const Json& record) {
    // An address that is not a web one, such as a relative path in "image_url", leaves the later
    // keys their chance.
    for (const char* key : {"image_url", "image", "poster", "artwork"}) {
        const QString url = trimmedTextOf(fieldOf(record, key));
        if (!url.isEmpty() && isWebAddress(url)) return url;
    }
    return std::nullopt;
}

std::optional<qint64> recordRuntimeMinutes(const Json& record) {
    return runtimeOf(record, false);
}

std::optional<qint64> runtimeMinutesOf(const Json* record) {
    return record ? runtimeOf(*record, true) : std::nullopt;
}

// Names are trimmed and blank ones dropped. A list that yields no name gives nothing rather than
// the text "[]".
std::optional<QString> recordGenres(const Json& record) {
    const Json* genres = fieldOf(record, "genres");
    if (!genres || !genres->is_array()) return std::nullopt;
    Json names = Json::array();
    for (const Json& entry : *genres) {
        const Json* name = entry.is_object() ? fieldOf(entry, "name") : (entry.is_string() ? &entry : nullptr);
        if (!name) continue;
        if (const QString text = trimmedTextOf(name); !text.isEmpty()) names.push_back(toStdString(text));
    }
    if (names.empty()) return std::nullopt;
    return jsonArrayText(names);
}

std::optional<QString> firstGenreName(const Json* record) {
    const Json* genres = record ? fieldOf(*record, "genres") : nullptr;
    if (!genres || !genres->is_array()) return std::nullopt;
    for (const Json& entry : *genres) {
        // Unlike recordGenres, any entry that is not an object is handed to the text reader, not
        // just strings.
        const Json* name = entry.is_object() ? fieldOf(entry, "name") : &entry;
        if (const auto text = nonEmptyTextOf(name)) return text;
    }
    return std::nullopt;
}

std::optional<QString> seriesGenresJson(const Json& record) {
    const Json* genres = fieldOf(record, "genres");
    if (!genres || !genres->is_array()) return std::nullopt;
    Json names = Json::array();
    // Text names are kept as written here, neither trimmed nor dropped when blank. An object whose
    // name is not a text is passed over, while a bare number is stored as its text.
    for (const Json& entry : *genres) {
        if (entry.is_object()) {
            const Json* name = fieldOf(entry, "name");
            if (name && name->is_string()) names.push_back(*name);
        } else if (!entry.is_null()) {
            names.push_back(toStdString(textOf(&entry)));
        }
    }
    if (names.empty()) return std::nullopt;
    return jsonArrayText(names);
}

Result<std::optional<QString>> seriesStatusOf(const Json& record) {
    const Json* status = fieldOf(record, "status");
    if (!status) return std::optional<QString>();
    // The status may be an object with a name or a bare value; only the object form can fail.
    if (status->is_object()) return innerName(*status, "status");
    return std::optional<QString>(textOf(status));
}

Result<std::optional<QString>> seriesNetworkOf(const Json& record) {
    const Json* network = fieldOf(record, "originalNetwork");
    // A network that is not an object reads as absent, not as an error.
    if (!network || !network->is_object()) return std::optional<QString>();
    return innerName(*network, "network");
}

std::optional<QString> imdbIdOf(const Json& remoteIds) {
    static const QRegularExpression imdbId(QStringLiteral("^tt\\d{1,12}$"));
    if (!remoteIds.is_array()) return std::nullopt;
    for (const Json& entry : remoteIds) {
        if (!entry.is_object() || !textOf(fieldOf(entry, "sourceName")).toLower().contains(u"imdb")) continue;
        const QString id = trimmedTextOf(fieldOf(entry, "id"));
        // An entry with an ill-formed id is passed over, so a later IMDb entry can still supply
        // one.
        if (imdbId.match(id).hasMatch()) return id;
    }
    return std::nullopt;
}

std::optional<qint64> tmdbIdOf(const Json& remoteIds) {
    if (!remoteIds.is_array()) return std::nullopt;
    for (const Json& entry : remoteIds) {
        // The first matching entry is final: if its id is not a whole number the result is
        // nothing, and later entries are not tried.
        if (entry.is_object() && textOf(fieldOf(entry, "sourceName")).toLower().contains(u"moviedb"))
            return wholeNumberOf(fieldOf(entry, "id"));
    }
    return std::nullopt;
}

Result<std::vector<int>> seasonNumbersOf(const Json& series) {
    const Json* seasons = fieldOf(series, "seasons");
    if (!seasons) return std::vector<int>();
    if (!seasons->is_array()) return tl::unexpected(QStringLiteral("seasons is not a list"));
    // The set sorts and removes repeats, so the numbers 2, 1, 2, 0 come out as 1, 2.
    std::set<int> numbers;
    for (const Json& entry : *seasons) {
        if (!entry.is_object()) continue;
        // An entry whose type object has an id other than 1 is left out before its number is
        // looked at, so an odd number there cannot fail the whole list. Entries without a type
        // object are kept.
        if (const Json* type = fieldOf(entry, "type"); type && type->is_object()) {
            const Json* typeId = fieldOf(*type, "id");
            if (!typeId || !typeId->is_number_integer() || typeId->get<qint64>() != 1) continue;
        }
        const Json* number = fieldOf(entry, "number");
        if (number && !number->is_number_integer())
            return tl::unexpected(QStringLiteral("season number is not a whole number"));
        // A missing number counts as 0, which the range check below drops without an error.
        const qint64 value = number ? number->get<qint64>() : 0;
        if (value >= 1 && value <= INT_MAX) numbers.insert(static_cast<int>(value));
    }
    return std::vector<int>(numbers.begin(), numbers.end());
}

}  // namespace vlx
