#pragma once

#include "app/core/clock.h"
#include "app/db/tables/server_connections.h"
#include "app/identify/metadata/poster_art_cache.h"
#include "app/identify/metadata/poster_art_fetch_slots.h"
#include "app/identify/metadata/poster_art_fetcher.h"
#include "app/identify/metadata/poster_art_local_files.h"
#include "app/identify/metadata/poster_art_series.h"
#include "app/servers/item_reads/media_server_connection.h"

#include <QByteArray>
#include <QMetaObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;
class SettingsStore;

// Turns the candidate addresses of a series or film picture into one local
// file: a picture beside the media first, then a cached copy, and only then,
// while online mode is on, a fetch: through the connection of the media server
// that the address lies on (its token and certificate settings, as for its
// episode lists), or directly from a public host. Fetched pictures go into the
// cache. An address that gave no picture is not fetched again while the
// service lives. Every call blocks on disk, the database or the network, so
// callers run them on workers (PosterArtLookups does); the service is safe to
// use from any number of them at once, and at most four fetches run together.
class PosterArtService {
public:
    static constexpr std::chrono::seconds kSeriesListLife{60};

    PosterArtService(std::shared_ptr<LibraryDatabase> database, const SettingsStore& settings,
                     std::unique_ptr<PosterArtCache> cache, SecretReader secrets = sharedSecureStoreReader(),
                     const Clock& clock = SystemClock::instance());
    ~PosterArtService();
    PosterArtService(const PosterArtService&) = delete;
    PosterArtService& operator=(const PosterArtService&) = delete;

    std::optional<QString> resolveArtFile(const QStringList& candidates);
    // The picture's bytes from its media server or its public host; nothing
    // on any failure or refusal.
    std::optional<QByteArray> fetchArtBytes(const QString& address);
    // The configured media server the address lies on: its base (the row's
    // address without trailing "/") followed by nothing, "/" or "?".
    std::optional<ServerConnectionRow> serverConnectionForUrl(const QString& address);
    bool isSafeDirectArtUrl(const QString& address) const;

    QStringList seriesPosterCandidates(const QString& showName, std::optional<qint64> tvdbId,
                                       std::optional<qint64> tmdbId);
    std::optional<QString> seriesPosterFile(const QString& showName, std::optional<qint64> tvdbId,
                                            std::optional<qint64> tmdbId);
    // The indexed series, read again once the last read is a minute old.
    std::shared_ptr<const SeriesIndexMaps> indexedSeriesForArt();

    // The bytes of one picture without writing the cache: a local picture, a
    // cached copy, or (online, and not failed before) a fetch.
    std::optional<QByteArray> artBytes(const QString& address);

    // Abandons the fetches under way and starts no new one: the program is
    // closing.
    void stopFetching();

    PosterArtCache& cache() { return *cache_; }
    PosterArtFetcher& fetcher() { return fetcher_; }
    ArtFetchSlots& fetchSlots() { return slots_; }
    bool hasFailed(const QString& address) const;

private:
    std::optional<std::vector<ServerConnectionRow>> serverRows();
    std::shared_ptr<const MediaServerConnection> connectionFor(const ServerConnectionRow& row);
    std::optional<QStringList> libraryRootPaths();
    bool online() const;

    std::shared_ptr<LibraryDatabase> database_;
    const SettingsStore& settings_;
    std::unique_ptr<PosterArtCache> cache_;
    SecretReader secrets_;
    const Clock& clock_;
    HttpClient http_;
    PosterArtFetcher fetcher_;
    ArtFetchSlots slots_;
    LocalArtFiles localFiles_;
    std::atomic_bool stopping_{false};
    QMetaObject::Connection rootsWatch_;

    mutable std::mutex mutex_;
    QSet<QString> failed_;
    std::optional<std::vector<ServerConnectionRow>> serverRows_;
    // By row id; null for a row that gives no connection.
    std::map<qint64, std::shared_ptr<const MediaServerConnection>> connections_;
    std::shared_ptr<const SeriesIndexMaps> series_;
    std::chrono::steady_clock::time_point seriesLoadedAt_;
};

}  // namespace vlx
