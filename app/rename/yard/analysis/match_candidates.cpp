#include "app/rename/yard/analysis/match_candidates.h"

#include "app/library/metadata/search_hit.h"

#include <QDebug>

namespace vlx {

namespace {

// A whole number as it is, a text read as one, null when that fails.
Json wholeNumberOrNull(const Json* value) {
    if (const auto number = wholeNumberOf(value)) return *number;
    return nullptr;
}

Json jsonText(const QString& text) {
    return toStdString(text);
}

Json imageUrlOf(const SearchHit& hit) {
    return jsonText(trimmedTextOf(hit.imageUrl));
}

}  // namespace

std::optional<qint64> seriesResultId(const Json& result) {
    return wholeNumberOf(searchHitOf(result).id);
}

Json seriesSearchCandidate(const Json& result, const QString& name) {
    const SearchHit hit = searchHitOf(result);
    Json candidate = Json::object();
    candidate["id"] = hit.id ? wholeNumberOrNull(hit.id) : Json(0);
    candidate["_tvdbOnly"] = true;
    candidate["name"] = jsonText(name);
    candidate["firstAired"] = jsonText(textOf(hit.firstAired ? hit.firstAired : hit.year));
    candidate["image_url"] = imageUrlOf(hit);
    return candidate;
}

Json filmSearchCandidate(const Json& result, const NamingSettings& naming) {
    const SearchHit hit = searchHitOf(result);
    Json candidate = Json::object();
    candidate["id"] = hit.listedId ? *hit.listedId : Json(nullptr);
    candidate["title"] = jsonText(localizedRecordName(result, naming));
    candidate["release_date"] = hit.dated ? *hit.dated : Json(nullptr);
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
    const SearchHit hit = searchHitOf(result);
    Json candidate = Json::object();
    candidate["id"] = wholeNumberOrNull(hit.id);
    candidate["title"] = jsonText(localizedRecordName(result, naming));
    candidate["release_date"] = jsonText(textOf(hit.released));
    candidate["image_url"] = imageUrlOf(hit);
    candidate["_tvdbOnly"] = true;
    return candidate;
}

Json seriesCandidateFromSearch(const Json& result, const NamingSettings& naming) {
    const SearchHit hit = searchHitOf(result);
    Json candidate = Json::object();
    candidate["id"] = wholeNumberOrNull(hit.id);
    candidate["name"] = jsonText(localizedRecordName(result, naming));
    candidate["first_air_date"] = hit.firstAired ? *hit.firstAired : Json("");
    candidate["image_url"] = imageUrlOf(hit);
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
    return textOf(searchHitOf(result).listedId);
}

QString seriesResultIdText(const Json& result) {
    return textOf(searchHitOf(result).id);
}

bool notInYearResults(const Json& result, const QSet<QString>& yearResultIds) {
    return !yearResultIds.contains(filmResultIdText(result));
}

bool candidateIdIn(const Json& candidate, const QSet<QString>& ids) {
    return ids.contains(textOf(fieldOf(candidate, "id")));
}

bool slugMatches(const Json& result, const QString& slug) {
    return textOf(searchHitOf(result).slug).toLower() == slug;
}

QString linkSlugQuery(const MatchIdText& link) {
    if (!link.slug) return {};
    return QString(*link.slug).replace(u'-', u' ').trimmed();
}

}  // namespace vlx
