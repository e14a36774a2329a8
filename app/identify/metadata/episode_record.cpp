/*
 * Reads one episode's JSON object in a tolerant way, by the kinds of its fields, and for its
 * written name, then bundles the three readings per episode. No reading fails: the strict one
 * notes its first mismatch in a refusal text shared by its field readers and goes on.
 */
#include "app/identify/metadata/episode_record.h"

namespace vlx {
namespace {

// Keeps an absent field apart from a present empty text, which `textOf` alone would give as the
// same empty string.
std::optional<QString> presentTextOf(const Json* value) {
    if (!value) return std::nullopt;
    return textOf(value);
}

// A present field of another kind is nothing and, when it is the record's
// first such field, gives the record's refusal.
std::optional<QString> strictTextOf(const Json& episode, const char* key, std::optional<QString>& refusal) {
    const Json* value = fieldOf(episode, key);
    if (!value) return std::nullopt;
    // The kind is checked first because `get_ref` throws on a value that is not a string.
    if (value->is_string()) return toQString(value->get_ref<const std::string&>());
    if (!refusal) refusal = QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key));
    return std::nullopt;
}

std::optional<qint64> strictWholeNumberOf(const Json& episode, const char* key, std::optional<QString>& refusal) {
    const Json* value = fieldOf(episode, key);
    if (!value) return std::nullopt;
    // A JSON 2.0 is held as a floating-point number, so it is refused here even though its value
    // is whole.
    if (value->is_number_integer()) return value->get<qint64>();
    if (!refusal) refusal = QStringLiteral("\"%1\" is not a whole number").arg(QLatin1String(key));
    return std::nullopt;
}

}  // namespace

EpisodeRecord episodeRecordOf(const Json& episode) {
    EpisodeRecord record;
    record.seasonNumber = wholeNumberOf(fieldOf(episode, "season_number"));
    record.episodeNumber = wholeNumberOf(fieldOf(episode, "episode_number"));
    record.name = presentTextOf(fieldOf(episode, "name"));
    record.overview = presentTextOf(fieldOf(episode, "overview"));
    record.airDate = textOf(fieldOf(episode, "air_date"));
    record.runtime = wholeNumberOf(fieldOf(episode, "runtime"));
    return record;
}

QString episodeNameOf(const Json& episode) {
    return textOf(firstFieldOf(episode, {"name", "episodeName"}));
}

StrictEpisodeRecord strictEpisodeRecordOf(const Json& episode) {
    StrictEpisodeRecord record;
    // The order of these calls decides the refusal: with "episode_number" sent as "3" and
    // "runtime" as "45", both fields stay empty but only "episode_number" is named.
    record.episodeNumber = strictWholeNumberOf(episode, "episode_number", record.refusal);
    record.name = strictTextOf(episode, "name", record.refusal);
    record.airDate = strictTextOf(episode, "air_date", record.refusal);
    record.runtime = strictWholeNumberOf(episode, "runtime", record.refusal);
    return record;
}

SeasonEpisodeRecord seasonEpisodeRecordOf(const Json& episode) {
    return SeasonEpisodeRecord{episodeRecordOf(episode), strictEpisodeRecordOf(episode), episodeNameOf(episode)};
}

std::vector<SeasonEpisodeRecord> seasonEpisodeRecordsOf(const std::vector<Json>& episodes) {
    std::vector<SeasonEpisodeRecord> read;
    read.reserve(episodes.size());
    for (const Json& episode : episodes) read.push_back(seasonEpisodeRecordOf(episode));
    return read;
}

}  // namespace vlx
