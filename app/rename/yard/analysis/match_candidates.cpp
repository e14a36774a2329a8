#include "app/rename/yard/analysis/match_candidates.h"

#include <QDebug>

namespace vlx {

namespace {

Json wholeNumberOrNull(const SearchHitValue& value) {
    if (const auto number = value.wholeNumber()) return *number;
    return nullptr;
}

// The value as the service wrote it; null when it gave none.
Json writtenJson(const SearchHitValue& value) {
    if (!value.given) return nullptr;
    if (value.isText) return toStdString(value.text);
    return Json::parse(toStdString(value.text));
}

Json jsonText(const QString& text) {
    return toStdString(text);
}

}  // namespace

Json seriesSearchCandidate(const SearchHitRecord& hit, const QString& name) {
    Json candidate = Json::object();
    candidate["id"] = hit.anyId.given ? wholeNumberOrNull(hit.anyId) : Json(0);
    candidate["_tvdbOnly"] = true;
    candidate["name"] = jsonText(name);
    candidate["firstAired"] = jsonText(hit.aired.given ? hit.aired.text : hit.yearText);
    candidate["image_url"] = jsonText(hit.pictureUrl);
    return candidate;
}

Json filmSearchCandidate(const SearchHitRecord& hit, const NamingSettings& naming) {
    Json candidate = Json::object();
    candidate["id"] = writtenJson(hit.listedId);
    candidate["title"] = jsonText(localizedRecordName(hit.names, naming));
    candidate["release_date"] = writtenJson(hit.dated);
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

Json filmCandidateFromSearch(const SearchHitRecord& hit, const NamingSettings& naming) {
    Json candidate = Json::object();
    candidate["id"] = wholeNumberOrNull(hit.anyId);
    candidate["title"] = jsonText(localizedRecordName(hit.names, naming));
    candidate["release_date"] = jsonText(hit.released);
    candidate["image_url"] = jsonText(hit.pictureUrl);
    candidate["_tvdbOnly"] = true;
    return candidate;
}

Json seriesCandidateFromSearch(const SearchHitRecord& hit, const NamingSettings& naming) {
    Json candidate = Json::object();
    candidate["id"] = wholeNumberOrNull(hit.anyId);
    candidate["name"] = jsonText(localizedRecordName(hit.names, naming));
    candidate["first_air_date"] = hit.aired.given ? writtenJson(hit.aired) : Json("");
    candidate["image_url"] = jsonText(hit.pictureUrl);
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

QString filmResultIdText(const SearchHitRecord& hit) {
    return hit.listedId.text;
}

QString seriesResultIdText(const SearchHitRecord& hit) {
    return hit.anyId.text;
}

bool notInYearResults(const SearchHitRecord& hit, const QSet<QString>& yearResultIds) {
    return !yearResultIds.contains(filmResultIdText(hit));
}

bool candidateIdIn(const Json& candidate, const QSet<QString>& ids) {
    return ids.contains(textOf(fieldOf(candidate, "id")));
}

bool slugMatches(const SearchHitRecord& hit, const QString& slug) {
    return hit.slug.toLower() == slug;
}

QString linkSlugQuery(const MatchIdText& link) {
    if (!link.slug) return {};
    return QString(*link.slug).replace(u'-', u' ').trimmed();
}

}  // namespace vlx
