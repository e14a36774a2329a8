#pragma once

#include "app/catalog/records/one_shot_timer.h"
#include "app/core/clock.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace vlx {

// The file of the cache in the application-data folder.
inline constexpr auto kMovieTmdbIdsFileName = "movie_tmdb_ids.json";

// What the hosted service's record of one film listed as its TMDB identifier
// (nothing when it listed none), and when that answer was recorded (UTC).
struct TmdbIdEntry {
    std::optional<qint64> tmdbId;
    QDateTime recordedAt;
    bool operator==(const TmdbIdEntry&) const = default;
};

struct TmdbIdLookup {
    bool hit = false;
    std::optional<qint64> tmdbId;
    bool operator==(const TmdbIdLookup&) const = default;
};

// Remembers, for each film of the hosted metadata service, which TMDB
// identifier its record lists, so that the server match audit need not fetch
// every film record again. Answers are trusted for 30 days, or 7 days when the
// record listed none. The map lives in memory once read; recorded answers
// reach "movie_tmdb_ids.json" in one write 3 s after the last of a burst.
// A file that cannot be read as this cache gives what could be read of it,
// and the next write replaces it. Thread-safe; reading and writing the file block,
// so use it from worker threads.
class MovieTmdbIdCache {
public:
    static constexpr int kMaxEntries = 20000;
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
    static constexpr std::chrono::seconds kWriteDelay{3};

    // `writeTimer` runs the deferred write.
    MovieTmdbIdCache(QString filePath, const Clock& clock, std::unique_ptr<OneShotTimer> writeTimer);
    // A write under way is waited for; one still pending is dropped.
    ~MovieTmdbIdCache();
    MovieTmdbIdCache(const MovieTmdbIdCache&) = delete;
    MovieTmdbIdCache& operator=(const MovieTmdbIdCache&) = delete;

    // A hit needs an answer younger than its time to live.
    TmdbIdLookup lookupMovieTmdbId(qint64 filmId);
    // The answers in memory, read from the file on first use.
    std::map<qint64, TmdbIdEntry> loadTmdbIdMap();
    // Records the answer for a film (an identifier below 1 counts as none)
    // and puts the write off to 3 s from now. A film identifier below 1 is
    // not recorded.
    void rememberMovieTmdbId(qint64 filmId, std::optional<qint64> tmdbId);

private:
    void loadLocked();
    void writeNow();

    const QString filePath_;
    const Clock& clock_;
    std::unique_ptr<OneShotTimer> writeTimer_;

    std::mutex mutex_;
    bool loaded_ = false;
    bool dirty_ = false;
    std::map<qint64, TmdbIdEntry> entries_;
};

}  // namespace vlx
