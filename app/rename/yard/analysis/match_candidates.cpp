#include "app/rename/yard/analysis/match_candidates.h"

#include <QDebug>

#include <initializer_list>
#include <string_view>

namespace vlx {

namespace {

// The first of the keys whose value is present and not null.
const Json* firstField(const Json& object, std::initializer_list<std::string_view> keys) {
    for (const std::string_view key : keys) {
        if (const Json* value = fieldOf(object, key)) return value;
    }
    return nullptr;
}

const Json* seriesIdField(const Json& result) {
    return firstField(result, {"tvdb_id", "id", "tvdbId"});
}

// A whole number as it is, a text read as one, null when that fails.
Json wholeNumberOrNull(const Json* value) {
    if (const auto number = wholeNumberOf(value)) return *number;
    return nullptr;
}

Json jsonText(const QString& text) {
    return toStdString(text);
}

Json imageUrlOf(const Json& result) {
    return jsonText(trimmedTextOf(firstField(result, {"image_url", "thumbnail"})));
}

}  // namespace

std::optional<qint64> seriesResultId(const Json& result) {
    return wholeNumberOf(seriesIdField(result));
}

Json seriesSearchCandidate(const Json& result, const QString& name) {
    const Json* id = seriesIdField(result);
    Json candidate = Json::object();
    candidate["id"] = id ? wholeNumberOrNull(id) : Json(0);
    candidate["_tvdbOnly"] = true;
    candidate["name"] = jsonText(name);
    candidate["firstAired"] = jsonText(textOf(firstField(result, {"firstAired", "first_air_date", "year"})));
    candidate["image_url"] = imageUrlOf(result);
    return candidate;
}

Json filmSearchCandidate(const Json& result, const NamingSettings& naming) {
    Json candidate = Json::object();
    const Json* id = firstField(result, {"tvdb_id", "id"});
    candidate["id"] = id ? *id : Json(nullptr);
    candidate["title"] = jsonText(localizedRecordName(result, naming));
    const Json* released = firstField(result, {"release_date", "firstAired"});
    candidate["release_date"] = released ? *released : Json(nullptr);
    return candidate;
}

Json userFilmCandidate(qint64 id, const QString& title, const QString& releaseYear, bool keepUserMark) {
    Json candidate = Json::object();
    candidate["id"] = id;
    candidate["title"] = jsonText(title.trimmed());
    candidate["release_date"] = jsonText(releaseYear);
    if (keepUserMark) candidate["_userMatch"] = true;
    return candidate;
}

Json filmCandidateFromSearch(const Json& result, const NamingSettings& naming) {
    Json candidate = Json::object();
    candidate["id"] = wholeNumberOrNull(seriesIdField(result));
    candidate["title"] = jsonText(localizedRecordName(result, naming));
    candidate["release_date"] = jsonText(textOf(firstField(result, {"firstReleased", "release_date", "year"})));
    candidate["image_url"] = imageUrlOf(result);
    candidate["_tvdbOnly"] = true;
    return candidate;
}

Json seriesCandidateFromSearch(const Json& result, const NamingSettings& naming) {
    Json candidate = Json::object();
    candidate["id"] = wholeNumberOrNull(seriesIdField(result));
    candidate["name"] = jsonText(localizedRecordName(result, naming));
    const Json* aired = firstField(result, {"firstAired", "first_air_date"});
    candidate["first_air_date"] = aired ? *aired : Json("");
    candidate["image_url"] = imageUrlOf(result);
    candidate["_tvdbOnly"] = true;
    return candidate;
}

QString candidatesText(const std::vector<Json>& candidates) {
    Json list = Json::array();
    for (const Json& candidate : candidates) list.push_back(candidate);
    return toQString(list.dump());
}

void storeTopCandidates(MediaItem& item, const QString& name) {
    if (!item.candidatesJson || item.candidatesJson->isEmpty()) return;
    Json list;
    try {
        list = Json::parse(toStdString(*item.candidatesJson));
    } catch (const Json::exception& error) {
        qWarning().noquote() << "_storeTopCandidates encoding failed:" << error.what();
        return;
    }
    if (!list.is_array()) {
        qWarning().noquote() << "_storeTopCandidates encoding failed: the stored candidates are not a list";
        return;
    }
    if (list.empty() || !list.front().is_object()) return;
    list.front()["name"] = jsonText(name);
    item.candidatesJson = toQString(list.dump());
}

bool candidateHasYear(const Json& candidate, std::optional<int> year) {
    if (!year) return true;
    return textOf(fieldOf(candidate, "release_date")).contains(QString::number(*year));
}

bool candidateHasId(const Json& candidate) {
    return fieldOf(candidate, "id") != nullptr;
}

QString filmResultIdText(const Json& result) {
    return textOf(firstField(result, {"tvdb_id", "id"}));
}

QString seriesResultIdText(const Json& result) {
    return textOf(seriesIdField(result));
}

bool notInYearResults(const Json& result, const QSet<QString>& yearResultIds) {
    return !yearResultIds.contains(filmResultIdText(result));
}

bool candidateIdIn(const Json& candidate, const QSet<QString>& ids) {
    return ids.contains(textOf(fieldOf(candidate, "id")));
}

bool slugMatches(const Json& result, const QString& slug) {
    return textOf(fieldOf(result, "slug")).toLower() == slug;
}

QString linkSlugQuery(const MatchIdText& link) {
    if (!link.slug) return {};
    return QString(*link.slug).replace(u'-', u' ').trimmed();
}

}  // namespace vlx
