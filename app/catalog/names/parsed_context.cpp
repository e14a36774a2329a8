/*
 * Writes a parsed name as one line of JSON. toJson picks the episode or the film form by the kind,
 * and both fill their object through the jsonOf overloads, which write null for an optional value
 * that is not set. The object type keeps its keys in the order they are added, so moving an
 * assignment changes the text.
 */
#include "app/catalog/names/parsed_context.h"

#include <nlohmann/json.hpp>

namespace vlx {

QString mediaKindName(MediaKind kind) {
    switch (kind) {
        case MediaKind::TV:
            return QStringLiteral("TV");
        case MediaKind::Movie:
            return QStringLiteral("Movie");
        case MediaKind::Photo:
            return QStringLiteral("Photo");
        case MediaKind::HomeVideo:
            return QStringLiteral("HomeVideo");
    }
    // Reached only by a value outside the enumerators.
    return QStringLiteral("Movie");
}

namespace {

using Json = nlohmann::ordered_json;

Json jsonOf(const QString& text) {
    return text.toStdString();
}

Json jsonOf(const std::optional<int>& number) {
    return number ? Json(*number) : Json(nullptr);
}

Json jsonOf(const std::optional<QString>& text) {
    return text ? jsonOf(*text) : Json(nullptr);
}

Json jsonOf(const QList<int>& numbers) {
    Json list = Json::array();
    for (int n : numbers) list.push_back(n);
    return list;
}

Json jsonOf(const std::optional<SeasonEpisode>& pair) {
    if (!pair) return nullptr;
    Json object = Json::object();
    object["s"] = pair->s;
    object["e"] = pair->e;
    return object;
}

Json filmJson(const ParsedContext& c) {
    Json doc = Json::object();
    doc["type"] = jsonOf(mediaKindName(c.kind));
    doc["showName"] = jsonOf(c.showName);
    doc["s"] = jsonOf(c.tv.season);
    doc["e"] = jsonOf(c.tv.episode);
    doc["eEnd"] = jsonOf(c.tv.episodeEnd);
    doc["candidateTitle"] = jsonOf(c.candidateTitle);
    doc["year"] = jsonOf(c.year);
    doc["edition"] = jsonOf(c.film.edition);
    return doc;
}

Json episodeJson(const ParsedContext& c) {
    const ParsedEpisode& tv = c.tv;
    const bool tokens = tv.reading == EpisodeReading::Tokens;
    Json doc = Json::object();
    doc["type"] = jsonOf(mediaKindName(c.kind));
    doc["showName"] = jsonOf(c.showName);
    // The pattern reading writes this key here whether it is true or false; the token reading adds
    // it further down, and only when true.
    if (!tokens) doc["showNameFromPath"] = tv.showNameFromPath;
    doc["s"] = jsonOf(tv.season);
    doc["e"] = jsonOf(tv.episode);
    doc["eEnd"] = jsonOf(tv.episodeEnd);
    if (tokens) doc["allEpisodes"] = jsonOf(tv.allEpisodes);
    doc["part"] = jsonOf(tv.part);
    doc["partLetter"] = jsonOf(tv.partLetter);
    doc["candidateTitle"] = jsonOf(c.candidateTitle);
    doc["seasonInferred"] = tv.seasonInferred;
    if (tokens) {
        doc["bareNumericSE"] = tv.bareNumericSE;
        doc["altSE"] = jsonOf(tv.altSE);
    }
    doc["year"] = jsonOf(c.year);
    // The token reading learns these late, from the folders and the whole name.
    if (tokens && tv.showNameFromPath) doc["showNameFromPath"] = true;
    if (tv.extra) doc["extra"] = true;
    return doc;
}

}  // namespace

QString ParsedContext::toJson() const {
    // Photo and HomeVideo take the film form too, with their own name as the type.
    const Json doc = isTv() ? episodeJson(*this) : filmJson(*this);
    // An indent of -1 keeps everything on one line, and the replace handler puts U+FFFD for bytes
    // that are not valid UTF-8, where the default handler would throw.
    return QString::fromStdString(doc.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QString ParsedContext::toString() const {
    return QStringLiteral("ParsedContext(") + toJson() + QStringLiteral(")");
}

}  // namespace vlx
