/*
 * Finds the picture for an address or a series, trying the cheapest source first: local files,
 * then the cache, then the network. resolveArtFile yields a file and stores what it fetched, while
 * artBytes yields bytes and stores nothing. Both fetch through slots_ and fetchArtBytes, which
 * picks the media server's connection or the direct fetcher. Addresses that failed are noted in
 * failed_ and not fetched again. mutex_ guards that set and the remembered rows, connections and
 * series index, and is not held during a query or a fetch.
 */
#include "app/identify/metadata/poster_art_service.h"

#include "app/core/online_mode.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/series_episode_caches.h"
#include "app/identify/metadata/poster_art_picture.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace vlx {
namespace {

QString serverBaseOf(const ServerConnectionRow& row) {
    QString base = row.url.trimmed();
    while (base.endsWith(u'/')) base.chop(1);
    return base;
}

// A local picture's bytes, when it is a picture of at most 20 MiB.
std::optional<QByteArray> readLocalPicture(const QString& path) {
    if (QFileInfo(path).size() > kArtPictureLimitBytes) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Reads one byte past the limit, up to 20,971,521, so a file that grew after the size check
    // above is noticed instead of being cut short.
    QByteArray bytes = file.read(kArtPictureLimitBytes + 1);
    if (bytes.size() > kArtPictureLimitBytes || !pictureFormatOf(bytes)) return std::nullopt;
    return bytes;
}

}  // namespace

PosterArtService::PosterArtService(std::shared_ptr<LibraryDatabase> database, const SettingsStore& settings,
                                   std::unique_ptr<PosterArtCache> cache, SecretReader secrets, const Clock& clock)
    : database_(std::move(database)),
      settings_(settings),
      cache_(std::move(cache)),
      secrets_(std::move(secrets)),
      clock_(clock),
      localFiles_([this] { return libraryRootPaths(); }, clock) {
    if (!cache_) cache_ = std::make_unique<PosterArtCache>();
    // Local pictures are served only inside the library's roots, so a change
    // of the roots takes effect at once.
    rootsWatch_ =
        QObject::connect(database_->changes(), &DatabaseChangeFeed::tablesChanged, [this](const QStringList& tables) {
            if (tables.contains(QStringLiteral("library_roots"))) localFiles_.rootsChanged();
        });
}

PosterArtService::~PosterArtService() {
    QObject::disconnect(rootsWatch_);
    stopFetching();
}

void PosterArtService::stopFetching() {
    // Nothing here clears the flag again. It closes the online check, and fetches under way were
    // given its address as their cancel flag. Local and cached pictures are still found.
    stopping_ = true;
}

bool PosterArtService::online() const {
    return readUseOnlineMode(settings_) && !stopping_;
}

bool PosterArtService::hasFailed(const QString& address) const {
    std::lock_guard lock(mutex_);
    return failed_.contains(address);
}

// Each source is tried for all candidates before the next one, so a cached second choice wins over
// a first choice that would need a fetch. The failed set matters only to the network pass.
std::optional<QString> PosterArtService::resolveArtFile(const QStringList& candidates) {
    for (const QString& candidate : candidates) {
        if (!LocalArtFiles::pathOfFileAddress(candidate)) continue;
        if (auto file = localFiles_.localArtFile(candidate)) return file;
    }
    for (const QString& candidate : candidates) {
        if (auto file = cache_->cachedArtFile(candidate)) return file;
    }
    if (!online()) return std::nullopt;
    for (const QString& candidate : candidates) {
        if (hasFailed(candidate)) continue;
        if (stopping_) return std::nullopt;
        const auto bytes = slots_.run([&] { return fetchArtBytes(candidate); });
        if (bytes && !bytes->isEmpty()) {
            const ArtStoreResult stored = cache_->storeArt(candidate, *bytes);
            if (stored.file) return stored.file;
            // No room is not the address's fault, so it is not marked as failed and can be tried
            // again later.
            if (stored.stop) return std::nullopt;
        }
        std::lock_guard lock(mutex_);
        // Reached when the fetch gave nothing and also when the cache refused the bytes, for
        // example because they were an error page and not a picture.
        failed_.insert(candidate);
    }
    return std::nullopt;
}

std::optional<QByteArray> PosterArtService::fetchArtBytes(const QString& address) {
    // Asked again here because the caller may have waited a long time for its slot.
    if (stopping_) return std::nullopt;
    if (const auto row = serverConnectionForUrl(address)) {
        const auto connection = connectionFor(*row);
        // An address on a known server is not tried directly when its connection cannot be made.
        if (!connection) return std::nullopt;
        auto bytes = connection->fetchBytes(address, kArtPictureLimitBytes, &stopping_);
        if (!bytes) return std::nullopt;
        return *std::move(bytes);
    }
    if (!fetcher_.isSafeDirectArtUrl(address)) {
        qWarning().noquote() << QStringLiteral("PosterArtService: blocked unsafe direct art URL host");
        return std::nullopt;
    }
    return fetcher_.fetchDirect(address, &stopping_);
}

std::optional<ServerConnectionRow> PosterArtService::serverConnectionForUrl(const QString& address) {
    const auto rows = serverRows();
    if (!rows) return std::nullopt;
    for (const ServerConnectionRow& row : *rows) {
        const QString base = serverBaseOf(row);
        // An empty base would otherwise claim any address that begins with a slash.
        if (base.isEmpty()) continue;
        if (address == base || address.startsWith(base + u'/') || address.startsWith(base + u'?')) return row;
    }
    return std::nullopt;
}

bool PosterArtService::isSafeDirectArtUrl(const QString& address) const {
    return fetcher_.isSafeDirectArtUrl(address);
}

std::optional<std::vector<ServerConnectionRow>> PosterArtService::serverRows() {
    {
        std::lock_guard lock(mutex_);
        if (serverRows_) return serverRows_;
    }
    const auto rows = database_->run([](DbSession& session) { return allServerConnections(session); });
    // A failed read is not remembered, so the next call asks the database again.
    if (!rows) return std::nullopt;
    std::lock_guard lock(mutex_);
    // Another thread may have stored its rows during the query; the first ones stay, so all
    // callers see the same list.
    if (!serverRows_) serverRows_ = *rows;
    return serverRows_;
}

std::shared_ptr<const MediaServerConnection> PosterArtService::connectionFor(const ServerConnectionRow& row) {
    {
        std::lock_guard lock(mutex_);
        const auto known = connections_.find(row.id);
        if (known != connections_.end()) return known->second;
    }
    auto connection = connectionForRow(row, secrets_, http_);
    // A secure store that cannot be read now (a locked keyring) is asked
    // again next time rather than costing the server's pictures all session.
    if (!connection) return nullptr;
    std::lock_guard lock(mutex_);
    // If two threads made a connection for the same row, emplace keeps the first and both get that
    // one.
    return connections_.emplace(row.id, std::move(*connection)).first->second;
}

std::optional<QStringList> PosterArtService::libraryRootPaths() {
    const auto roots = database_->run([](DbSession& session) {
        return session.select<LibraryRoots>(QByteArrayLiteral("SELECT * FROM library_roots ORDER BY id"));
    });
    // Nothing means "roots unknown" and is asked again. An empty list would be remembered as "no
    // roots" and would refuse each local picture.
    if (!roots) return std::nullopt;
    QStringList paths;
    for (const LibraryRoot& root : *roots) paths << root.path;
    return paths;
}

std::shared_ptr<const SeriesIndexMaps> PosterArtService::indexedSeriesForArt() {
    const auto now = clock_.steadyNow();
    {
        std::lock_guard lock(mutex_);
        if (series_ && now - seriesLoadedAt_ < kSeriesListLife) return series_;
    }
    auto rows = database_->run([](DbSession& session) { return allIndexedSeries(session); });
    // A failed read gives an empty index, not a null pointer, so callers can use the result
    // unchecked. The index is shared and const: a caller goes on with its own copy of the pointer
    // when a newer index replaces it.
    auto index = std::make_shared<const SeriesIndexMaps>(
        buildSeriesIndexMaps(rows ? std::move(*rows) : std::vector<IndexedSeriesTableData>{}));
    std::lock_guard lock(mutex_);
    series_ = index;
    seriesLoadedAt_ = now;
    return index;
}

QStringList PosterArtService::seriesPosterCandidates(const QString& showName, std::optional<qint64> tvdbId,
                                                     std::optional<qint64> tmdbId) {
    const auto index = indexedSeriesForArt();
    std::optional<QString> cachedPoster;
    if (tvdbId && *tvdbId != 0) {
        const auto cached =
            database_->run([id = *tvdbId](DbSession& session) { return cachedSeriesById(session, id); });
        // Two levels: whether the query succeeded, and whether it found a record for the id.
        if (cached && *cached) cachedPoster = (*cached)->posterUrl;
    }
    return seriesPosterCandidatesFrom(*index, showName, tvdbId, tmdbId, cachedPoster);
}

std::optional<QString> PosterArtService::seriesPosterFile(const QString& showName, std::optional<qint64> tvdbId,
                                                          std::optional<qint64> tmdbId) {
    return resolveArtFile(seriesPosterCandidates(showName, tvdbId, tmdbId));
}

std::optional<QByteArray> PosterArtService::artBytes(const QString& address) {
    if (LocalArtFiles::pathOfFileAddress(address)) {
        const auto file = localFiles_.localArtFile(address);
        return file ? readLocalPicture(*file) : std::nullopt;
    }
    if (!isHttpUrl(address)) return std::nullopt;
    if (const auto cached = cache_->cachedArtFile(address)) {
        // A cached file that cannot be read, or holds no picture, does not end the search; the
        // address is fetched instead.
        if (auto bytes = readLocalPicture(*cached)) return bytes;
    }
    if (!online() || hasFailed(address)) return std::nullopt;
    auto bytes = slots_.run([&] { return fetchArtBytes(address); });
    // The bytes do not pass through storeArt here, so its checks for emptiness, size and format
    // are made in this place.
    if (bytes && !bytes->isEmpty() && bytes->size() <= kArtPictureLimitBytes && pictureFormatOf(*bytes)) return bytes;
    std::lock_guard lock(mutex_);
    failed_.insert(address);
    return std::nullopt;
}

}  // namespace vlx
