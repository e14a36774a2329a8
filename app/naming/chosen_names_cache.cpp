#include "app/naming/chosen_names_cache.h"

#include "app/db/library_database.h"

#include <QHash>

#include <algorithm>

namespace vlx {
namespace {

std::mutex& cachesMutex() {
    static std::mutex mutex;
    return mutex;
}

QHash<const LibraryDatabase*, std::shared_ptr<ChosenNamesCache>>& caches() {
    static QHash<const LibraryDatabase*, std::shared_ptr<ChosenNamesCache>> map;
    return map;
}

bool namesDependOn(const QStringList& tables) {
    static const QStringList sources{QStringLiteral("title_overrides"), QStringLiteral("library_episodes"),
                                     QStringLiteral("library_movies"), QStringLiteral("cached_series")};
    return std::any_of(tables.begin(), tables.end(), [](const QString& table) { return sources.contains(table); });
}

}  // namespace

std::shared_ptr<ChosenNamesCache> ChosenNamesCache::of(LibraryDatabase& database) {
    const std::lock_guard lock(cachesMutex());
    if (auto found = caches().value(&database)) return found;
    // Without change notices (closed, or made where no event loop runs) nothing would
    // ever drop the kept names, so such a database gets a cache of its own per read.
    if (database.isClosed() || !database.tellsChanges()) return nullptr;
    auto cache = std::make_shared<ChosenNamesCache>();
    caches().insert(&database, cache);
    const LibraryDatabase* key = &database;
    const std::weak_ptr<ChosenNamesCache> weak = cache;
    DatabaseChangeFeed* feed = database.changes();
    QObject::connect(
        feed, &DatabaseChangeFeed::tablesWritten, feed,
        [weak](const QStringList& tables) {
            if (auto alive = weak.lock(); alive && namesDependOn(tables)) alive->forget();
        },
        Qt::DirectConnection);
    const auto drop = [weak, key] {
        auto alive = weak.lock();
        if (!alive) return;
        alive->forget();
        const std::lock_guard lock(cachesMutex());
        // A cache made for a later database at the same address is not this one's to drop.
        if (caches().value(key) == alive) caches().remove(key);
    };
    QObject::connect(feed, &DatabaseChangeFeed::closed, feed, drop, Qt::DirectConnection);
    // A database destroyed without being closed says so only through its feed going;
    // a later database at the same address must not find these names.
    QObject::connect(feed, &QObject::destroyed, drop);
    return cache;
}

DbResult<ChosenNames> ChosenNamesCache::read(DbSession& session) {
    quint64 seen = 0;
    {
        const std::lock_guard lock(mutex_);
        if (kept_) return *kept_;
        seen = generation_;
    }
    const DbResult<ChosenNameIndex> index = loadChosenNameIndex(session);
    if (!index) return tl::make_unexpected(index.error());
    ChosenNames fresh(*index);
    const std::lock_guard lock(mutex_);
    if (generation_ == seen) kept_ = fresh;
    return fresh;
}

void ChosenNamesCache::forget() {
    const std::lock_guard lock(mutex_);
    ++generation_;
    kept_.reset();
}

}  // namespace vlx
