#include "app/identify/metadata/vlx_proxy.h"

#include "app/catalog/records/metadata_language.h"
#include "app/identify/metadata/metadata_transport.h"

#include <QDebug>

namespace vlx {
namespace {

using namespace std::chrono_literals;

// The in-memory record and search caches keep at most this many entries; past
// it, expired entries go first, then those closest to expiry.
constexpr size_t kCacheBound = 2000;

template <typename Map>
void keepWithinBound(Map& cache, std::chrono::steady_clock::time_point now) {
    if (cache.size() < kCacheBound) return;
    std::erase_if(cache, [&](const auto& entry) { return now >= entry.second.expiresAt; });
    while (cache.size() >= kCacheBound) {
        const auto soonest = std::min_element(cache.begin(), cache.end(), [](const auto& a, const auto& b) {
            return a.second.expiresAt < b.second.expiresAt;
        });
        cache.erase(soonest);
    }
}

Json searchResultObject(const Json& hit) {
    Json result = hit;
    const auto id = wholeNumberOf(fieldOf(hit, "tvdb_id"));
    result["id"] = id ? Json(*id) : Json();
    const QString year = trimmedTextOf(fieldOf(hit, "year"));
    result["firstAired"] = year.isEmpty() ? std::string() : toStdString(year + u"-01-01");
    return result;
}

QStringList triedLanguagesOf(const Json& reply) {
    const Json* tried = fieldOf(reply, "tried_languages");
    return tried ? triedLanguageList(*tried) : QStringList();
}

}  // namespace

Json withLanguage(Json params, const std::optional<QString>& language) {
    const auto code = metadataLanguageParam(language);
    if (code && *code != u"eng") params["language"] = toStdString(*code);
    return params;
}

VlxProxy::VlxProxy(MetadataTransport& transport, SeasonCacheStore& seasonCache, const Clock& clock)
    : transport_(transport), seasonCache_(seasonCache), clock_(clock) {}

VlxProxy::~VlxProxy() = default;

void VlxProxy::setClientLanguage(const QString& code) {
    std::lock_guard lock(mutex_);
    naming_.language = code;
}

void VlxProxy::setTitleOriginalLanguage(bool on) {
    std::lock_guard lock(mutex_);
    naming_.originalLanguageTitles = on;
}

NamingSettings VlxProxy::naming() const {
    std::lock_guard lock(mutex_);
    return naming_;
}

template <typename Record>
Lookup<std::optional<Record>> VlxProxy::getRecord(const char* action, const char* replyField, const char* logName,
                                                  Record (*decode)(const Json&), RecordCache<Record>& cache,
                                                  qint64 id, const std::optional<QString>& language) {
    const std::optional<QString> lang = metadataLanguageParam(language);
    const QString key = QStringLiteral("%1:%2").arg(id).arg(lang.value_or(QStringLiteral("eng")));
    {
        std::lock_guard lock(mutex_);
        if (const auto it = cache.find(key); it != cache.end() && clock_.steadyNow() < it->second.expiresAt)
            return std::optional<Record>(it->second.value);
    }
    const auto reply = transport_.callAction(QString::fromLatin1(action), withLanguage(Json{{"tvdb_id", id}}, lang));
    if (!reply) {
        if (const auto* failure = std::get_if<NetworkFailure>(&reply.error())) return tl::unexpected(*failure);
        const auto& error = std::get<MetadataServiceError>(reply.error());
        if (error.code != u"offline")
            qWarning().noquote() << QStringLiteral("[VlxProxy] %1(%2) failed: %3: %4")
                                        .arg(QLatin1String(logName))
                                        .arg(id)
                                        .arg(error.code, error.message);
        return std::optional<Record>();
    }
    const Json* detail = fieldOf(*reply, replyField);
    if (!detail || !detail->is_object()) return std::optional<Record>();
    Record record = decode(*detail);
    std::lock_guard lock(mutex_);
    const auto now = clock_.steadyNow();
    keepWithinBound(cache, now);
    cache[key] = TimedRecord<Record>{record, now + 6h};
    return std::optional<Record>(std::move(record));
}

Lookup<std::optional<SeriesRecord>> VlxProxy::seriesDetails(qint64 seriesId, const std::optional<QString>& language) {
    return getRecord("get_series", "series", "getSeries", &seriesRecordOf, seriesCache_, seriesId, language);
}

Lookup<std::optional<FilmRecord>> VlxProxy::filmDetails(qint64 filmId, const std::optional<QString>& language) {
    return getRecord("get_movie", "movie", "getMovie", &filmRecordOf, movieCache_, filmId, language);
}

Lookup<std::vector<SearchHitRecord>> VlxProxy::search(const char* action, const QString& prefix,
                                                      const char* logName, const QString& query,
                                                      std::optional<int> keptYear) {
    const QString q = query.toLower().trimmed();
    {
        std::lock_guard lock(mutex_);
        lastSearchErrorCode_.reset();
    }
    if (q.isEmpty()) return std::vector<SearchHitRecord>();
    const QString text = keptYear ? QStringLiteral("%1 @%2").arg(q).arg(*keptYear) : q;
    const QString cacheKey = prefix + u"eng:" + text;
    {
        std::lock_guard lock(mutex_);
        searchFailures_.erase(prefix + text);
        if (!hasLetterOrDigit(q)) {
            lastTriedLanguages_.clear();
            return std::vector<SearchHitRecord>();
        }
        if (const auto it = searchCache_.find(cacheKey);
            it != searchCache_.end() && clock_.steadyNow() < it->second.expiresAt) {
            lastTriedLanguages_ = it->second.triedLanguages;
            return it->second.results;
        }
    }
    Json params{{"query", toStdString(query)}};
    if (keptYear) params["year"] = *keptYear;
    const auto reply = transport_.callAction(QString::fromLatin1(action), params);
    if (!reply) {
        if (const auto* failure = std::get_if<NetworkFailure>(&reply.error())) return tl::unexpected(*failure);
        const auto& error = std::get<MetadataServiceError>(reply.error());
        std::lock_guard lock(mutex_);
        lastTriedLanguages_.clear();
        if (error.code != u"query_has_no_letters") {
            qWarning().noquote() << QStringLiteral("[VlxProxy] %1 failed: %2: %3")
                                        .arg(QLatin1String(logName), error.code, error.message);
            lastSearchErrorCode_ = error.code;
            searchFailures_[prefix + text] = error;
        }
        return std::vector<SearchHitRecord>();
    }
    std::vector<SearchHitRecord> results;
    if (const Json* list = fieldOf(*reply, "results"); list && list->is_array()) {
        for (const Json& hit : *list) {
            if (hit.is_object()) results.push_back(searchHitRecordOf(searchResultObject(hit)));
        }
    }
    const QStringList tried = triedLanguagesOf(*reply);
    std::lock_guard lock(mutex_);
    const auto now = clock_.steadyNow();
    lastTriedLanguages_ = tried;
    keepWithinBound(searchCache_, now);
    searchCache_[cacheKey] = TimedSearch{results, tried, now + 30min};
    return results;
}

Lookup<std::vector<SearchHitRecord>> VlxProxy::seriesSearchHits(const QString& query) {
    return search("search_series", QStringLiteral("ss:"), "searchSeries", query, std::nullopt);
}

Lookup<std::vector<SearchHitRecord>> VlxProxy::filmSearchHits(const QString& query, std::optional<int> year) {
    const std::optional<int> kept = year && *year >= 1870 && *year <= 2100 ? year : std::nullopt;
    return search("search_movie", QStringLiteral("sm:"), "searchMovies", query, kept);
}

Lookup<std::optional<LocalizedSeriesText>> VlxProxy::localizedSeriesText(qint64 seriesId,
                                                                         const std::optional<QString>& language) {
    const auto lang = metadataLanguageParam(language);
    if (!lang) return std::optional<LocalizedSeriesText>();
    const auto record = seriesDetails(seriesId, lang);
    if (!record) return tl::unexpected(record.error());
    if (!*record) return std::optional<LocalizedSeriesText>();
    const SeriesRecord& series = **record;
    const LocalizedSeriesText text{series.localizedNameOrName, series.overview.trimmed(), *lang};
    if (text.name.isEmpty() && text.overview.isEmpty()) return std::optional<LocalizedSeriesText>();
    return std::optional<LocalizedSeriesText>(text);
}

Lookup<std::optional<PreferredTitle>> VlxProxy::movieTitleById(qint64 filmId) {
    const NamingSettings settings = naming();
    const auto record = filmDetails(filmId, settings.language);
    if (!record) return tl::unexpected(record.error());
    if (!*record) return std::optional<PreferredTitle>();
    return preferredTitle(&(*record)->heading, settings.language, settings.originalLanguageTitles);
}

QStringList VlxProxy::lastTriedLanguages() const {
    std::lock_guard lock(mutex_);
    return lastTriedLanguages_;
}

std::optional<QString> VlxProxy::lastSearchErrorCode() const {
    std::lock_guard lock(mutex_);
    return lastSearchErrorCode_;
}

std::optional<QString> VlxProxy::searchFailure(const QString& key) const {
    const auto error = searchError(key);
    if (!error) return std::nullopt;
    return error->code;
}

std::optional<MetadataServiceError> VlxProxy::searchError(const QString& key) const {
    std::lock_guard lock(mutex_);
    const auto it = searchFailures_.find(key);
    if (it == searchFailures_.end()) return std::nullopt;
    return it->second;
}

void VlxProxy::clearTriedLanguages() {
    std::lock_guard lock(mutex_);
    lastTriedLanguages_.clear();
}

}  // namespace vlx
