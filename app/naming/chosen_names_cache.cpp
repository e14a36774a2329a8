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

std::shared_ptr<ChosenNamesCache> ChosenNamesCache::of(const std::shared_ptr<LibraryDatabase>& database) {
    const std::lock_guard lock(cachesMutex());
    if (auto found = caches().value(database.get())) return found;
    auto cache = std::make_shared<ChosenNamesCache>();
    // A closed database sends no more notices: its cache would never be dropped.
    if (database->isClosed()) return cache;
    caches().insert(database.get(), cache);
    const LibraryDatabase* key = database.get();
    const std::weak_ptr<ChosenNamesCache> weak = cache;
    DatabaseChangeFeed* feed = database->changes();
    QObject::connect(
        feed, &DatabaseChangeFeed::tablesChanged, feed,
        [weak](const QStringList& tables) {
            if (auto alive = weak.lock(); alive && namesDependOn(tables)) alive->tablesChanged();
        },
        Qt::DirectConnection);
    QObject::connect(
        feed, &DatabaseChangeFeed::closed, feed,
        [weak, key] {
            auto alive = weak.lock();
            if (!alive) return;
            alive->closed();
            const std::lock_guard lock(cachesMutex());
            // A cache made for a later database at the same address is not this one's to drop.
            if (caches().value(key) == alive) caches().remove(key);
        },
        Qt::DirectConnection);
    return cache;
}

std::optional<ChosenNames> ChosenNamesCache::read(LibraryDatabase& database, const QString& label) {
    quint64 seen = 0;
    {
        const std::lock_guard lock(mutex_);
        if (snapshot_) return snapshot_;
        seen = changes_;
    }
    std::optional<ChosenNames> fresh = readChosenNames(database, label);
    if (!fresh) return std::nullopt;
    const std::lock_guard lock(mutex_);
    if (changes_ == seen) snapshot_ = fresh;
    return fresh;
}

void ChosenNamesCache::tablesChanged() {
    const std::lock_guard lock(mutex_);
    ++changes_;
    snapshot_.reset();
}

void ChosenNamesCache::closed() {
    tablesChanged();
}

std::optional<ChosenNames> loadChosenNames(const std::shared_ptr<LibraryDatabase>& database, const QString& label) {
    return ChosenNamesCache::of(database)->read(*database, label);
}

}  // namespace vlx
