// Season and episode look-ups of VlxProxy, with the season cache store and
// the joining of look-ups already under way.
#include "app/catalog/records/metadata_language.h"
#include "app/core/untrusted_json.h"
#include "app/identify/metadata/metadata_transport.h"
#include "app/identify/metadata/season_cache_store.h"
#include "app/identify/metadata/vlx_proxy.h"

#include <QDebug>

#include <set>

namespace vlx {
namespace {

using namespace std::chrono_literals;

constexpr size_t kBatchSize = 20;

std::optional<qint64> positiveRuntime(const Json* value) {
    if (!value) return std::nullopt;
    if (value->is_number_float()) {
        const double minutes = value->get<double>();
        return minutes >= 1.0 && minutes < 1.0e9 ? std::optional<qint64>(static_cast<qint64>(minutes)) : std::nullopt;
    }
    const auto minutes = wholeNumberOf(value);
    return minutes && *minutes > 0 ? minutes : std::nullopt;
}

QString episodesText(const std::vector<Json>& episodes) {
    Json list = Json::array();
    for (const Json& episode : episodes) list.push_back(episode);
    return toQString(list.dump());
}

std::vector<Json> normalizedEpisodesOf(const Json& holder, int season) {
    std::vector<Json> episodes;
    const Json* list = fieldOf(holder, "episodes");
    if (!list || !list->is_array()) return episodes;
    for (const Json& record : *list) episodes.push_back(normalizeEpisode(record, season));
    return episodes;
}

QString seasonKey(qint64 seriesId, int season) {
    return QStringLiteral("%1:%2").arg(seriesId).arg(season);
}

}  // namespace

Json normalizeEpisode(const Json& record, int season) {
    const qint64 number = wholeNumberOf(fieldOf(record, "number")).value_or(0);
    Json episode;
    episode["season_number"] = season;
    episode["episode_number"] = number;
    const Json* name = fieldOf(record, "name");
    episode["name"] = toStdString(name ? textOf(name) : QStringLiteral("Episode %1").arg(number));
    const Json* aired = fieldOf(record, "aired");
    episode["air_date"] = toStdString(textOf(aired ? aired : fieldOf(record, "firstAired")));
    if (const Json* id = fieldOf(record, "id")) episode["tvdbEpisodeId"] = *id;
    const auto runtime = positiveRuntime(fieldOf(record, "runtime"));
    episode["runtime"] = runtime ? Json(*runtime) : Json();
    return episode;
}

std::vector<Json> parseCachedEpisodes(const QString& text) {
    const Json list = parseUntrustedJson<Json>(text.toUtf8());
    QString problem;
    if (list.is_discarded())
        problem = QStringLiteral("not JSON");
    else if (!list.is_array())
        problem = QStringLiteral("not a list");
    else if (!std::all_of(list.begin(), list.end(), [](const Json& e) { return e.is_object(); }))
        problem = QStringLiteral("an entry is not an object");
    if (!problem.isEmpty()) {
        qWarning().noquote() << u"[VlxProxy] Failed to parse cached episodes: " + problem;
        return {};
    }
    return std::vector<Json>(list.begin(), list.end());
}

Lookup<QString> VlxProxy::seasonLanguage(qint64 seriesId, const std::optional<QString>& language) {
    const NamingSettings settings = naming();
    QString lang = firstLanguageParam(language, settings.language).value_or(QStringLiteral("eng"));
    if (!settings.originalLanguageTitles) return lang;
    const auto series = seriesDetails(seriesId);
    if (!series) return tl::unexpected(series.error());
    if (*series) {
        if (const auto original = metadataLanguageParam((*series)->heading.originalLanguage))
            lang = *original;
    }
    return lang;
}

std::optional<std::vector<Json>> VlxProxy::freshSeason(qint64 seriesId, int season, const QString& language) {
    const auto row = seasonCache_.readSeasonCache(seriesId, season, language);
    if (!row) {
        qWarning().noquote() << u"[VlxProxy] Failed to read the season cache: " + row.error();
        return std::nullopt;
    }
    if (!*row || !isSeasonCacheUsable(**row, clock_.now())) return std::nullopt;
    return parseCachedEpisodes((*row)->dataJson);
}

void VlxProxy::saveSeason(qint64 seriesId, int season, const QString& language, const std::vector<Json>& episodes,
                          std::chrono::hours lifetime) {
    ProxySeasonCache row;
    row.tvdbId = seriesId;
    row.season = season;
    row.language = language;
    row.dataJson = episodesText(episodes);
    row.cachedAt = clock_.now();
    row.expiresAt = row.cachedAt.addSecs(std::chrono::duration_cast<std::chrono::seconds>(lifetime).count());
    if (const auto saved = seasonCache_.saveSeasonCache(row); !saved)
        qWarning().noquote() << u"[VlxProxy] Failed to save the season cache: " + saved.error();
}

VlxProxy::SeasonResult VlxProxy::seasonEpisodeObjects(qint64 seriesId, int season,
                                                      const std::optional<QString>& language) {
    const auto lang = seasonLanguage(seriesId, language);
    if (!lang) return tl::unexpected(lang.error());
    if (auto cached = freshSeason(seriesId, season, *lang)) return std::move(*cached);

    const QString key = QStringLiteral("%1:%2:%3").arg(seriesId).arg(season).arg(*lang);
    std::shared_ptr<std::promise<SeasonResult>> own;
    std::shared_future<SeasonResult> pending;
    {
        std::lock_guard lock(mutex_);
        if (const auto it = pendingSeasons_.find(key); it != pendingSeasons_.end()) {
            pending = it->second;
        } else {
            own = std::make_shared<std::promise<SeasonResult>>();
            pending = own->get_future().share();
            pendingSeasons_.emplace(key, pending);
        }
    }
    if (!own) return pending.get();

    SeasonResult result = fetchSeason(seriesId, season, *lang);
    {
        std::lock_guard lock(mutex_);
        pendingSeasons_.erase(key);
    }
    own->set_value(result);
    return result;
}

VlxProxy::SeasonResult VlxProxy::fetchSeason(qint64 seriesId, int season, const QString& language) {
    const auto reply = transport_.callAction(QStringLiteral("get_season"),
                                             withLanguage(Json{{"tvdb_id", seriesId}, {"season", season}}, language));
    if (reply) {
        std::vector<Json> episodes = normalizedEpisodesOf(*reply, season);
        saveSeason(seriesId, season, language, episodes, 6h);
        return episodes;
    }
    if (const auto* failure = std::get_if<NetworkFailure>(&reply.error())) return tl::unexpected(*failure);
    const auto& error = std::get<MetadataServiceError>(reply.error());
    if (error.code == u"not_found") {
        saveSeason(seriesId, season, language, {}, 1h);
    } else if (error.code != u"offline") {
        qWarning().noquote() << QStringLiteral("[VlxProxy] getSeasonEpisodes(%1, %2) failed: %3: %4")
                                    .arg(seriesId)
                                    .arg(season)
                                    .arg(error.code, error.message);
    }
    return std::vector<Json>();
}

Lookup<std::map<QString, std::vector<Json>>> VlxProxy::seasonObjectsBatch(
    const std::vector<std::pair<qint64, int>>& pairs) {
    std::map<QString, std::vector<Json>> result;
    std::vector<std::pair<qint64, int>> toFetch;
    std::set<std::pair<qint64, int>> seen;
    const QString english = QStringLiteral("eng");
    for (const auto& pair : pairs) {
        if (!seen.insert(pair).second) continue;
        if (auto cached = freshSeason(pair.first, pair.second, english))
            result[seasonKey(pair.first, pair.second)] = std::move(*cached);
        else
            toFetch.push_back(pair);
    }

    int notFound = 0;
    for (size_t start = 0; start < toFetch.size(); start += kBatchSize) {
        Json requests = Json::array();
        for (size_t i = start; i < std::min(toFetch.size(), start + kBatchSize); ++i)
            requests.push_back(Json{{"tvdb_id", toFetch[i].first}, {"season", toFetch[i].second}});
        const auto reply = transport_.callAction(QStringLiteral("get_seasons_batch"), Json{{"requests", requests}});
        if (!reply) {
            if (const auto* failure = std::get_if<NetworkFailure>(&reply.error())) return tl::unexpected(*failure);
            const auto& error = std::get<MetadataServiceError>(reply.error());
            if (error.code != u"offline")
                qWarning().noquote()
                    << QStringLiteral("[VlxProxy] getSeasonsBatch chunk failed: %1: %2").arg(error.code, error.message);
            continue;
        }
        const Json* results = fieldOf(*reply, "results");
        if (!results || !results->is_array()) continue;
        for (const Json& entry : *results) {
            const auto seriesId = wholeNumberOf(fieldOf(entry, "tvdb_id"));
            const auto season = wholeNumberOf(fieldOf(entry, "season"));
            if (!seriesId || !season || *season < 0 || *season > INT_MAX) continue;
            const int seasonNumber = static_cast<int>(*season);
            if (fieldOf(entry, "error")) {
                result[seasonKey(*seriesId, seasonNumber)] = {};
                ++notFound;
                continue;
            }
            std::vector<Json> episodes = normalizedEpisodesOf(entry, seasonNumber);
            saveSeason(*seriesId, seasonNumber, english, episodes, 6h);
            result[seasonKey(*seriesId, seasonNumber)] = std::move(episodes);
        }
    }
    if (notFound > 0)
        qInfo().noquote()
            << QStringLiteral("[VlxProxy] get_seasons_batch: %1 season(s) not found (skipped)").arg(notFound);
    return result;
}

Lookup<std::vector<SeasonEpisodeRecord>> VlxProxy::seasonEpisodes(qint64 seriesId, int season,
                                                                  const std::optional<QString>& language) {
    const auto episodes = seasonEpisodeObjects(seriesId, season, language);
    if (!episodes) return tl::unexpected(episodes.error());
    return seasonEpisodeRecordsOf(*episodes);
}

Lookup<std::optional<SeasonEpisodeRecord>> VlxProxy::seasonEpisodeByNumber(qint64 seriesId, int season, int episode,
                                                                           const std::optional<QString>& language) {
    const auto episodes = seasonEpisodes(seriesId, season, language);
    if (!episodes) return tl::unexpected(episodes.error());
    for (const SeasonEpisodeRecord& record : *episodes) {
        if (record.fields.episodeNumber == episode) return std::optional(record);
    }
    return std::optional<SeasonEpisodeRecord>();
}

Lookup<SeasonEpisodeLists> VlxProxy::seasonEpisodeLists(const std::vector<std::pair<qint64, int>>& pairs) {
    const auto batch = seasonObjectsBatch(pairs);
    if (!batch) return tl::unexpected(batch.error());
    SeasonEpisodeLists lists;
    // The batch keys each list it has by the pair it was asked for.
    for (const auto& pair : pairs) {
        if (const auto found = batch->find(seasonKey(pair.first, pair.second)); found != batch->end())
            lists.emplace(pair, seasonEpisodeRecordsOf(found->second));
    }
    return lists;
}

}  // namespace vlx
