#include "app/identify/metadata/movie_tmdb_id_cache.h"

#include "app/core/file_io.h"
#include "app/core/json_fields.h"
#include "app/core/untrusted_json.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <vector>

namespace vlx {
namespace {

constexpr auto kTmdbIdCacheSchema = "vlx-movie-tmdb-ids";
constexpr qint64 kTmdbIdCacheVersion = 1;
constexpr qint64 kTtlWithId = std::chrono::milliseconds(std::chrono::days(30)).count();
constexpr qint64 kTtlWithoutId = std::chrono::milliseconds(std::chrono::days(7)).count();
// The widest span of times a date can hold: about 273,790 years either side of 1970.
constexpr qint64 kLatestTimeMs = 8'640'000'000'000'000;

// The entries a file gave, and what kept it from being read whole.
struct FileRead {
    std::map<qint64, TmdbIdEntry> entries;
    std::optional<QString> problem;
};

std::optional<qint64> filmIdOfKey(const std::string& key) {
    bool ok = false;
    const qint64 id = QString::fromStdString(key).toLongLong(&ok);
    return ok && id >= 1 ? std::optional<qint64>(id) : std::nullopt;
}

// A whole number a JSON value holds, when it holds one that fits.
std::optional<qint64> wholeNumber(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<quint64>();
        return number <= quint64(std::numeric_limits<qint64>::max()) ? std::optional<qint64>(qint64(number))
                                                                     : std::nullopt;
    }
    if (value.is_number_integer()) return value.get<qint64>();
    return std::nullopt;
}

// Reads the members of "films" (in the order of their keys: the parse keeps
// members in a sorted map, so a file of any size reads in n log n); a member
// that is not an answer is skipped, a time no date can hold ends the reading.
void readFilms(const nlohmann::json& films, FileRead& read) {
    for (const auto& [key, value] : films.items()) {
        if (read.entries.size() >= static_cast<size_t>(MovieTmdbIdCache::kMaxEntries)) return;
        const auto filmId = filmIdOfKey(key);
        if (!filmId || !value.is_object()) continue;
        const auto at = value.find("at");
        if (at == value.end() || !at->is_number_integer()) continue;
        const auto atMs = wholeNumber(*at);
        if (!atMs || *atMs > kLatestTimeMs || *atMs < -kLatestTimeMs) {
            read.problem = QStringLiteral("the time of film %1 is out of range").arg(*filmId);
            return;
        }
        std::optional<qint64> tmdbId;
        if (const auto tmdb = value.find("tmdb"); tmdb != value.end() && !tmdb->is_null()) {
            tmdbId = wholeNumber(*tmdb);
            if (!tmdbId || *tmdbId < 1) continue;
        }
        read.entries[*filmId] = TmdbIdEntry{tmdbId, QDateTime::fromMSecsSinceEpoch(*atMs, Qt::UTC)};
    }
}

// Nothing when there is no file.
std::optional<FileRead> readTmdbIdFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return std::nullopt;
    FileRead read;
    if (info.size() > MovieTmdbIdCache::kMaxFileBytes) {
        read.problem = QStringLiteral("the file is larger than %1 bytes").arg(MovieTmdbIdCache::kMaxFileBytes);
        return read;
    }
    const auto bytes = readFileIfPresent(path);
    if (!bytes) {
        read.problem = bytes.error();
        return read;
    }
    if (!*bytes) return std::nullopt;
    const nlohmann::json document = parseUntrustedJson(**bytes);
    if (document.is_discarded()) {
        read.problem = QStringLiteral("the file is not JSON");
        return read;
    }
    const auto member = [&](const char* key) -> const nlohmann::json* {
        if (!document.is_object()) return nullptr;
        const auto found = document.find(key);
        return found == document.end() ? nullptr : &*found;
    };
    const nlohmann::json* schema = member("schema");
    const nlohmann::json* version = member("version");
    const nlohmann::json* films = member("films");
    if (!schema || !schema->is_string() || schema->get<std::string>() != kTmdbIdCacheSchema) {
        read.problem = QStringLiteral("the file is not a film identifier cache");
    } else if (!version || !version->is_number_integer() || !wholeNumber(*version) ||
               *wholeNumber(*version) > kTmdbIdCacheVersion) {
        read.problem = QStringLiteral("the file is of another version");
    } else if (!films || !films->is_object()) {
        read.problem = QStringLiteral("the file has no film list");
    } else {
        readFilms(*films, read);
    }
    return read;
}

QByteArray tmdbIdDocument(const std::map<qint64, TmdbIdEntry>& entries, const QDateTime& nowUtc) {
    // Film identifiers are unique and already in order: the members are
    // appended without the look-up that keyed insertion makes.
    Json films = Json::object();
    auto& members = films.get_ref<Json::object_t&>();
    members.reserve(entries.size());
    for (const auto& [filmId, entry] : entries) {
        Json value = Json::object();
        value["tmdb"] = entry.tmdbId ? Json(*entry.tmdbId) : Json();
        value["at"] = entry.recordedAt.toMSecsSinceEpoch();
        members.emplace_back(std::to_string(filmId), std::move(value));
    }
    Json document = Json::object();
    document["schema"] = kTmdbIdCacheSchema;
    document["version"] = kTmdbIdCacheVersion;
    document["exportedAt"] = toStdString(nowUtc.toString(Qt::ISODateWithMs));
    document["films"] = std::move(films);
    return QByteArray::fromStdString(document.dump());
}

// Keeps the newest answers when there are more than the cache holds.
void keepNewest(std::map<qint64, TmdbIdEntry>& entries) {
    if (entries.size() <= static_cast<size_t>(MovieTmdbIdCache::kMaxEntries)) return;
    std::vector<std::pair<qint64, qint64>> byTime;  // (time, film)
    byTime.reserve(entries.size());
    for (const auto& [filmId, entry] : entries) byTime.emplace_back(entry.recordedAt.toMSecsSinceEpoch(), filmId);
    std::nth_element(byTime.begin(), byTime.begin() + MovieTmdbIdCache::kMaxEntries, byTime.end(),
                     [](const auto& a, const auto& b) { return a > b; });
    for (auto it = byTime.begin() + MovieTmdbIdCache::kMaxEntries; it != byTime.end(); ++it) entries.erase(it->second);
}

}  // namespace

MovieTmdbIdCache::MovieTmdbIdCache(QString filePath, const Clock& clock, std::unique_ptr<OneShotTimer> writeTimer)
    : filePath_(std::move(filePath)), clock_(clock), writeTimer_(std::move(writeTimer)) {}

MovieTmdbIdCache::~MovieTmdbIdCache() {
    writeTimer_->stop();
}

void MovieTmdbIdCache::loadLocked() {
    if (loaded_) return;
    loaded_ = true;
    std::optional<FileRead> read = readTmdbIdFile(filePath_);
    if (!read) return;
    entries_ = std::move(read->entries);
    // Only answers that can be asked again are lost: the next write replaces
    // the file with what was read.
    if (read->problem) qWarning().noquote() << QStringLiteral("MovieTmdbIdCache: unreadable: ") + *read->problem;
}

std::map<qint64, TmdbIdEntry> MovieTmdbIdCache::loadTmdbIdMap() {
    std::lock_guard lock(mutex_);
    loadLocked();
    return entries_;
}

TmdbIdLookup MovieTmdbIdCache::lookupMovieTmdbId(qint64 filmId) {
    std::lock_guard lock(mutex_);
    loadLocked();
    const auto found = entries_.find(filmId);
    if (found == entries_.end()) return {};
    const TmdbIdEntry& entry = found->second;
    const qint64 age = clock_.now().toMSecsSinceEpoch() - entry.recordedAt.toMSecsSinceEpoch();
    if (age > (entry.tmdbId ? kTtlWithId : kTtlWithoutId)) return {};
    return TmdbIdLookup{true, entry.tmdbId};
}

void MovieTmdbIdCache::rememberMovieTmdbId(qint64 filmId, std::optional<qint64> tmdbId) {
    if (filmId < 1) return;
    std::lock_guard lock(mutex_);
    loadLocked();
    if (tmdbId && *tmdbId < 1) tmdbId.reset();
    entries_[filmId] = TmdbIdEntry{tmdbId, clock_.now().toUTC()};
    dirty_ = true;
    writeTimer_->start(kWriteDelay, [this] { writeNow(); });
}

void MovieTmdbIdCache::writeNow() {
    std::lock_guard lock(mutex_);
    if (!dirty_ || !loaded_) return;
    dirty_ = false;
    keepNewest(entries_);
    const QDateTime nowUtc = clock_.now().toUTC();
    if (const auto written = writeFileAtomically(filePath_, tmdbIdDocument(entries_, nowUtc)); !written)
        qWarning().noquote() << QStringLiteral("MovieTmdbIdCache: write failed: ") + written.error();
}

}  // namespace vlx
