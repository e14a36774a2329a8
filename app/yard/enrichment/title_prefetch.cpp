/*
 * Turns the pending items into a list of distinct shows with their seasons, then asks the client
 * about them before the items do. Control passes through fixed stages: the database read, the
 * grouping, the searches on the pool, and one request for episode lists. The workers share a
 * single object that hands out shows through an atomic counter and gathers the series ids under a
 * lock. The calling thread collects those ids after the last worker has ended, because the final
 * request is built from them.
 */
#include "app/yard/enrichment/title_prefetch.h"

#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/db/library_database.h"
#include "app/identify/metadata/vlx_proxy.h"
#include "app/yard/enrichment/enrichment_pass.h"
#include "app/yard/media_item_status.h"
#include "app/yard/yard_selections.h"

#include <QDebug>
#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <future>
#include <map>
#include <mutex>

namespace vlx {
namespace {

// The show searches of one pre-fetch, shared by its four workers.
class ShowSearches {
public:
    ShowSearches(VlxProxy& client, const std::vector<PendingShow>& shows, const PrefetchProgress& progress)
        : client_(client), shows_(shows), progress_(progress) {}

    // Run by several threads at once; each call keeps taking shows until none are left, so a slow
    // search holds up one worker and not the others.
    void work() {
        for (;;) {
            // The atomic increment gives every index to exactly one worker. Each worker also steps
            // once past the end before it leaves: with 3 shows and 4 workers, indexes 0 to 2 are
            // searched and 3 to 6 just end the loops.
            const std::size_t index = next_.fetch_add(1);
            if (index >= shows_.size()) return;
            search(shows_[index].key);
            // Taken after the search, so that the workers' network waits overlap. The callback
            // itself runs under this lock, so a slow callback delays the other workers.
            std::lock_guard lock(progressMutex_);
            // Counts searches that ended, not the index taken, because they can finish in a
            // different order. A failed search counts too, so the count still reaches the total.
            if (progress_) progress_(std::make_pair(++done_, static_cast<int>(shows_.size())));
        }
    }

    std::map<QString, qint64> seriesIds() const {
        std::lock_guard lock(mutex_);
        return seriesIds_;
    }

private:
    // Records an id for the key when the series search gives a usable one; otherwise the key stays
    // absent, which later leaves the show out of the season request.
    void search(const QString& key) {
        // The film search only fills the client's cache for the items' own
        // look-ups; its answer is not needed here.
        auto films = std::async(std::launch::async, [this, &key] { return client_.filmSearchHits(key); });
        const auto series = client_.seriesSearchHits(key);
        // Waits for the film search before any return below. Its thread uses `key` and the client
        // by reference, so it has to end before this call does.
        const auto filmResults = films.get();
        if (!series) {
            qWarning().noquote()
                << QStringLiteral("_batchPreFetchPending: search failed for \"%1\": %2").arg(key, series.error().text);
            return;
        }
        // A failed film search is only logged, since the series answer can still supply an id.
        if (!filmResults) {
            qWarning().noquote() << QStringLiteral("_batchPreFetchPending: search failed for \"%1\": %2")
                                        .arg(key, filmResults.error().text);
        }
        if (series->empty()) return;
        // The first hit is taken as the show. A hit without an id becomes 0 and is dropped by the
        // next check together with negative ids.
        const qint64 id = series->front().tvdbId.value_or(0);
        if (id <= 0) return;
        std::lock_guard lock(mutex_);
        seriesIds_[key] = id;
    }

    // These three are references, so the client, the show list and the callback must outlive the
    // workers.
    VlxProxy& client_;
    const std::vector<PendingShow>& shows_;
    const PrefetchProgress& progress_;
    std::atomic_size_t next_{0};
    // Keeps the published counts in order and the callback single-threaded.
    std::mutex progressMutex_;
    int done_ = 0;
    // Guards the series ids the workers found.
    mutable std::mutex mutex_;
    std::map<QString, qint64> seriesIds_;
};

}  // namespace

// Merges the items by parsed show name. Items with the parsed names "Dark" and "dark " and the
// seasons 1 and 2 give one entry "dark" with the seasons {1, 2}.
std::vector<PendingShow> pendingShowSeasons(const std::vector<MediaItem>& pendingItems) {
    std::vector<PendingShow> shows;
    for (const MediaItem& item : pendingItems) {
        // An item without an original path is classified by its file name alone.
        const QString path = item.originalPath.isEmpty() ? item.fileName : item.originalPath;
        if (nonVideoMediaKind(path)) continue;
        const ParsedContext parsed = parseMediaName(item.fileName, item.originalPath);
        const QString key = parsed.showName.trimmed().toLower();
        // A name that yields no show gives nothing to search for, so the item is skipped.
        if (key.isEmpty()) continue;
        // A linear search over a vector, not a map, keeps the shows in the order they were first
        // met.
        auto known = std::find_if(shows.begin(), shows.end(), [&key](const PendingShow& s) { return s.key == key; });
        if (known == shows.end()) known = shows.insert(shows.end(), PendingShow{key, {}});
        known->seasons.insert(parsed.tv.season.value_or(1));
    }
    return shows;
}

void batchPreFetchPending(LibraryDatabase& database, VlxProxy& client, QThreadPool& pool,
                          const PrefetchProgress& progress) {
    auto pending = database.run([](DbSession& session) {
        return yardItemsWithStatus(session, YardStatus::Pending);
    });
    if (!pending) {
        qWarning().noquote() << u"_batchPreFetchPending: bulk pre-fetch failed (items will fetch individually): " +
                                    pending.error().message;
        // Leaves before any progress was published, so the callback is not called at all on this
        // path or when there are no shows.
        return;
    }
    const std::vector<PendingShow> shows = pendingShowSeasons(*pending);
    if (shows.empty()) return;
    std::size_t seasonCount = 0;
    for (const PendingShow& show : shows) seasonCount += show.seasons.size();
    qInfo().noquote()
        << QStringLiteral("_batchPreFetchPending: %1 unique show(s), %2 season(s)").arg(shows.size()).arg(seasonCount);

    // Published before the workers exist, so it needs no lock and comes ahead of their counts.
    if (progress) progress(std::make_pair(0, static_cast<int>(shows.size())));
    ShowSearches searches(client, shows, progress);
    std::vector<QFuture<void>> workers;
    for (int i = 0; i < kEnrichmentWorkers; ++i) {
        // The task holds `searches` by reference; the wait below keeps that local object alive
        // until the last worker is done.
        workers.push_back(QtConcurrent::run(&pool, [&searches] { searches.work(); }));
    }
    // Each search is bounded by the client's own time limits.
    for (auto& worker : workers) worker.waitForFinished();
    // Sent after all workers have ended, so no count can follow it. The episode list request below
    // runs without progress reports.
    if (progress) progress(std::nullopt);

    const std::map<QString, qint64> ids = searches.seriesIds();
    std::vector<std::pair<qint64, int>> pairs;
    for (const PendingShow& show : shows) {
        const auto id = ids.find(show.key);
        if (id == ids.end()) continue;
        // One pair per season: a show with id 5 and the seasons {1, 2} adds (5, 1) and (5, 2).
        for (const int season : show.seasons) pairs.emplace_back(id->second, season);
    }
    if (pairs.empty()) return;
    // The result is checked for failure only; what matters here is that the client has made the
    // request.
    const auto fetched = client.seasonEpisodeLists(pairs);
    if (!fetched) {
        qWarning().noquote() << u"_batchPreFetchPending: bulk pre-fetch failed (items will fetch individually): " +
                                    fetched.error().text;
        return;
    }
    qInfo().noquote() << QStringLiteral("_batchPreFetchPending: pre-fetched %1 season(s) in batch").arg(pairs.size());
}

}  // namespace vlx
