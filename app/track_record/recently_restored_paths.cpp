/*
 * Keeps one process-wide table of cleaned paths with expiry times; noting and asking both drop
 * expired entries first, so whatever remains counts as recent.
 */
#include "app/track_record/recently_restored_paths.h"

#include "app/core/clock.h"

#include <QDir>
#include <QHash>

#include <mutex>

namespace vlx {
namespace {

struct RestoredPaths {
    std::mutex mutex;
    QHash<QString, std::chrono::steady_clock::time_point> expiry;
};

RestoredPaths& restoredPaths() {
    static RestoredPaths paths;
    return paths;
}

// The caller must hold the mutex.
void dropExpired(RestoredPaths& paths, std::chrono::steady_clock::time_point now) {
    for (auto it = paths.expiry.begin(); it != paths.expiry.end();) {
        // A path noted at 10 s expires at 130 s and is dropped at exactly 130 s.
        it = it.value() <= now ? paths.expiry.erase(it) : std::next(it);
    }
}

}  // namespace

void noteRestoredPath(const QString& path, const Clock& clock) {
    RestoredPaths& paths = restoredPaths();
    const auto now = clock.steadyNow();
    std::lock_guard lock(paths.mutex);
    dropExpired(paths, now);
    // Noting a path again replaces its expiry, restarting the grace.
    paths.expiry.insert(QDir::cleanPath(path), now + kRestoredPathGrace);
}

bool wasRecentlyRestored(const QString& path, const Clock& clock) {
    RestoredPaths& paths = restoredPaths();
    std::lock_guard lock(paths.mutex);
    dropExpired(paths, clock.steadyNow());
    return paths.expiry.contains(QDir::cleanPath(path));
}

}  // namespace vlx
