/*
 * Turns search hits and films chosen by the user into small JSON objects and keeps them as one
 * compact text in the item. The builders copy selected fields, candidatesText joins the objects
 * into an array, and storeTopCandidates reads that text back to rename its first entry. None of
 * them takes a client, so the caller supplies a series' display name, and the item changes in
 * memory.
 */
#include "app/yard/analysis/match_candidates.h"

#include <QDebug>

namespace vlx {

namespace {

Json wholeNumberOrNull(const SearchHitValue& value) {
    if (const auto number = value.wholeNumber()) return *number;
    return nullptr;
}

// The value as the service wrote it; null when it gave none.
Json writtenJson(const SearchHitValue& value) {
    // Text becomes a JSON string and other values are parsed, so a number 603 stays a number while
    // "603" stays a string.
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
    // Without an air date the hit's year text is used, so readers may find a bare year here.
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

QString candidatesText(const std::vector<Json>& candidates) {
    Json list = Json::array();
    for (const Json& candidate : candidates) list.push_back(candidate);
    return toQString(list.dump());
}

void storeTopCandidates(MediaItem& item, const QString& name) {
    // The array is changed as a parsed copy and written back at the very end, so an early return
    // leaves the stored text as it was.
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

}  // namespace vlx
