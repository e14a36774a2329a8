#pragma once

#include "app/naming/chosen_names.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace vlx {

class LibraryDatabase;

// The chosen names of one open database, read once and kept until a table they are drawn
// from or shown with changes (title_overrides, library_episodes, library_movies,
// cached_series). A read that raced with such a change is handed out once and not kept, so
// a stale snapshot never stays. Safe from any thread.
class ChosenNamesCache {
public:
    // The cache of `database`, made on first use; it is dropped when the database closes.
    static std::shared_ptr<ChosenNamesCache> of(const std::shared_ptr<LibraryDatabase>& database);

    // The kept snapshot, or a fresh read (nothing, after a log line with `label`, when the
    // names cannot be read).
    std::optional<ChosenNames> read(LibraryDatabase& database, const QString& label);

    ChosenNamesCache() = default;
    ChosenNamesCache(const ChosenNamesCache&) = delete;
    ChosenNamesCache& operator=(const ChosenNamesCache&) = delete;

private:
    void tablesChanged();
    void closed();

    std::mutex mutex_;
    std::optional<ChosenNames> snapshot_;
    quint64 changes_ = 0;
};

// The chosen names of `database` through its cache.
std::optional<ChosenNames> loadChosenNames(const std::shared_ptr<LibraryDatabase>& database, const QString& label);

}  // namespace vlx
