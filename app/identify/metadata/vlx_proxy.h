#pragma once

#include "app/base/result.h"
#include "app/catalog/records/detail_records.h"
#include "app/catalog/records/record_names.h"
#include "app/catalog/records/search_hit_record.h"
#include "app/core/clock.h"
#include "app/core/json_fields.h"
#include "app/identify/metadata/backend_error.h"
#include "app/identify/metadata/episode_record.h"

#include <QStringList>

#include <future>
#include <map>
#include <mutex>
#include <vector>

namespace vlx {

class MetadataTransport;
class SeasonCacheStore;

// A look-up result, or the network failure that the caller must handle. Error
// replies of the service give an empty result and are logged.
template <typename T>
using Lookup = Result<T, NetworkFailure>;

struct LocalizedSeriesText {
    QString name;
    QString overview;
    QString language;
};

// The client of the hosted metadata service: series, film, search and season
// look-ups, each with its short-lived cache. Blocking and thread-safe; call it
// from worker threads. Returned records are copies.
class VlxProxy {
public:
    VlxProxy(MetadataTransport& transport, SeasonCacheStore& seasonCache, const Clock& clock);
    ~VlxProxy();
    VlxProxy(const VlxProxy&) = delete;
    VlxProxy& operator=(const VlxProxy&) = delete;

    // The client's language (three-letter code, "eng" by default) and the
    // original-language title flag, put in at start-up and by the settings page.
    void setClientLanguage(const QString& code);
    void setTitleOriginalLanguage(bool on);
    NamingSettings naming() const;

    // A series' or film's details, read once into a typed record as the reply
    // arrives; the records are kept 6 hours per language.
    Lookup<std::optional<SeriesRecord>> seriesDetails(qint64 seriesId,
                                                      const std::optional<QString>& language = std::nullopt);
    Lookup<std::optional<FilmRecord>> filmDetails(qint64 filmId, const std::optional<QString>& language = std::nullopt);
    // The series and film searches, each hit read once into its typed record;
    // a film year outside 1870-2100 is not sent.
    Lookup<std::vector<SearchHitRecord>> seriesSearchHits(const QString& query);
    Lookup<std::vector<SearchHitRecord>> filmSearchHits(const QString& query, std::optional<int> year = std::nullopt);
    Lookup<std::optional<LocalizedSeriesText>> localizedSeriesText(qint64 seriesId,
                                                                   const std::optional<QString>& language);
    Lookup<std::optional<PreferredTitle>> movieTitleById(qint64 filmId);

    // Search state for the screens that show results.
    QStringList lastTriedLanguages() const;
    std::optional<QString> lastSearchErrorCode() const;
    // The code of the last failure of a search, keyed "ss:<text>" or "sm:<text>".
    std::optional<QString> searchFailure(const QString& key) const;
    // The whole error of that failure, with the service's envelope when it sent one.
    std::optional<MetadataServiceError> searchError(const QString& key) const;
    void clearTriedLanguages();

    // Season look-ups, each episode read once into a typed record. The
    // episodes are kept in the season cache store for 6 hours (1 hour for a
    // season the service does not know).
    Lookup<std::vector<SeasonEpisodeRecord>> seasonEpisodes(qint64 seriesId, int season,
                                                            const std::optional<QString>& language = std::nullopt);
    Lookup<std::optional<SeasonEpisodeRecord>> seasonEpisodeByNumber(
        qint64 seriesId, int season, int episode, const std::optional<QString>& language = std::nullopt);
    // Many seasons in requests of 20, in English. A pair is missing when its
    // request failed; an empty list means not found.
    Lookup<SeasonEpisodeLists> seasonEpisodeLists(const std::vector<std::pair<qint64, int>>& pairs);

private:
    // The review screens' look-ups keep the season's episode objects in their
    // own record cache.
    friend class MetadataLookupService;
    template <typename Record>
    struct TimedRecord {
        Record value;
        std::chrono::steady_clock::time_point expiresAt;
    };
    template <typename Record>
    using RecordCache = std::map<QString, TimedRecord<Record>>;
    struct TimedSearch {
        std::vector<SearchHitRecord> results;
        QStringList triedLanguages;
        std::chrono::steady_clock::time_point expiresAt;
    };
    using SeasonResult = Lookup<std::vector<Json>>;

    // The normalized episode objects the typed look-ups read, as the season
    // cache store keeps them.
    SeasonResult seasonEpisodeObjects(qint64 seriesId, int season, const std::optional<QString>& language);
    // Keyed "<series id>:<season>".
    Lookup<std::map<QString, std::vector<Json>>> seasonObjectsBatch(const std::vector<std::pair<qint64, int>>& pairs);

    template <typename Record>
    Lookup<std::optional<Record>> getRecord(const char* action, const char* replyField, const char* logName,
                                            Record (*decode)(const Json&), RecordCache<Record>& cache, qint64 id,
                                            const std::optional<QString>& language);
    Lookup<std::vector<SearchHitRecord>> search(const char* action, const QString& prefix, const char* logName,
                                                const QString& query, std::optional<int> keptYear);
    Lookup<QString> seasonLanguage(qint64 seriesId, const std::optional<QString>& language);
    SeasonResult fetchSeason(qint64 seriesId, int season, const QString& language);
    void saveSeason(qint64 seriesId, int season, const QString& language, const std::vector<Json>& episodes,
                    std::chrono::hours lifetime);
    std::optional<std::vector<Json>> freshSeason(qint64 seriesId, int season, const QString& language);

    MetadataTransport& transport_;
    SeasonCacheStore& seasonCache_;
    const Clock& clock_;

    mutable std::mutex mutex_;
    NamingSettings naming_;
    RecordCache<SeriesRecord> seriesCache_;
    RecordCache<FilmRecord> movieCache_;
    std::map<QString, TimedSearch> searchCache_;
    QStringList lastTriedLanguages_;
    std::optional<QString> lastSearchErrorCode_;
    std::map<QString, MetadataServiceError> searchFailures_;
    std::map<QString, std::shared_future<SeasonResult>> pendingSeasons_;
};

// The language parameter added to an action's parameters, unless it is English.
Json withLanguage(Json params, const std::optional<QString>& language);

// An episode record of the service in the shape every season look-up gives.
Json normalizeEpisode(const Json& record, int season);
// A stored episode list; unreadable text logs and gives an empty list.
std::vector<Json> parseCachedEpisodes(const QString& text);

}  // namespace vlx
